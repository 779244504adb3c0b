// Canvases: the roots of the UI, standing in front of the camera that draws them.
//
// A canvas is 1920 canvas units tall (its reference height) and as wide as the camera's view
// makes it (1080 on a 9:16 screen, about 823 on 9:21, 1440 on 3:4): it scales with the screen
// height. The canvas object's scale turns canvas units into world units (10 / 1920 for the main
// camera), so the local positions of its children are canvas units, and a 2D collider on a UI
// piece is sized in canvas units too, following the canvas scale.
//
// Canvases of one camera are drawn in their sortOrder (then hierarchy order), above that
// camera's world objects. A canvas without a camera is drawn by the main camera.
//
//   auto& canvasObj = engine::CreateCanvas(engine, "Canvas");      // main camera, order 0
//   auto& play = engine::CreateUIObject(engine, "Play", &canvasObj, engine::layout::Pin(
//       {0.5f, 0.5f}, {400, 400}));
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/camera.h"
#include "engine/render/graphic.h"

namespace engine {

class Canvas : public Component, public DrawLayer {
 public:
  Vec2 referenceSize{1080, 1920};  // only the height decides the scale
  int sortOrder = 0;
  Ref<Camera> camera;  // null: the main camera

  // The camera that shows it now (its own, else the main camera), or nullptr.
  Camera* ViewCamera() const;
  // World units per canvas unit.
  float canvasScale() const;
  // Size in canvas units.
  Vec2 size() const;

  // Stands the canvas in front of its camera and sizes it. The renderer and the event system
  // do it every time they walk the scene; call it after changing the camera or the screen.
  void Refresh();

  Camera* layerCamera() const override { return camera.Get(); }
  int layerOrder() const override { return sortOrder; }
  void PrepareLayer(const Camera& cam) override;

 protected:
  void Awake() override { Refresh(); }
};

struct CanvasDef {
  int sortOrder = 0;
  Camera* camera = nullptr;
};

// A root object with a rect layout and a canvas.
SceneObject& CreateCanvas(Engine& engine, std::string name, const CanvasDef& def = {});

// The canvas a scene object is drawn on, or nullptr.
Canvas* CanvasOf(const SceneObject& object);

}  // namespace engine
