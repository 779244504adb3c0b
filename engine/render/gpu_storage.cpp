#include "engine/render/gpu_storage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine::render_detail {
namespace {
// Spare target storage kept at most: one serves a capture per frame, and a full-screen one is
// 8 MB, which a phone feels.
constexpr size_t kMaxSpareTargets = 1;

// Opaque pictures smaller than this are not worth storing top first for window copies.
constexpr int64_t kCopyMinTexels = 128 * 128;

std::atomic<int64_t> gUploadMicros{0};
}  // namespace

void GpuStorage::Close() {
  for (Texture* t : textures_) {
    if (GpuTexture* g = t->gpu()) {
      if (g->texture) SDL_DestroyTexture(g->texture);
      delete g;
      t->SetGpu(nullptr);
    }
  }
  textures_.clear();
  for (RenderTarget* t : targets_) {
    if (GpuTarget* g = t->gpu()) {
      if (g->texture) SDL_DestroyTexture(g->texture);
      delete g;
      t->SetGpu(nullptr);
    }
  }
  targets_.clear();
  for (SDL_Texture* t : spareTargets_) SDL_DestroyTexture(t);
  spareTargets_.clear();
}

GpuTexture* GpuStorage::Store(Texture& t) {
  GpuTexture* g = t.gpu();
  if (g && g->owner != owner_) {
    Release(t);
    g = nullptr;
  }
  if (g) return g;
  static uint64_t made = 0;
  g = new GpuTexture;
  g->owner = owner_;
  g->serial = ++made;
  g->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 t.width(), t.height());
  if (!g->texture) {
    Log("render", std::string("cannot make a texture: ") + SDL_GetError());
    delete g;
    return nullptr;
  }
  SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(g->texture, SDL_ScaleModeLinear);
  t.SetGpu(g);
  textures_.insert(&t);
  return g;
}

void GpuStorage::Upload(Texture& t, GpuTexture& g) {
  const auto start = std::chrono::steady_clock::now();
  const bool fresh = g.version == 0;
  int x = 0, y = 0, w = t.width(), h = t.height();
  const bool block = t.PendingBlock(g.version, x, y, w, h);  // else the whole texture
  g.opaque = IsOpaque(t);
  if (!UploadTopFirst(t, g, fresh, x, y, w, h)) UploadRect(t, g.texture, x, y, w, h);
  g.version = t.uploadVersion();
  g.solid = FindSolid(t, g.opaque, !block);
  t.MarkUploaded();
  if (t.remakable()) {
    // The outline is all a draw still needs from the pixels, so it is found before they go.
    g.outline = FindOutline(t);
    g.tiles = FindTiles(t, g.opaque);
    g.outlineVersion = g.version;
    t.DropPixels();
  }
  gUploadMicros += std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
}

void GpuStorage::UploadRect(const Texture& t, SDL_Texture* texture, int x, int y, int w, int h) {
  // Our rows run from the bottom; they go up as they are, and texture coordinates count v
  // from the first row, so v = 0 stays the bottom without flipping anything.
  const SDL_Rect r{x, y, w, h};
  auto src = t.uploadPixels();
  if (t.format() == TextureFormat::RGBA32) {
    SDL_UpdateTexture(texture, &r, &src[(size_t(y) * t.width() + x) * 4], t.width() * 4);
  } else {
    staging_.resize(size_t(w) * h * 4);
    uint8_t* out = staging_.data();
    for (int row = 0; row < h; ++row) {
      const uint8_t* in = &src[size_t(y + row) * t.width() + x];
      for (int i = 0; i < w; ++i, out += 4) out[0] = out[1] = out[2] = 255, out[3] = in[i];
    }
    SDL_UpdateTexture(texture, &r, staging_.data(), w * 4);
  }
  uploadedBytes_ += uint64_t(w) * h * t.bytesPerPixel();
}

