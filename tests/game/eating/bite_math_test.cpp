// The eating arithmetic in numbers: where a bite lands, what it does to each mask value, when
// the meal ends, and how the mask is sampled from the captured cotton.
#include <gtest/gtest.h>

#include <vector>

#include "game/eating/bite_mask.h"

namespace {
using namespace game::eating;

TEST(BiteMath, BlockStaysCentredOnTheTap) {
  struct Case {
    int x, y, maskHeight;
    BiteBlock want;
  } cases[] = {
      {10, 10, 711, {.x0 = 0, .y0 = 0, .bx = 54, .by = 54, .width = 74, .height = 74}},
      {390, 300, 711, {.x0 = 326, .y0 = 236, .bx = 0, .by = 0, .width = 74, .height = 128}},
      {200, 700, 711, {.x0 = 136, .y0 = 636, .bx = 0, .by = 0, .width = 128, .height = 75}},
      {64, 64, 711, {.x0 = 0, .y0 = 0, .bx = 0, .by = 0, .width = 128, .height = 128}},
      {0, 399, 711, {.x0 = 0, .y0 = 335, .bx = 64, .by = 0, .width = 64, .height = 128}},
      // A screen so wide that the mask is lower than a bite: the block stays inside it.
      {200, 40, 90, {.x0 = 136, .y0 = 0, .bx = 0, .by = 24, .width = 128, .height = 90}},
      {-70, 300, 711, {.x0 = 0, .y0 = 236, .bx = 134, .by = 0, .width = 0, .height = 128}},
  };
  for (const Case& c : cases) {
    BiteBlock b = BiteBlockAt(c.x, c.y, kMaskWidth, c.maskHeight);
    SCOPED_TRACE(testing::Message() << "tap at (" << c.x << ", " << c.y << ")");
    EXPECT_EQ(b.x0, c.want.x0);
    EXPECT_EQ(b.y0, c.want.y0);
    EXPECT_EQ(b.width, c.want.width);
    EXPECT_EQ(b.height, c.want.height);
    if (!c.want.empty()) {
      EXPECT_EQ(b.bx, c.want.bx);
      EXPECT_EQ(b.by, c.want.by);
    }
    EXPECT_EQ(c.want.empty(), b.empty());
  }
  // The mask scale: 400 columns across any screen.
  EXPECT_EQ(MaskHeight(1080, 1920), 711);
  EXPECT_EQ(MaskHeight(540, 1260), 933);
  EXPECT_EQ(MaskHeight(900, 1200), 533);
}

// A bite picture whose blue channel is `blue` everywhere.
engine::TextureRef Uniform(uint8_t blue) {
  auto t = engine::MakeTexture(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) t->SetPixel32(x, y, {255, 255, blue, 255});
  return t;
}

TEST(BiteMath, StampByMaskValueAndBlue) {
  // Blue below 0.3 (76 and less) makes a hole, below 0.8 (203 and less) an edge of 102, the
  // rest leaves the cotton. Mask values of 12 or less (0.05 or less) are never changed, and an
  // edge only lowers: a faint outline (13..50) or thin cotton below 102 keeps its value.
  struct Case {
    uint8_t mask, blue, want;
  } cases[] = {
      {255, 0, 0},   {255, 76, 0},    {255, 77, 102}, {255, 203, 102}, {255, 204, 255},
      {12, 0, 12},   {12, 150, 12},   {0, 150, 0},    {13, 150, 13},   {50, 150, 50},
      {13, 0, 0},    {102, 150, 102}, {102, 0, 0},    {51, 255, 51},   {200, 120, 102},
      {51, 150, 51}, {80, 203, 80},   {103, 77, 102},
  };
  for (const Case& c : cases) {
    BiteShape shape(*Uniform(c.blue));
    std::vector<uint8_t> mask(size_t(kMaskWidth) * 200, c.mask);
    BiteBlock b = BiteBlockAt(200, 100, kMaskWidth, 200);
    shape.Stamp(mask, kMaskWidth, b);
    EXPECT_EQ(int(mask[100 * kMaskWidth + 200]), int(c.want))
        << "mask " << int(c.mask) << ", blue " << int(c.blue);
    EXPECT_EQ(int(mask[100 * kMaskWidth + 264]), int(c.mask)) << "outside the block";
  }
}

TEST(BiteMath, StampReadsTheBiteFromItsLowerLeftCorner) {
  // Bite pixel (bx + i, by + j) lands on mask pixel (x0 + i, y0 + j), rows from the bottom.
  auto pic = Uniform(255);
  pic->SetPixel32(54, 54, {0, 0, 0, 255});   // lands on mask (0, 0) for a tap at (10, 10)
  pic->SetPixel32(127, 54, {0, 0, 0, 255});  // mask (73, 0)
  pic->SetPixel32(53, 54, {0, 0, 0, 255});   // outside the block used
  BiteShape shape(*pic);
  std::vector<uint8_t> mask(size_t(kMaskWidth) * 711, 255);
  shape.Stamp(mask, kMaskWidth, BiteBlockAt(10, 10, kMaskWidth, 711));
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[73], 0);
  int holes = 0;
  for (uint8_t v : mask) holes += v == 0;
  EXPECT_EQ(holes, 2);
}

