#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"

namespace engine {

RenderTarget::~RenderTarget() { render_detail::Release(*this); }

bool RenderTarget::ReadPixels(int x, int y, int w, int h, Texture& dst, int dstX,
                              int dstY) const {
  if (dst.format() != TextureFormat::RGBA32) {
    Log("render", "ReadPixels: the destination texture must be RGBA32");
    return false;
  }
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_ || dstX < 0 ||
      dstY < 0 || dstX + w > dst.width() || dstY + h > dst.height()) {
    Log("render", "ReadPixels: the block " + std::to_string(w) + "x" + std::to_string(h) +
                      " does not fit the target or the texture");
    return false;
  }
  if (!gpu_ || !gpu_->owner) {
    Log("render", "ReadPixels: nothing has been drawn into this target yet");
    return false;
  }
  std::vector<uint8_t> rows;
  if (!gpu_->owner->Read(const_cast<RenderTarget&>(*this), x, y, w, h, rows)) return false;
  auto raw = dst.raw();
  for (int row = 0; row < h; ++row) {
    // Read-back rows come top first; textures keep the bottom row first.
    const uint8_t* src = &rows[size_t(h - 1 - row) * w * 4];
    uint8_t* out = &raw[(size_t(dstY + row) * dst.width() + dstX) * 4];
    for (int i = 0; i < w; ++i, src += 4, out += 4) {
      // Drawing with blending into a clear target leaves colours premultiplied by their
      // alpha; textures hold straight alpha.
      uint8_t a = src[3];
      if (a == 255) {
        out[0] = src[0], out[1] = src[1], out[2] = src[2];
      } else if (a == 0) {
        out[0] = out[1] = out[2] = 0;
      } else {
        for (int k = 0; k < 3; ++k) out[k] = uint8_t(std::min(255, (src[k] * 255 + a / 2) / a));
      }
      out[3] = a;
    }
  }
  dst.Upload();
  return true;
}

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  Engine& e = Engine::Current();
  std::vector<Camera*> all;
  for (auto& r : e.roots()) r->GetComponentsInChildren(all);
  for (Camera* c : all)
    if (c->isMain && c->isActiveAndEnabled()) return c;
  return nullptr;
}

Rect Camera::viewportPixels() const {
  float w = 1080, h = 1920;
  if (target_) {
    w = float(target_->width());
    h = float(target_->height());
  } else if (Screen* s = engine().GetSystem<Screen>()) {
    w = float(s->width());
    h = float(s->height());
  }
  return {viewport.x * w, viewport.y * h, viewport.w * w, viewport.h * h};
}

float Camera::aspect() const {
  Rect v = viewportPixels();
  return v.h > 0 ? v.w / v.h : 1.0f;
}

Affine Camera::WorldToPixels() const {
  Rect v = viewportPixels();
  float k = v.h / (2.0f * orthographicSize);
  Vec2 p = gameObject().position();
  return {k, 0, 0, k, v.x + v.w * 0.5f - p.x * k, v.y + v.h * 0.5f - p.y * k};
}

Vec2 Camera::ScreenToWorld(Vec2 screenPx, float) const {
  return WorldToPixels().Inverse().Apply(screenPx);
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return WorldToPixels().Apply(world); }

bool Camera::Render() {
  RenderSystem* rs = engine().GetSystem<RenderSystem>();
  if (!rs) {
    Log("render", "Camera::Render needs a RenderSystem; add one to the engine");
    return false;
  }
  return rs->DrawCamera(engine(), *this);
}

}  // namespace engine
