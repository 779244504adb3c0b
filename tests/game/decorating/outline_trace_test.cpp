// The candy's outlines follow its art: every traced point is where the picture's opaque part
// ends, and the traced outline covers nearly all of it, for each of the four shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/picture.h"
#include "engine/render/texture.h"
#include "game/decorating/outline_trace.h"
#include "game/scenes/workshop_art.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Vec2;

// Shoelace area of a closed polygon.
float Area(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 q = p[i], r = p[(i + 1) % p.size()];
    a += q.x * r.y - r.x * q.y;
  }
  return std::fabs(a) * 0.5f;
}

class OutlineTrace : public testing_support::GameTest {};

TEST_F(OutlineTrace, EachShapeIsTracedWhereItsArtEnds) {
  Launch();
  for (int shape = 0; shape < 4; ++shape) {
    SCOPED_TRACE(game::art::kShapeBodyWhite[shape]);
    constexpr int kSize = 192;
    engine::TextureRef tex = engine::LoadTexture(game::art::kShapeBodyWhite[shape], kSize, kSize);
    ASSERT_TRUE(tex);
    const std::vector<Vec2> pts = game::TraceOutline(*tex);
    ASSERT_EQ(pts.size(), 96u);
    int opaque = 0;
    for (const auto& c : tex->GetPixels32()) opaque += c.a >= 128;
    const float covered = Area(pts) * kSize * kSize / static_cast<float>(opaque);
    EXPECT_GT(covered, 0.85f) << "the outline holds most of the candy";
    EXPECT_LT(covered, 1.05f) << "and hardly anything beside it";
    // Two pixels further out along the ray from the middle, the art has ended.
    Vec2 mid{};
    for (Vec2 p : pts) mid += p * (1.0f / pts.size());
    int outside = 0;
    for (Vec2 p : pts) {
      const Vec2 px = p * static_cast<float>(kSize) + (p - mid).Normalized() * 2.0f;
      const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
      if (x < 0 || y < 0 || x >= kSize || y >= kSize || tex->GetPixel32(x, y).a < 128) ++outside;
    }
    EXPECT_GE(outside, 90);
  }
}

TEST_F(OutlineTrace, AnEmptyPictureHasNoOutline) {
  engine::Texture clear(16, 16);
  EXPECT_TRUE(game::TraceOutline(clear).empty());
}

}  // namespace
