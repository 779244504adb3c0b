#include "game/shelf/shelf_shot.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphic.h"
#include "engine/render/render_system.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/shelf/shelf_store.h"

namespace game {
namespace {
// The capture last put on the shelf, kept by the running engine: Replay shows it again, and it
// goes on the shelf only once.
struct Shelved {
  std::weak_ptr<engine::Texture> capture;
  int taken = 0;
};
}  // namespace

int ShelfShot::Taken() {
  return engine::Engine::Current().Local<Shelved>().taken;
}

void ShelfShot::Awake() {
  Aim();
}

void ShelfShot::Aim() {
  // As many pixels a canvas unit as on the screen: the shot then draws the very rasters the
  // scene shows, made and uploaded already, and only the read-back is scaled to the picture.
  const engine::Canvas* scene = sceneCanvas.Get();
  const engine::Canvas* own = canvas.Get();
  const engine::Camera* main = engine::Camera::Main();
  int h = kHeight;
  if (scene && own && main && scene->size().y > 0)
    h = std::max(16,
                 int(own->referenceSize.y * float(main->pixelHeight()) / scene->size().y + 0.5f));
  const int w = std::max(12, int(float(h) * kWidth / kHeight + 0.5f));
  if (!target_ || target_->width() != w || target_->height() != h) {
    target_ = engine::RenderTarget::Make(w, h);
    readBack_ = engine::MakeTexture(w, h);
  }
  if (auto* cam = camera.Get()) cam->SetTarget(target_);
}

void ShelfShot::TakeIfNew() {
  const engine::TextureRef& capture = CaptureCottonStickImg::cottonStickFinished();
  Shelved& shelved = engine().Local<Shelved>();
  if (!capture || shelved.capture.lock() == capture) return;
  shelved.capture = capture;
  Arrange();
  StartRoutine("ShootLater", ShootLater());
}

void ShelfShot::Arrange() {
  engine::SceneObject* on = stage.Get();
  engine::Canvas* scene = sceneCanvas.Get();
  if (!on || !scene) return;
  Aim();
  for (size_t i = on->childCount(); i-- > 0;) engine().Destroy(*on->child(i));
  if (auto* rt = on->GetComponent<engine::RectTransform>()) {
    rt->SetSizeDelta(scene->size());
    rt->SetAnchoredPosition(engine::Vec2{0, 0} - frameCentre);
  }
  for (auto& ref : pictures) {
    engine::SceneObject* source = ref.Get();
    if (!source) continue;
    engine::SceneObject& copy = engine().Instantiate(*source, on, true);
    std::vector<engine::Graphic*> graphics;
    copy.GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) g->raycastTarget = false;
    // Unbitten, the mask holds the cotton's own alpha: drawn without it, the cotton looks the
    // same but for a softer edge, and the shot need not make a masked copy of a whole screen.
    std::vector<engine::RawImage*> raws;
    copy.GetComponentsInChildren(raws, true);
    for (engine::RawImage* raw : raws) raw->material = nullptr;
  }
  if (auto* cam = camera.Get())
    if (auto* render = engine().GetSystem<engine::RenderSystem>())
      render->PrepareCamera(engine(), *cam);
}

engine::Routine ShelfShot::ShootLater() {
  co_await engine::Seconds(kShootAfter);
  // Drawn in one frame, read back a band a frame, then scaled to the picture in slices, so that
  // no frame pays for the whole of it.
  engine::Camera* cam = camera.Get();
  if (!cam || !cam->Render()) {
    engine::Log("shelf", "the candy's picture could not be drawn; it stays off the shelf");
    co_return;
  }
  for (int band = 0; band < kBands; ++band) {
    co_await engine::NextFrame();
    if (!ReadBand(band)) {
      engine::Log("shelf", "the candy's picture could not be read; it stays off the shelf");
      co_return;
    }
  }
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  for (int slice = 0; slice < kScaleSlices; ++slice) {
    co_await engine::NextFrame();
    ScaleRows(rgba, kHeight * slice / kScaleSlices, kHeight * (slice + 1) / kScaleSlices);
  }
  ShelfOf(engine()).Save({.width = kWidth, .height = kHeight, .rgba = std::move(rgba)});
  ++engine().Local<Shelved>().taken;
}

bool ShelfShot::ReadBand(int band) {
  const int h = target_->height();
  const int y0 = h * band / kBands, y1 = h * (band + 1) / kBands;
  return target_->ReadPixels(0, y0, target_->width(), y1 - y0, *readBack_, 0, y0);
}

void ShelfShot::ScaleRows(std::vector<uint8_t>& rgba, int fromRow, int toRow) const {
  // Each picture pixel is the mean of the read-back's pixels under it (a box filter: the
  // read-back is as big as the picture or bigger), rows top to bottom; the read-back has row 0
  // at the bottom.
  const auto src = std::as_const(*readBack_).raw();
  const int sw = readBack_->width(), sh = readBack_->height();
  const float fx = float(sw) / kWidth, fy = float(sh) / kHeight;
  for (int y = fromRow; y < toRow; ++y) {
    const int y0 = std::min(sh - 1, int(float(y) * fy));
    const int y1 = std::clamp(int(float(y + 1) * fy), y0 + 1, sh);
    for (int x = 0; x < kWidth; ++x) {
      const int x0 = std::min(sw - 1, int(float(x) * fx));
      const int x1 = std::clamp(int(float(x + 1) * fx), x0 + 1, sw);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* p = &src[(size_t(sh - 1 - sy) * size_t(sw) + size_t(x0)) * 4];
        for (int sx = x0; sx < x1; ++sx, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
      uint8_t* out = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
      for (int c = 0; c < 4; ++c) out[c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
}

bool ShelfShot::Shoot(std::vector<uint8_t>& rgba) {
  engine::Camera* cam = camera.Get();
  if (!cam || !cam->Render()) return false;
  for (int band = 0; band < kBands; ++band)
    if (!ReadBand(band)) return false;
  rgba.assign(size_t(kWidth) * kHeight * 4, 0);
  ScaleRows(rgba, 0, kHeight);
  return true;
}

}  // namespace game
