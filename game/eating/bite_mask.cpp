#include "game/eating/bite_mask.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game::eating {
namespace {
// The largest mask value a bite leaves alone: values at or below 0.05 as the colour arithmetic
// sees a byte (12). A compare instead of a table keeps the stamp in vector steps.
uint8_t UntouchedUpTo() {
  static const uint8_t limit = [] {
    int v = 0;
    while (v < 255 && !(float(v + 1) / 255.0f > 0.05f)) ++v;
    return uint8_t(v);
  }();
  return limit;
}
}  // namespace

float MaskScale(int screenWidth) {
  return float(kMaskWidth) / float(std::max(screenWidth, 1));
}

int MaskHeight(int screenWidth, int screenHeight) {
  return std::max(1, int(std::floor(MaskScale(screenWidth) * float(screenHeight))));
}

int AlphaScale(const engine::Texture& tex, int w2, int h2, std::span<uint8_t> pixelBuffer,
               int alphaLimit) {
  const int W = tex.width(), H = tex.height();
  const int step = tex.bytesPerPixel(), alpha = step == 4 ? 3 : 0;
  const auto raw = tex.raw();
  const size_t pixels = size_t(W) * H;
  const float rowRatio = float(H) / float(h2);
  const float colRatio = float(W) / float(w2);
  int count = 0;
  for (int i = 0; i < h2; ++i) {
    const int r = int(rowRatio * float(i));
    const float rowStart = float(W * r);
    for (int j = 0; j < w2; ++j) {
      const auto k = size_t(std::floor(colRatio * float(j) + rowStart));
      // Single precision can round the last column of a row onto the next row, never past the
      // picture; the guard keeps a malformed size from reading outside it.
      const uint8_t a = k < pixels ? raw[k * size_t(step) + size_t(alpha)] : 0;
      pixelBuffer[size_t(i) * size_t(w2) + size_t(j)] = a;
      if (a > alphaLimit) ++count;
    }
  }
  return count;
}

BiteBlock BiteBlockAt(int x, int y, int maskWidth, int maskHeight) {
  constexpr int half = kBiteSize / 2;
  BiteBlock b;
  auto axis = [](int c, int size, int& start, int& biteStart, int& length) {
    if (c - half < 0) {
      start = 0;
      biteStart = half - c;
      length = c + half;
    } else {
      start = c - half;
      biteStart = 0;
      length = kBiteSize;
      if (size - kBiteSize < start) length = size - start;
    }
    // A mask lower than a bite (a very wide screen) or a tap off the mask: keep inside it.
    length = std::min(length, size - start);
    length = std::min(length, kBiteSize - biteStart);
  };
  axis(x, maskWidth, b.x0, b.bx, b.width);
  axis(y, maskHeight, b.y0, b.by, b.height);
  if (b.width < 0) b.width = 0;
  if (b.height < 0) b.height = 0;
  return b;
}

BiteShape::BiteShape(const engine::Texture& picture) {
  if (picture.width() < kBiteSize || picture.height() < kBiteSize) return;
  cap_.resize(size_t(kBiteSize) * kBiteSize);
  for (int y = 0; y < kBiteSize; ++y)
    for (int x = 0; x < kBiteSize; ++x) {
      const float b = float(picture.GetPixel32(x, y).b) / 255.0f;
      const size_t n = size_t(y) * kBiteSize + size_t(x);
      cap_[n] = b < 0.3f ? 0 : b < 0.8f ? kBittenEdge : 0xff;
    }
}

void BiteShape::Stamp(std::span<uint8_t> mask, int maskWidth, const BiteBlock& b) const {
  if (!ok() || b.empty()) return;
  const uint8_t untouched = UntouchedUpTo();
  // Copied out: the mask's bytes could alias the block's fields, which would keep the compiler
  // from counting the loop.
  const int width = b.width, height = b.height;
  for (int row = 0; row < height; ++row) {
    uint8_t* __restrict m = &mask[size_t(b.y0 + row) * size_t(maskWidth) + size_t(b.x0)];
    const size_t from = size_t(b.by + row) * kBiteSize + size_t(b.bx);
    const uint8_t* __restrict cap = &cap_[from];
    for (int i = 0; i < width; ++i) {
      const uint8_t old = m[i];
      const uint8_t live = old > untouched ? 0xff : 0;
      const uint8_t bitten = std::min(old, cap[i]);
      m[i] = uint8_t((old & ~live) | (live & bitten));
    }
  }
}

int CountCotton(std::span<const uint8_t> mask, int alphaLimit) {
  // Byte counters in blocks of 255, so the compiler can count in vector steps.
  const uint8_t limit = uint8_t(std::clamp(alphaLimit, 0, 255));
  int total = 0;
  size_t i = 0;
  while (i < mask.size()) {
    const size_t end = std::min(mask.size(), i + 255 * 32);
    std::array<uint8_t, 32> lanes{};
    for (; i + 32 <= end; i += 32)
      for (int k = 0; k < 32; ++k) lanes[size_t(k)] += mask[i + size_t(k)] > limit;
    for (uint8_t l : lanes) total += l;
    for (; i < end; ++i) total += mask[i] > limit;
  }
  return total;
}

bool MealGoesOn(int remaining, int activePixelsCount) {
  if (activePixelsCount <= 0) return false;
  const float threshold = float(activePixelsCount) * 0.002f;
  return float(remaining) >= threshold;
}

}  // namespace game::eating
