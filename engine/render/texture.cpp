/*
 * Keeps a texture's pixels in CPU memory and tracks which block of them has changed for the GPU
 * copy. A texture either owns its bytes from the start or has a remake function that produces them
 * on first use, so they can be dropped and made again. The pixel readers and writers go through
 * Keep, which ends that arrangement for good. Writing pixels does not touch the upload version;
 * UploadBlock is the separate step that marks a block as changed, and PendingBlock reports it.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gpu_storage.h"

namespace engine {
namespace {
// Counts instances, which live on the picture workers as well as in engines, so it belongs to
// no one engine.
std::atomic<int64_t> liveTextures{0};
}  // namespace

// Relaxed order is enough, since the count guards no other data.
int64_t LiveTextureCount() {
  return liveTextures.load(std::memory_order_relaxed);
}

Color32 Color32::From(const Color& c) {
  // Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
  // 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
  auto b = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format) {
  pixels_.assign(size_t(width_) * height_ * bytesPerPixel(), 0);
  liveTextures.fetch_add(1, std::memory_order_relaxed);
}

Texture::Texture(int width, int height, TextureFormat format,
                 std::function<std::vector<uint8_t>()> remake)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      remake_(std::move(remake)) {
  // pixels_ stays empty here; the first uploadPixels call fills it.
  liveTextures.fetch_add(1, std::memory_order_relaxed);
}

Texture::~Texture() {
  liveTextures.fetch_sub(1, std::memory_order_relaxed);
  render_detail::Release(*this);
}

std::span<const uint8_t> Texture::uploadPixels() const {
  // Empty pixels together with a remake function mean "dropped or not made yet". Sizes are at
  // least 1x1, so a filled texture is never empty.
  if (pixels_.empty() && remake_) {
    pixels_ = remake_();
    const size_t want = size_t(width_) * height_ * bytesPerPixel();
    if (pixels_.size() != want) {
      Log("render", "a dropped texture came back at " + std::to_string(pixels_.size()) +
                        " bytes instead of " + std::to_string(want));
      // Callers index by width and height, so a wrong-sized result is replaced by clear pixels of
      // the right size.
      pixels_.assign(want, 0);
    }
  }
  return pixels_;
}

void Texture::DropPixels() {
  // Swapping with an empty vector frees the memory, which clear() would not. Without a remake
  // function the bytes could not come back, so they stay.
  if (remake_) std::vector<uint8_t>().swap(pixels_);
}

std::span<uint8_t> Texture::Keep() const {
  // The pixels must be made before remake_ is cleared, or a dropped texture would have no way to
  // get them back. Afterwards DropPixels does nothing, so edits cannot be lost to a remake.
  uploadPixels();
  remake_ = nullptr;
  return pixels_;
}

Color32 Texture::GetPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  Keep();
  size_t i = size_t(y) * width_ + x;
  // Alpha8 stores one byte a texel and reads as white; writing keeps only the alpha.
  if (format_ == TextureFormat::Alpha8) return {255, 255, 255, pixels_[i]};
  const uint8_t* p = &pixels_[i * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Keep();
  size_t i = size_t(y) * width_ + x;
  if (format_ == TextureFormat::Alpha8) {
    pixels_[i] = c.a;
    return;
  }
  uint8_t* p = &pixels_[i * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::vector<Color32> Texture::GetPixels32() const {
  return GetPixels32(0, 0, width_, height_);
}

void Texture::SetPixels32(std::span<const Color32> pixels) {
  SetPixels32(0, 0, width_, height_, pixels);
}

namespace {
bool BlockFits(const Texture& t, int x, int y, int w, int h, size_t have, const char* what) {
  bool ok = x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= t.width() && y + h <= t.height();
  if (!ok) {
    Log("render", std::string(what) + ": block " + std::to_string(w) + "x" + std::to_string(h) +
                      " at (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") does not lie inside the " + std::to_string(t.width()) + "x" +
                      std::to_string(t.height()) + " texture");
    return false;
  }
  // size_t(-1) marks a read, which has no pixel count to check. A longer span than needed is
  // accepted.
  if (have != size_t(-1) && have < size_t(w) * h) {
    Log("render", std::string(what) + ": " + std::to_string(have) +
                      " pixels given for a block of " + std::to_string(size_t(w) * h));
    return false;
  }
  return true;
}
}  // namespace

std::vector<Color32> Texture::GetPixels32(int x, int y, int w, int h) const {
  std::vector<Color32> out;
  if (!BlockFits(*this, x, y, w, h, size_t(-1), "GetPixels32")) return out;
  Keep();
  out.resize(size_t(w) * h);
  // The block is packed, while the texture's rows are width_ apart: for a 3x2 block at (2, 1) in a
  // texture 8 wide, the rows start at texels 10 and 18.
  for (int row = 0; row < h; ++row) {
    if (format_ == TextureFormat::RGBA32) {
      std::memcpy(&out[size_t(row) * w], &pixels_[(size_t(y + row) * width_ + x) * 4],
                  size_t(w) * 4);
    } else {
      const uint8_t* src = &pixels_[size_t(y + row) * width_ + x];
      for (int i = 0; i < w; ++i) out[size_t(row) * w + i] = {255, 255, 255, src[i]};
    }
  }
  return out;
}

void Texture::SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels) {
  if (!BlockFits(*this, x, y, w, h, pixels.size(), "SetPixels32")) return;
  Keep();
  for (int row = 0; row < h; ++row) {
    if (format_ == TextureFormat::RGBA32) {
      std::memcpy(&pixels_[(size_t(y + row) * width_ + x) * 4], &pixels[size_t(row) * w],
                  size_t(w) * 4);
    } else {
      uint8_t* dst = &pixels_[size_t(y + row) * width_ + x];
      for (int i = 0; i < w; ++i) dst[i] = pixels[size_t(row) * w + i].a;
    }
  }
}

std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
  std::vector<Color> out;
  for (Color32 c : GetPixels32(x, y, w, h)) out.push_back(c.ToColor());
  return out;
}

void Texture::SetPixels(int x, int y, int w, int h, std::span<const Color> pixels) {
  std::vector<Color32> bytes;
  bytes.reserve(pixels.size());
  for (const Color& c : pixels) bytes.push_back(Color32::From(c));
  SetPixels32(x, y, w, h, bytes);
}

void Texture::UploadBlock(int x, int y, int w, int h) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x1 <= x0 || y1 <= y0) return;
  // A blockBase_ of 0 means no block is pending. The first block records the version it builds on;
  // later ones only widen the box, so 4x4 at (0, 0) and 2x2 at (10, 10) become one 12x12 block.
  if (blockBase_ == 0) {
    blockBase_ = uploadVersion_;
    blockX0_ = x0, blockY0_ = y0, blockX1_ = x1, blockY1_ = y1;
  } else {
    blockX0_ = std::min(blockX0_, x0), blockY0_ = std::min(blockY0_, y0);
    blockX1_ = std::max(blockX1_, x1), blockY1_ = std::max(blockY1_, y1);
  }
  ++uploadVersion_;
}

bool Texture::PendingBlock(uint64_t gpuVersion, int& x, int& y, int& w, int& h) const {
  // The box holds the changes since blockBase_ only, so it can bring just a copy of exactly that
  // version up to date.
  if (blockBase_ == 0 || gpuVersion != blockBase_) return false;
  x = blockX0_, y = blockY0_, w = blockX1_ - blockX0_, h = blockY1_ - blockY0_;
  return true;
}

void Texture::LoadRaw(std::span<const uint8_t> bytes) {
  // Makes dropped pixels first, so the size compared below is the full one.
  Keep();
  if (bytes.size() != pixels_.size()) {
    Log("render", "LoadRaw: " + std::to_string(bytes.size()) + " bytes given for a texture of " +
                      std::to_string(pixels_.size()));
    return;
  }
  std::memcpy(pixels_.data(), bytes.data(), bytes.size());
}

}  // namespace engine
