// What an upload learns from the texels lets draws skip pixels: an outline that cut off a texel
// that shows, or a solid block that took in a texel that does not cover, would change the
// picture. Each case is a small picture whose every texel is checked against what was found.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/texel_scan.h"

namespace {
using engine::Rect;
using engine::TextureFormat;
using engine::Vec2;
using engine::render_detail::FindOutline;
using engine::render_detail::FindSolid;
using engine::render_detail::IsOpaque;
using engine::render_detail::Outline;
using engine::render_detail::OutlineWithin;
using engine::render_detail::TexelBlock;

using AlphaAt = std::function<int(int x, int y)>;

struct Case {
  std::string name;
  int w, h;
  AlphaAt alpha;
  TextureFormat format = TextureFormat::RGBA32;
  bool outlineSaves = false;  // the outline is smaller than the whole quad
  bool solidFound = false;    // a solid block is found
};

engine::TextureRef Make(const Case& c) {
  auto t = engine::MakeTexture(c.w, c.h, c.format);
  auto raw = t->raw();
  const int step = t->bytesPerPixel();
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      uint8_t* p = &raw[(size_t(y) * c.w + x) * step];
      if (step == 4) p[0] = 200, p[1] = 100, p[2] = 50;
      p[step - 1] = uint8_t(c.alpha(x, y));
    }
  return t;
}

// Whether p lies in the convex polygon (either winding), edges included.
bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  bool pos = false, neg = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    pos |= cross > 1e-4f;
    neg |= cross < -1e-4f;
  }
  return !(pos && neg);
}

int Disc(int x, int y, float cx, float cy, float r) {
  return std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r ? 255 : 0;
}

const Case kCases[] = {
    {"disc", 64, 64, [](int x, int y) { return Disc(x, y, 32, 32, 20); }, TextureFormat::RGBA32,
     true, true},
    {"disc off the middle with a soft rim", 80, 48,
     [](int x, int y) {
       float d = std::hypot(x + 0.5f - 50, y + 0.5f - 20);
       return d <= 12 ? 255 : d <= 16 ? int(255 * (16 - d) / 4) : 0;
     },
     TextureFormat::RGBA32, true, true},
    {"one faint texel", 40, 40, [](int x, int y) { return x == 29 && y == 7 ? 1 : 0; },
     TextureFormat::RGBA32, true, false},
    {"a diagonal stroke", 64, 64, [](int x, int y) { return std::abs(x - y) <= 2 ? 255 : 0; },
     TextureFormat::RGBA32, true, true},
    {"a mask disc", 64, 64, [](int x, int y) { return Disc(x, y, 30, 34, 18); },
     TextureFormat::Alpha8, true, true},
    {"faint corners", 64, 64,
     [](int x, int y) { return (x % 63 == 0 && y % 63 == 0) ? 1 : Disc(x, y, 32, 32, 10); },
     TextureFormat::RGBA32, false, true},
    {"opaque", 48, 48, [](int, int) { return 255; }, TextureFormat::RGBA32, false, true},
    {"clear", 48, 48, [](int, int) { return 0; }, TextureFormat::RGBA32, false, false},
    {"full but for the middle texel", 48, 48,
     [](int x, int y) { return x == 24 && y == 24 ? 254 : 255; }, TextureFormat::RGBA32, false,
     false},
};

TEST(TexelScan, TheOutlineHoldsEveryTexelSmoothSamplingReaches) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outline o = FindOutline(*Make(c));
    EXPECT_EQ(o.count > 0, c.outlineSaves);
    if (o.count == 0) continue;  // the whole quad is drawn
    std::vector<Vec2> poly;
    for (int i = 0; i < o.count; ++i) poly.push_back({o.uv[i].x * c.w, o.uv[i].y * c.h});
    // A texel blends into samples up to a texel from its centre: the square half a texel
    // beyond its sides (within the picture) must lie in the outline.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        if (c.alpha(x, y) == 0) continue;
        const float x0 = std::max(0.0f, x - 0.5f), x1 = std::min(float(c.w), x + 1.5f);
        const float y0 = std::max(0.0f, y - 0.5f), y1 = std::min(float(c.h), y + 1.5f);
        for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
          ASSERT_TRUE(Inside(poly, p))
              << "texel " << x << "," << y << " corner " << p.x << "," << p.y;
      }
  }
}

TEST(TexelScan, ASolidBlockHoldsOnlyFullTexelsAndOnlyWholeUploadsAreScanned) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto t = Make(c);
    const bool opaque = IsOpaque(*t);
    bool allFull = true;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) allFull &= c.alpha(x, y) == 255;
    EXPECT_EQ(opaque, allFull);
    const TexelBlock s = FindSolid(*t, opaque, true);
    EXPECT_EQ(s.w > 0, c.solidFound);
    for (int y = s.y; y < s.y + s.h; ++y)
      for (int x = s.x; x < s.x + s.w; ++x)
        ASSERT_EQ(c.alpha(x, y), 255) << "texel " << x << "," << y;
    // After a block upload the pixels elsewhere are unknown, unless all are opaque.
    EXPECT_EQ(FindSolid(*t, opaque, false).w > 0, opaque);
  }
}

TEST(TexelScan, TheOutlinePartOfABlockStaysWithinIt) {
  const Outline o = FindOutline(*Make(kCases[0]));
  ASSERT_GT(o.count, 0);
  std::vector<Vec2> part;
  OutlineWithin(o, Rect::Unit(), part);
  EXPECT_EQ(int(part.size()), o.count) << "the whole picture: the outline as it is";
  const Rect left{0, 0, 0.5f, 1};
  OutlineWithin(o, left, part);
  ASSERT_GE(part.size(), 3u);
  for (Vec2 p : part) EXPECT_LE(p.x, 0.5f + 1e-6f);
  // The outline's left half reaches as far up and down as the disc does.
  float lo = 1, hi = 0;
  for (Vec2 p : part) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  EXPECT_LT(lo, 12.0f / 64);
  EXPECT_GT(hi, 52.0f / 64);
  OutlineWithin(o, Rect{0, 0, 0.1f, 0.1f}, part);
  EXPECT_LT(part.size(), 3u) << "a corner the disc does not reach";
}

}  // namespace
