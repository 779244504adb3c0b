// The arithmetic of eating, apart from the scene so that tests and benchmarks reach it: the
// bite mask made from the captured cotton's alpha, the block a bite stamps, the stamp itself
// and the end test. Mask values: 0 nothing left, 102 a bitten edge, above 50 cotton.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/texture.h"

namespace game::eating {

inline constexpr int kMaskWidth = 400;
inline constexpr int kBiteSize = 128;
inline constexpr int kAlphaLimit = 50;
inline constexpr uint8_t kBittenEdge = 102;  // 0.4 as a byte

// Mask pixels per screen pixel, and the mask's height, for a screen of sw x sh pixels.
float MaskScale(int screenWidth);
int MaskHeight(int screenWidth, int screenHeight);

// Nearest-pixel resampling of `tex`'s alpha onto a w2 x h2 grid, into `pixelBuffer`
// (w2 * h2 bytes, row 0 at the bottom); returns how many values are above `alphaLimit`.
int AlphaScale(const engine::Texture& tex, int w2, int h2, std::span<uint8_t> pixelBuffer,
               int alphaLimit = kAlphaLimit);

// The part of the mask a bite centred on mask pixel (x, y) covers, and where in the bite
// picture it starts. Empty (width or height 0) when the tap lies off the mask.
struct BiteBlock {
  int x0 = 0, y0 = 0;  // in the mask
  int bx = 0, by = 0;  // in the bite picture
  int width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};
BiteBlock BiteBlockAt(int x, int y, int maskWidth, int maskHeight);

// The bite picture read once: per pixel of its bottom-left 128 x 128 block, what a bite does to
// a mask pixel that still shows (above 0.05): its blue below 0.3 makes a hole, below 0.8 a
// bitten edge, and from 0.8 up it leaves the cotton. An edge only ever lowers a pixel: a faint
// outline pixel raised to the edge would count as cotton while drawn nearly clear, and a candy
// that looks eaten would take taps that change nothing.
class BiteShape {
 public:
  BiteShape() = default;
  explicit BiteShape(const engine::Texture& picture);
  bool ok() const { return !cap_.empty(); }
  // Stamps the bite's block `b` into the mask (`maskWidth` bytes a row).
  void Stamp(std::span<uint8_t> mask, int maskWidth, const BiteBlock& b) const;

 private:
  // new = shows ? min(old, cap) : old; holes cap at 0, edges at 102, untouched pixels at 255.
  // Branch-free, so the stamp runs in vector steps.
  std::vector<uint8_t> cap_;
};

// Mask values above `alphaLimit`.
int CountCotton(std::span<const uint8_t> mask, int alphaLimit = kAlphaLimit);

// Whether the meal goes on: remaining >= activePixelsCount x 0.002 in single precision. A candy
// that had no cotton at all ends at once (the bare rule would never end it).
bool MealGoesOn(int remaining, int activePixelsCount);

}  // namespace game::eating