TEST(BiteMath, EndThresholdIsASinglePrecisionProduct) {
  struct Case {
    int active, remaining;
    bool goesOn;
  } cases[] = {
      {1500, 3, false},                        // 1500 x 0.002 is 3.00000024 in single precision
      {1500, 4, true},      {5000, 10, true},  // exactly 10
      {5000, 9, false},     {142200, 285, true},
      {142200, 284, false},  // 284.400024
      {1, 0, false},        {1, 1, true},
      {0, 0, false},  // no cotton at all: the meal ends instead of never ending
      {0, 5, false},  // faint outline raised to edges by bites still ends it
  };
  for (const Case& c : cases)
    EXPECT_EQ(MealGoesOn(c.remaining, c.active), c.goesOn)
        << c.remaining << " left of " << c.active;
}

TEST(BiteMath, AlphaScalePicksTheNearestPixelAndCountsCotton) {
  // 1080 x 1920, alpha = x % 256 on even rows and 40 on odd rows (a faint outline).
  auto tex = engine::MakeTexture(1080, 1920);
  auto raw = tex->raw();
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x)
      raw[(size_t(y) * 1080 + x) * 4 + 3] = uint8_t(y % 2 ? 40 : x % 256);
  std::vector<uint8_t> buf(size_t(kMaskWidth) * 711);
  int count = AlphaScale(*tex, kMaskWidth, 711, buf);
  struct Probe {
    int i, j, wantRow, wantColumn;
  } probes[] = {
      {0, 0, 0, 0},           {0, 1, 0, 2},  // 2.7 -> column 2
      {1, 0, 2, 0},                          // 2.70042 -> row 2
      {1, 399, 2, 1077},                     // 1077.3 -> column 1077
      {710, 399, 1917, 1077}, {355, 200, 958, 540},
  };
  for (const Probe& p : probes) {
    uint8_t want = uint8_t(p.wantRow % 2 ? 40 : p.wantColumn % 256);
    EXPECT_EQ(int(buf[size_t(p.i) * kMaskWidth + p.j]), int(want)) << p.i << ", " << p.j;
  }
  EXPECT_EQ(count, CountCotton(buf)) << "the count is of the values written";
  EXPECT_GT(count, 0);
  // Faint rows are not cotton.
  std::vector<uint8_t> faint(1000, 40);
  EXPECT_EQ(CountCotton(faint), 0);
  std::vector<uint8_t> mixed(100000, 51);
  mixed[7] = 50;
  EXPECT_EQ(CountCotton(mixed), 99999);
}

}  // namespace
