// Textures: CPU pixels that the renderer copies to the GPU when asked.
//
// Rows are stored from the BOTTOM row up and columns from the left, the same origin as pointer
// positions, so pixel (x, y) of a full-screen texture lies under screen position (x, y).
// Formats: RGBA32 (four 8-bit channels, straight alpha) and Alpha8 (one 8-bit alpha channel;
// drawn as white with that alpha, read through the colour calls as (1, 1, 1, a)).
//
// CPU writes are not seen by the GPU until Upload(); the renderer makes the GPU copy the next
// time the texture is drawn. A texture can be drawn by any renderer, but only one at a time.
//
//   auto mask = engine::MakeTexture(400, 711, engine::TextureFormat::Alpha8);
//   mask->raw()[0] = 255;             // raw bytes, row 0 at the bottom
//   mask->Upload();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextureFormat : uint8_t { RGBA32, Alpha8 };

// One pixel as 8-bit channels.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 From(const Color& c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

namespace render_detail {
struct GpuTexture;  // the backend's copy; opaque to everyone else
}

class Texture {
 public:
  // A texture of w x h pixels, all zero (transparent black). Sizes below 1 become 1.
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  // A texture whose pixels are not made until something needs them (they come from `remake`).
  Texture(int width, int height, TextureFormat format,
          std::function<std::vector<uint8_t>()> remake);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 1; }

  // ---- Single pixels (out of range: reads are clear, writes are ignored) --------------------
  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);

  // ---- Whole texture and blocks, row by row from the bottom ---------------------------------
  std::vector<Color32> GetPixels32() const;
  void SetPixels32(std::span<const Color32> pixels);  // must hold width*height pixels
  // A block of w x h pixels at (x, y); the block must lie inside the texture.
  std::vector<Color32> GetPixels32(int x, int y, int w, int h) const;
  void SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels);
  // The same with channels as 0..1, as colour arithmetic wants them.
  std::vector<Color> GetPixels(int x, int y, int w, int h) const;
  void SetPixels(int x, int y, int w, int h, std::span<const Color> pixels);

  // ---- Raw bytes: width*height*bytesPerPixel, RGBA order, row 0 at the bottom --------------
  std::span<uint8_t> raw() { return Keep(); }
  std::span<const uint8_t> raw() const { return Keep(); }
  // Replaces every byte; `bytes` must have exactly raw().size() bytes.
  void LoadRaw(std::span<const uint8_t> bytes);

  // Makes the GPU copy follow the CPU pixels (at the next draw).
  void Upload() {
    ++uploadVersion_;
    blockBase_ = 0;
  }
  // The same for a block only: the next draw copies just the rectangle around the blocks given
  // since the GPU copy was last brought up to date (a bite in a mask, not the whole mask).
  void UploadBlock(int x, int y, int w, int h);
  // Bumped by Upload() and UploadBlock(); the backend compares it with the version of its copy.
  uint64_t uploadVersion() const { return uploadVersion_; }
  // For the backend: whether a copy of version `gpuVersion` needs only the block (x, y, w, h).
  bool PendingBlock(uint64_t gpuVersion, int& x, int& y, int& w, int& h) const;
  // For the backend: the GPU copy now matches the CPU pixels.
  void MarkUploaded() { blockBase_ = 0; }

  // Pixels that can be made again (a picture's raster) need not stay in memory beside the GPU
  // copy: with a remake, the backend drops them after the upload, and any CPU access brings them
  // back through `remake` and keeps them from then on.
  void SetRemake(std::function<std::vector<uint8_t>()> remake) { remake_ = std::move(remake); }
  bool remakable() const { return bool(remake_); }
  bool holdsPixels() const { return !pixels_.empty(); }
  // For the backend: the pixels to upload or scan, brought back if dropped.
  std::span<const uint8_t> uploadPixels() const;
  // For the backend: frees the CPU pixels of a remakable texture.
  void DropPixels();

  render_detail::GpuTexture* gpu() const { return gpu_; }
  void SetGpu(render_detail::GpuTexture* g) { gpu_ = g; }

 private:
  int width_;
  int height_;
  TextureFormat format_;
  // Empty only while dropped (a texture has at least one pixel).
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<std::vector<uint8_t>()> remake_;
  // The pixels for a CPU read or write: brought back if dropped, and kept from now on.
  std::span<uint8_t> Keep() const;
  uint64_t uploadVersion_ = 1;
  // The version the GPU copy had when the pending blocks began (0: none pending), and the
  // rectangle around them.
  uint64_t blockBase_ = 0;
  int blockX0_ = 0, blockY0_ = 0, blockX1_ = 0, blockY1_ = 0;
  render_detail::GpuTexture* gpu_ = nullptr;
};

using TextureRef = std::shared_ptr<Texture>;

// Textures alive in the process now, on every thread (for leak budgets and tests).
int64_t LiveTextureCount();

inline TextureRef MakeTexture(int width, int height, TextureFormat format = TextureFormat::RGBA32) {
  return std::make_shared<Texture>(width, height, format);
}

}  // namespace engine
