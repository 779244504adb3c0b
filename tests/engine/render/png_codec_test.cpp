// The PNG writer and reader the shelf's pictures go through: a picture comes back as it went,
// whether written in one go or in slices, and a damaged or oversized file is refused before it
// is decoded.
#include "engine/render/png_codec.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using engine::PngWriter;

// Flat areas, gradients and noise, so that every filter and both literals and matches occur.
std::vector<uint8_t> Picture(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> p(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(size_t(y) * size_t(w) + size_t(x)) * 4];
      if (y < h / 3) {
        q[0] = 250, q[1] = 200, q[2] = 220, q[3] = 255;
      } else if (y < 2 * h / 3) {
        q[0] = uint8_t(x * 3), q[1] = uint8_t(y * 2), q[2] = uint8_t(x + y), q[3] = uint8_t(x);
      } else {
        for (int c = 0; c < 4; ++c) q[c] = uint8_t(rng());
      }
    }
  return p;
}

std::string Encode(int w, int h, const std::vector<uint8_t>& rgba, int rowsPerStep) {
  PngWriter writer(w, h, rgba, "test");
  int steps = 0;
  while (!writer.Step(rowsPerStep)) ++steps;
  EXPECT_GE(steps, rowsPerStep >= h ? 0 : 1);
  return writer.Take();
}

TEST(PngCodec, PicturesComeBackAsTheyWentInOneGoOrInSlices) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{1, 1}, Case{3, 7}, Case{540, 720}, Case{300, 2}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto rgba = Picture(c.w, c.h, uint32_t(c.w * 31 + c.h));
    for (int rows : {c.h, 1, 5}) {
      SCOPED_TRACE(std::to_string(rows) + " rows a step");
      const std::string file = Encode(c.w, c.h, rgba, rows);
      std::string why, software;
      ASSERT_TRUE(engine::CheckPngChunks(file, why, &software)) << why;
      EXPECT_EQ(software, "test");
      int w = 0, h = 0;
      std::vector<uint8_t> back;
      ASSERT_TRUE(engine::DecodePng(file, {}, w, h, back, why)) << why;
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
      EXPECT_TRUE(back == rgba) << "the decoded pixels differ";
    }
  }
}

TEST(PngCodec, DrawnPicturesCompress) {
  // A candy picture is mostly flat colour and smooth edges: far smaller than its pixels.
  const int w = 540, h = 720;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool candy = (x - 270) * (x - 270) + (y - 300) * (y - 300) < 150 * 150;
      uint8_t* q = &rgba[(size_t(y) * w + x) * 4];
      q[0] = candy ? 255 : uint8_t(120 + y / 8), q[1] = candy ? 170 : 200, q[2] = 210, q[3] = 255;
    }
  EXPECT_LT(Encode(w, h, rgba, h).size(), rgba.size() / 20);
}

TEST(PngCodec, DamagedAndOversizedFilesAreRefused) {
  const auto rgba = Picture(40, 30, 7);
  const std::string good = Encode(40, 30, rgba, 30);
  std::string bigHeader = Encode(1, 1, {1, 2, 3, 4}, 1);
  // 60000 x 60000, with the header's checksum made right, so only the size refuses it.
  bigHeader[16] = 0, bigHeader[17] = 0, bigHeader[18] = char(0xEA), bigHeader[19] = 0x60;
  bigHeader[20] = 0, bigHeader[21] = 0, bigHeader[22] = char(0xEA), bigHeader[23] = 0x60;
  {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
      c ^= uint8_t(bigHeader[i]);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) bigHeader[29 + size_t(i)] = char((c >> (24 - 8 * i)) & 0xFF);
  }
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"empty", "", "not a PNG"},
      {"text", "hello, this is not a picture at all, just words", "not a PNG"},
      {"cut after the header", good.substr(0, 40), "cut short"},
      {"cut in half", good.substr(0, good.size() / 2), "cut short"},
      {"last byte missing", good.substr(0, good.size() - 1), "cut short"},
      {"a byte changed", flipped, "checksum"},
      {"huge", bigHeader, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int w = 0, h = 0;
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_FALSE(engine::DecodePng(c.bytes, {}, w, h, out, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(out.empty()) << "nothing allocated for a refused file";
  }
}

}  // namespace
