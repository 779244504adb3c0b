/*
 * Walks rays outward from the centre of the opaque pixels and records how far each one stays on
 * the art. The picture version first loads the art as a small raster for this. Points stay in
 * fractions of that raster until the end, when they are stretched onto the box the art fills.
 */
#include "game/decorating/outline_trace.h"

#include <algorithm>
#include <cmath>

#include "engine/render/picture.h"

namespace game {
using engine::Vec2;

std::vector<Vec2> TraceOutline(const engine::Texture& alpha, const OutlineTraceDef& def) {
  const int w = alpha.width(), h = alpha.height();
  std::vector<uint8_t> inside(static_cast<size_t>(w) * h);
  double sx = 0, sy = 0;
  size_t count = 0;
  const std::vector<engine::Color32> px = alpha.GetPixels32();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool in = px[static_cast<size_t>(y) * w + x].a >= def.alphaThreshold;
      inside[static_cast<size_t>(y) * w + x] = in;
      if (in) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++count;
      }
    }
  std::vector<Vec2> points;
  if (count == 0) return points;
  const Vec2 centre{static_cast<float>(sx / count), static_cast<float>(sy / count)};
  auto at = [&](Vec2 p) {
    // floor comes before the cast because a cast alone turns -0.3 into 0, which would count a
    // point left of the picture as its first column.
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    return x >= 0 && y >= 0 && x < w && y < h && inside[static_cast<size_t>(y) * w + x];
  };
  const float reach = static_cast<float>(std::hypot(w, h));
  const float step = 0.25f;
  points.reserve(def.samples);
  for (int i = 0; i < def.samples; ++i) {
    const float angle = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(def.samples);
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    float r = 0;
    while (r < reach && at(centre + dir * (r + step))) r += step;
    const Vec2 p = centre + dir * r;
    points.push_back({p.x / static_cast<float>(w), p.y / static_cast<float>(h)});
  }
  return points;
}

std::vector<Vec2> TraceOutline(std::string_view picturePath, const engine::Rect& rect,
                               bool preserveAspect, const OutlineTraceDef& def) {
  engine::PictureRef picture = engine::LoadPicture(picturePath);
  if (!picture || !picture->ok()) return {};
  const Vec2 natural = picture->naturalSize();
  if (natural.x <= 0 || natural.y <= 0) return {};
  const float longer = std::max(natural.x, natural.y);
  // The minimum of 8 keeps a thin picture readable: 1000 x 10 at 192 would otherwise give 2 rows.
  const int tw = std::max(8, static_cast<int>(std::lround(def.rasterSize * natural.x / longer)));
  const int th = std::max(8, static_cast<int>(std::lround(def.rasterSize * natural.y / longer)));
  engine::TextureRef texture = engine::LoadTexture(picturePath, tw, th);
  if (!texture) return {};
  engine::Rect box = rect;
  if (preserveAspect) {
    // A 400 x 200 picture in a 100 x 100 rect gets scale 0.25 and a centred 100 x 50 box.
    const float scale = std::min(rect.w / natural.x, rect.h / natural.y);
    box = {rect.center().x - natural.x * scale * 0.5f, rect.center().y - natural.y * scale * 0.5f,
           natural.x * scale, natural.y * scale};
  }
  std::vector<Vec2> points = TraceOutline(*texture, def);
  for (Vec2& p : points) p = {box.x + p.x * box.w, box.y + p.y * box.h};
  return points;
}

}  // namespace game
