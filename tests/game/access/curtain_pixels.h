// Reading the curtain's frames: how far each part of the view has gone from one picture to
// another. A fade moves every part by the same share at once; a slide does not.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace testing_support {

// How far each sampled pixel of `mid` has gone from `from` towards `to` (0 to 1), over the
// pixels where the two ends differ clearly, away from the middle line where the drapes meet.
inline std::vector<float> Progress(const engine::Texture& from, const engine::Texture& mid,
                                   const engine::Texture& to) {
  std::vector<float> out;
  const int w = from.width(), h = from.height();
  for (int y = h / 20; y < h * 19 / 20; y += h / 24)
    for (int x = w / 20; x < w * 19 / 20; x += w / 18) {
      if (std::abs(x - w / 2) < w / 12) continue;
      const engine::Color32 a = from.GetPixel32(x, y), m = mid.GetPixel32(x, y),
                            c = to.GetPixel32(x, y);
      const int d[3] = {c.r - a.r, c.g - a.g, c.b - a.b};
      const int k = int(
          std::max_element(d, d + 3, [](int p, int q) { return std::abs(p) < std::abs(q); }) - d);
      if (std::abs(d[k]) < 60) continue;
      const int mv[3] = {m.r - a.r, m.g - a.g, m.b - a.b};
      out.push_back(std::clamp(float(mv[k]) / float(d[k]), 0.0f, 1.0f));
    }
  return out;
}

// The share of the samples within 0.12 of their median, and that median.
inline std::pair<float, float> Agreement(std::vector<float> p) {
  if (p.empty()) return {0, 0};
  std::sort(p.begin(), p.end());
  const float median = p[p.size() / 2];
  const auto near =
      std::count_if(p.begin(), p.end(), [&](float v) { return std::abs(v - median) <= 0.12f; });
  return {float(near) / float(p.size()), median};
}

}  // namespace testing_support
