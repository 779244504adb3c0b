#include "game/shelf/shelf_shot.h"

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
  target_ = engine::RenderTarget::Make(kWidth, kHeight);
  readBack_ = engine::MakeTexture(kWidth, kHeight);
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
  // Drawn in one frame and read back a band a frame over the next ones, so that no frame pays
  // for the whole picture.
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
  ShelfImage picture{.width = kWidth, .height = kHeight, .rgba = TakePicture()};
  ShelfOf(engine()).Save(std::move(picture));
  ++engine().Local<Shelved>().taken;
}

bool ShelfShot::ReadBand(int band) {
  constexpr int rows = kHeight / kBands;
  return target_->ReadPixels(0, band * rows, kWidth, rows, *readBack_, 0, band * rows);
}

std::vector<uint8_t> ShelfShot::TakePicture() const {
  // The read-back has row 0 at the bottom; a picture file has it at the top.
  const auto pixels = std::as_const(*readBack_).raw();
  const size_t row = size_t(kWidth) * 4;
  std::vector<uint8_t> rgba(row * kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(rgba.data() + row * size_t(y), pixels.data() + row * size_t(kHeight - 1 - y), row);
  return rgba;
}

bool ShelfShot::Shoot(std::vector<uint8_t>& rgba) {
  engine::Camera* cam = camera.Get();
  if (!cam || !cam->Render()) return false;
  for (int band = 0; band < kBands; ++band)
    if (!ReadBand(band)) return false;
  rgba = TakePicture();
  return true;
}

}  // namespace game
