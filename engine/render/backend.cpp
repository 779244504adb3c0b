#include "engine/render/backend.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace engine::render_detail {
namespace {
Backend* gCurrent = nullptr;
Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Backend* Backend::Current() { return gCurrent; }

Backend::~Backend() {
  Flush();
  screen_.reset();
  for (Texture* t : textures_) {
    if (GpuTexture* g = t->gpu()) {
      if (g->texture) SDL_DestroyTexture(g->texture);
      delete g;
      t->SetGpu(nullptr);
    }
  }
  for (RenderTarget* t : targets_) {
    if (GpuTarget* g = t->gpu()) {
      if (g->texture) SDL_DestroyTexture(g->texture);
      delete g;
      t->SetGpu(nullptr);
    }
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (gCurrent == this) gCurrent = nullptr;
}

bool Backend::Open(SDL_Window* window, bool vsync, bool software, std::string& error) {
  window_ = window;
  // Linear filtering keeps scaled art smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  if (software) {
    int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n && !renderer_; ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
        renderer_ = SDL_CreateRenderer(window, i, flags & ~SDL_RENDERER_PRESENTVSYNC);
    }
  } else {
    renderer_ = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, flags);
  }
  if (!renderer_) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  gCurrent = this;
  return true;
}

std::string Backend::name() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

SDL_Texture* Backend::Bind(Texture& t) {
  GpuTexture* g = t.gpu();
  if (g && g->owner != this) {
    Release(t);
    g = nullptr;
  }
  if (!g) {
    g = new GpuTexture;
    g->owner = this;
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
  }
  if (g->version != t.uploadVersion()) {
    if (g->texture == batchTexture_) Flush();
    // Our rows run from the bottom; they go up as they are, and texture coordinates count v
    // from the first row, so v = 0 stays the bottom without flipping anything.
    if (t.format() == TextureFormat::RGBA32) {
      SDL_UpdateTexture(g->texture, nullptr, t.raw().data(), t.width() * 4);
    } else {
      staging_.resize(size_t(t.width()) * t.height() * 4);
      auto src = t.raw();
      for (size_t i = 0; i < src.size(); ++i) {
        staging_[i * 4 + 0] = 255;
        staging_[i * 4 + 1] = 255;
        staging_[i * 4 + 2] = 255;
        staging_[i * 4 + 3] = src[i];
      }
      SDL_UpdateTexture(g->texture, nullptr, staging_.data(), t.width() * 4);
    }
    g->version = t.uploadVersion();
  }
  return g->texture;
}

SDL_Texture* Backend::Bind(RenderTarget& t) {
  GpuTarget* g = t.gpu();
  if (g && g->owner != this) {
    Release(t);
    g = nullptr;
  }
  if (!g) {
    g = new GpuTarget;
    g->owner = this;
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
  }
  return g->texture;
}

void Backend::Forget(Texture& t) {
  GpuTexture* g = t.gpu();
  if (!g) return;
  if (g->texture == batchTexture_) Flush();
  if (g->texture) SDL_DestroyTexture(g->texture);
  delete g;
  t.SetGpu(nullptr);
  textures_.erase(&t);
}

void Backend::Forget(RenderTarget& t) {
  GpuTarget* g = t.gpu();
  if (!g) return;
  Flush();
  if (g->texture) SDL_DestroyTexture(g->texture);
  delete g;
  t.SetGpu(nullptr);
  targets_.erase(&t);
}

RenderTarget& Backend::ScreenTarget(int width, int height) {
  if (!screen_ || screen_->width() != width || screen_->height() != height)
    screen_ = std::make_unique<RenderTarget>(width, height);
  return *screen_;
}

void Backend::Begin(RenderTarget& target, const Rect& vp, std::optional<Color> clear) {
  Flush();
  SDL_Texture* tex = Bind(target);
  SDL_SetRenderTarget(renderer_, tex);
  targetHeight_ = target.height();
  SDL_Rect clip{int(vp.x + 0.5f), int(target.height() - (vp.y + vp.h) + 0.5f), int(vp.w + 0.5f),
                int(vp.h + 0.5f)};
  SDL_RenderSetClipRect(renderer_, &clip);
  if (clear) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear->r), ToByte(clear->g), ToByte(clear->b),
                           ToByte(clear->a));
    SDL_RenderFillRect(renderer_, &clip);
  }
  if (GpuTarget* g = target.gpu()) g->drawn = true;
}

void Backend::Quad(Texture* texture, const Vec2 c[4], const Rect& uv, Color tint) {
  SDL_Texture* tex = texture ? Bind(*texture) : nullptr;
  if (texture && !tex) return;
  if (tex != batchTexture_ || vertices_.size() > 4000) Flush();
  batchTexture_ = tex;
  SDL_Color col{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
  const SDL_FPoint tc[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h},
                            {uv.x, uv.y + uv.h}};
  int base = int(vertices_.size());
  float h = float(targetHeight_);
  for (int i = 0; i < 4; ++i) vertices_.push_back({{c[i].x, h - c[i].y}, col, tc[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  ++quads_;
}

void Backend::Flush() {
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()),
                     indices_.data(), int(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

bool Backend::Read(RenderTarget& target, int x, int y, int w, int h,
                   std::vector<uint8_t>& topFirst) {
  GpuTarget* g = target.gpu();
  if (!g || !g->drawn) return false;
  Flush();
  SDL_SetRenderTarget(renderer_, g->texture);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Rect r{x, target.height() - (y + h), w, h};
  topFirst.resize(size_t(w) * h * 4);
  int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, topFirst.data(), w * 4);
  if (rc != 0) Log("render", std::string("cannot read back pixels: ") + SDL_GetError());
  return rc == 0;
}

void Backend::Present(RenderTarget& screen) {
  Flush();
  SDL_Texture* tex = Bind(screen);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, tex, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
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
