/*
 * Fits a canvas to its camera: the object is centred on the camera and scaled so that the
 * reference height fills the view, and the aspect ratio sets the width. Refresh picks the camera,
 * or default values when there is none, and Place does the work for both.
 */
#include "engine/ui/canvas.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Camera* Canvas::ViewCamera() const {
  if (Camera* c = camera.Get()) return c;
  return Camera::Main();
}

float Canvas::canvasScale() const {
  return gameObject().lossyScale().y;
}

Vec2 Canvas::size() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->size() : referenceSize;
}

namespace {
// Goes from the top down, so a parent's rect is synced before those of its children.
void SyncBelow(SceneObject& o) {
  for (size_t i = 0; i < o.childCount(); ++i) {
    SceneObject& c = *o.child(i);
    if (auto* rt = c.GetComponent<RectTransform>()) rt->Sync();
    SyncBelow(c);
  }
}

// For a view 10 units high and a reference height of 1920, the scale is 10 / 1920; at 9:16 the
// width is 1920 * 0.5625 = 1080. The parent's scale is divided out, so under a parent scaled by 2
// the local scale is halved and the world size stays the same.
void Place(Canvas& canvas, Vec2 at, float worldHeight, float aspect) {
  SceneObject& o = canvas.gameObject();
  float scale = worldHeight / canvas.referenceSize.y;
  if (SceneObject* p = o.parent()) {
    Vec2 ps = p->lossyScale();
    o.SetLocalScale({ps.x != 0 ? scale / ps.x : scale, ps.y != 0 ? scale / ps.y : scale});
  } else {
    o.SetLocalScale(scale);
  }
  o.SetRotation(0);
  o.SetPosition(at);
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) rt = &o.AddComponent<RectTransform>(RectDef{});
  rt->SetSizeDelta({canvas.referenceSize.y * aspect, canvas.referenceSize.y});
  SyncBelow(o);
}
}  // namespace

void Canvas::PrepareLayer(const Camera& cam) {
  Place(*this, cam.gameObject().position(), cam.orthographicSize * 2, cam.aspect());
}

void Canvas::Refresh() {
  if (Camera* c = ViewCamera()) {
    PrepareLayer(*c);
    return;
  }
  // No camera yet: stand where the default main camera would.
  Screen* s = engine().GetSystem<Screen>();
  Place(*this, {0, 0}, 10, s ? s->aspect() : 1080.0f / 1920.0f);
}

SceneObject& CreateCanvas(Engine& engine, std::string name, const CanvasDef& def) {
  SceneObject& o = CreateUIObject(engine, std::move(name), nullptr,
                                  RectDef{.anchorMin = {0, 0}, .anchorMax = {0, 0}});
  auto& c = o.AddComponentWith<Canvas>([&](Canvas& cv) {
    cv.sortOrder = def.sortOrder;
    cv.camera = def.camera;
  });
  c.Refresh();
  return o;
}

Canvas* CanvasOf(const SceneObject& object) {
  return object.GetComponentInParent<Canvas>();
}

}  // namespace engine