bool GpuStorage::UploadTopFirst(const Texture& t, GpuTexture& g, bool fresh, int x, int y, int w,
                                int h) {
  if (fresh) {
    if (!copy_->ok() || t.format() != TextureFormat::RGBA32 ||
        int64_t(t.width()) * t.height() < kCopyMinTexels || !g.opaque ||
        !copy_->Specify(g.texture, t.width(), t.height(), nullptr))
      return false;
    g.topFirst = true;
  }
  if (!g.topFirst) return false;
  // In strips of rows, top first: a small buffer for the turned rows, however large the picture.
  const int strip = std::max(1, (256 * 1024) / (w * 4));
  for (int top = y + h; top > y; top -= strip) {
    const int rows = std::min(strip, top - y);
    ToTopFirstBgra(t.uploadPixels().data(), t.width(), x, top - rows, w, rows, staging_);
    // A failed update is logged; SDL's own upload would land the rows upside down.
    copy_->Update(g.texture, x, t.height() - top, w, rows, staging_.data());
  }
  uploadedBytes_ += uint64_t(w) * h * 4;
  return true;
}

SDL_Texture* GpuStorage::Bind(RenderTarget& t) {
  GpuTarget* g = t.gpu();
  if (g && g->owner != owner_) {
    Release(t);
    g = nullptr;
  }
  if (g) return g->texture;
  g = new GpuTarget;
  g->owner = owner_;
  // Stale pixels do no harm: a target is cleared before it is drawn and read only after.
  for (size_t i = 0; i < spareTargets_.size() && !g->texture; ++i) {
    int w = 0, h = 0;
    SDL_QueryTexture(spareTargets_[i], nullptr, nullptr, &w, &h);
    if (w == t.width() && h == t.height()) {
      g->texture = spareTargets_[i];
      spareTargets_.erase(spareTargets_.begin() + std::ptrdiff_t(i));
    }
  }
  if (!g->texture)
    g->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                   t.width(), t.height());
  if (!g->texture) {
    Log("render", std::string("cannot make a render target: ") + SDL_GetError());
    delete g;
    return nullptr;
  }
  SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_NONE);
  t.SetGpu(g);
  targets_.insert(&t);
  return g->texture;
}

void GpuStorage::Forget(Texture& t) {
  GpuTexture* g = t.gpu();
  if (!g) return;
  if (g->texture) SDL_DestroyTexture(g->texture);
  delete g;
  t.SetGpu(nullptr);
  textures_.erase(&t);
}

void GpuStorage::Forget(RenderTarget& t) {
  GpuTarget* g = t.gpu();
  if (!g) return;
  if (g->texture) {
    if (SDL_GetRenderTarget(renderer_) == g->texture) SDL_SetRenderTarget(renderer_, nullptr);
    spareTargets_.insert(spareTargets_.begin(), g->texture);
    if (spareTargets_.size() > kMaxSpareTargets) {
      SDL_DestroyTexture(spareTargets_.back());
      spareTargets_.pop_back();
    }
  }
  delete g;
  t.SetGpu(nullptr);
  targets_.erase(&t);
}

TextureRef TextureFromSurface(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  auto tex = MakeTexture(rgba->w, rgba->h);
  auto raw = tex->raw();
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&raw[size_t(rgba->h - 1 - row) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return tex;
}

void Release(Texture& t) {
  if (GpuTexture* g = t.gpu()) {
    if (g->owner) {
      g->owner->Forget(t);
    } else {
      delete g;
      t.SetGpu(nullptr);
    }
  }
}

void Release(RenderTarget& t) {
  if (GpuTarget* g = t.gpu()) {
    if (g->owner) {
      g->owner->Forget(t);
    } else {
      delete g;
      t.SetGpu(nullptr);
    }
  }
}

}  // namespace engine::render_detail

namespace engine {
double TextureUploadMs() {
  return double(render_detail::gUploadMicros.load()) / 1000.0;
}
}  // namespace engine
