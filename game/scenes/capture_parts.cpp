#include "game/scenes/capture_parts.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/eating/capture_cotton_stick.h"

namespace game::scenes {
using engine::SceneObject;

namespace {
// Far to the side of everything the main camera shows, on any screen.
constexpr engine::Vec2 kCaptureCameraAt{0, 1000};

engine::RectDef LayoutOf(const SceneObject& o) {
  auto* rt = o.GetComponent<engine::RectTransform>();
  if (!rt) engine::Fatal("capture", "'" + o.name() + "' has no rect layout to copy");
  return {.anchorMin = rt->anchorMin(),
          .anchorMax = rt->anchorMax(),
          .pivot = rt->pivot(),
          .anchoredPosition = rt->anchoredPosition(),
          .sizeDelta = rt->sizeDelta()};
}

SceneObject& Require(SceneObject& parent, const char* path) {
  SceneObject* o = parent.Find(path);
  if (!o) engine::Fatal("capture", "'" + parent.name() + "' has no '" + path + "'");
  return *o;
}
}  // namespace

float CandyCloseUp(float aspect) {
  constexpr float kNarrowest = 1080.0f / 1920, kMost = 1.25f;
  return std::clamp(aspect / kNarrowest, 1.0f, kMost);
}

CaptureCottonStickImg& AddCaptureParts(engine::Engine& e, SceneObject& mainCameraObject,
                                       engine::Canvas& canvas1,
                                       engine::RectTransform& decorationHolder,
                                       const engine::Image* cotton) {
  SceneObject& holder = decorationHolder.gameObject();
  const SceneObject* sourceCotton =
      cotton ? &cotton->gameObject() : &Require(holder, "StickHolder/Cotton");
  const SceneObject* sourceToys = holder.Find("ToysHolder");

  SceneObject& camObj = e.CreateObject("CaptureCamera");
  camObj.SetPosition(kCaptureCameraAt);
  auto& cam = camObj.AddComponent<engine::Camera>();
  cam.onDemand = true;
  cam.drawsWorld = false;
  cam.clearColor = engine::Color::Clear();
  // Nearer by the close-up, on a canvas as much shorter: a canvas unit is as many world units as
  // on the workshop canvas, so the copies stand at the same offsets and show bigger.
  const engine::Screen* screen = e.GetSystem<engine::Screen>();
  const float closeUp = CandyCloseUp(screen ? screen->aspect() : 1080.0f / 1920);
  if (const auto* main = mainCameraObject.GetComponent<engine::Camera>())
    cam.orthographicSize = main->orthographicSize / closeUp;

  SceneObject& canvas2 = engine::CreateCanvas(e, "CaptureCanvas", {.camera = &cam});
  auto* canvas2Canvas = canvas2.GetComponent<engine::Canvas>();
  canvas2Canvas->referenceSize = canvas1.referenceSize / closeUp;
  canvas2Canvas->Refresh();
  // The cotton's size comes from the workshop's cotton; its place is set at each capture.
  auto* sourceRect = sourceCotton->GetComponent<engine::RectTransform>();
  engine::RectDef cottonRect =
      engine::layout::Pin({0.5f, 0.5f}, sourceRect ? sourceRect->size() : engine::Vec2{100, 100});
  cottonRect.pivot = sourceRect ? sourceRect->pivot() : engine::Vec2{0.5f, 0.5f};
  engine::SceneObject& cottonCopy = engine::CreateUIObject(e, "Cotton", &canvas2, cottonRect);
  cottonCopy.AddComponent<engine::Image>().raycastTarget = false;
  // The flavour's pattern over it, as on the stick; shown when the capture finds one there.
  engine::Image& pattern =
      engine::CreateUIObject(e, "Pattern", &cottonCopy,
                             engine::layout::Pin({0.5f, 0.5f}, cottonRect.sizeDelta))
          .AddComponent<engine::Image>();
  pattern.raycastTarget = false;
  pattern.SetEnabled(false);
  engine::CreateUIObject(e, "DecorationsHolder", &canvas2, LayoutOf(holder));
  engine::CreateUIObject(
      e, "ToysHolder", &canvas2,
      sourceToys ? LayoutOf(*sourceToys) : engine::layout::Pin({0.5f, 0.5f}, {0, 0}));

  auto& capture = mainCameraObject.AddComponent<CaptureCottonStickImg>();
  capture.camera2 = &cam;
  capture.canvas1 = &canvas1;
  capture.canvas2 = canvas2Canvas;
  capture.RTDecorationHolder = &decorationHolder;
  camObj.SetActive(false);
  canvas2.SetActive(false);
  return capture;
}

}  // namespace game::scenes
