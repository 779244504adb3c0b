#include "engine/render/camera.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
// straight[a * 256 + c]: colour c premultiplied by alpha a, made straight again (rounded, at
// most 255); alpha 0 gives black. A table, as a division per channel of a full-screen read-back
// costs milliseconds. Filled on the first read-back rather than by the compiler, which would
// put all 64 KiB of it in the game's file.
const std::array<uint8_t, 256 * 256>& StraightTable() {
  static std::array<uint8_t, 256 * 256> table;
  [[maybe_unused]] static const bool filled = [] {
    for (int a = 1; a < 256; ++a)
      for (int c = 0; c < 256; ++c)
        table[size_t(a) * 256 + c] = uint8_t(std::min(255, (c * 255 + a / 2) / a));
    return true;
  }();
  return table;
}

// Copies `n` pixels (the ranges must not overlap), making premultiplied colours straight (the
// table leaves alpha 255 as it is). Drawing with blending into a clear target leaves colours
// premultiplied by their alpha; textures hold straight alpha.
void Straighten(const uint8_t* src, uint8_t* dst, int n) {
  const auto& straight = StraightTable();
  int i = 0;
  // Four opaque pixels at a time: whole runs of them are the common case.
  for (; i + 4 <= n; i += 4, src += 16, dst += 16) {
    if ((src[3] & src[7] & src[11] & src[15]) == 255) {
      std::memcpy(dst, src, 16);
      continue;
    }
    for (int k = 0; k < 16; k += 4) {
      const uint8_t a = src[k + 3];
      const uint8_t* t = &straight[size_t(a) * 256];
      dst[k] = t[src[k]], dst[k + 1] = t[src[k + 1]], dst[k + 2] = t[src[k + 2]], dst[k + 3] = a;
    }
  }
  for (; i < n; ++i, src += 4, dst += 4) {
    const uint8_t a = src[3];
    const uint8_t* t = &straight[size_t(a) * 256];
    dst[0] = t[src[0]], dst[1] = t[src[1]], dst[2] = t[src[2]], dst[3] = a;
  }
}
}  // namespace

RenderTarget::~RenderTarget() {
  render_detail::Release(*this);
}

bool RenderTarget::ReadPixels(int x, int y, int w, int h, Texture& dst, int dstX, int dstY) const {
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
  // In bands of rows small enough to stay in cache: each band is read, then turned over and
  // made straight on its way into the texture, so the picture crosses memory once, not three
  // times. Read-back rows come top first; textures keep the bottom row first.
  constexpr int kBandRows = 32;
  auto raw = dst.raw();
  const size_t pitch = size_t(dst.width()) * 4, rowBytes = size_t(w) * 4;
  uint8_t* bottom = &raw[(size_t(dstY) * dst.width() + dstX) * 4];
  std::vector<uint8_t> band(rowBytes * size_t(std::min(h, kBandRows)));
  for (int top = 0; top < h; top += kBandRows) {
    const int rows = std::min(kBandRows, h - top);
    if (!gpu_->owner->ReadInto(const_cast<RenderTarget&>(*this), x, y + h - top - rows, w, rows,
                               band.data(), int(rowBytes)))
      return false;
    for (int r = 0; r < rows; ++r)
      Straighten(&band[size_t(r) * rowBytes], bottom + size_t(h - 1 - top - r) * pitch, w);
  }
  dst.Upload();
  return true;
}

namespace {
// An engine's enabled cameras, in the order they were enabled.
struct EnabledCameras {
  std::vector<Ref<Camera>> cameras;
};
}  // namespace

void Camera::OnEnable() {
  engine().Local<EnabledCameras>().cameras.push_back(this);
}

void Camera::OnDisable() {
  auto& all = engine().Local<EnabledCameras>().cameras;
  std::erase_if(all, [this](const Ref<Camera>& c) { return !c || c.Get() == this; });
}

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  for (const Ref<Camera>& ref : Engine::Current().Local<EnabledCameras>().cameras)
    if (Camera* c = ref.Get(); c && c->isMain && c->isActiveAndEnabled()) return c;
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

Vec2 Camera::WorldToScreen(Vec2 world) const {
  return WorldToPixels().Apply(world);
}

bool Camera::Render() {
  RenderSystem* rs = engine().GetSystem<RenderSystem>();
  if (!rs) {
    Log("render", "Camera::Render needs a RenderSystem; add one to the engine");
    return false;
  }
  return rs->DrawCamera(engine(), *this);
}

}  // namespace engine
