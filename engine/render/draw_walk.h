// The walk over what a camera shows, in drawing order. The renderer draws along it and the
// event system ray-casts along it, so what is drawn on top is what takes the pointer.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/graphic.h"

namespace engine {

struct WalkState {
  float alpha = 1;        // product of the groups' opacity above (and on) the object
  bool takesHits = true;  // no group above blocks raycasts off
  DrawOrder order;
  DrawLayer* layer = nullptr;  // the canvas the object is on, or nullptr (world)
  std::optional<Rect> clip;    // world rectangle the object is clipped to by clippers above
};

using WalkVisitor = std::function<void(SceneObject&, const WalkState&)>;

// Enabled cameras that draw to the screen every frame (not on demand, no target), lowest depth
// first.
std::vector<Camera*> ScreenCameras(Engine& engine);

// Visits every active object that `camera` shows, in drawing order: its world objects (if it
// draws the world), then its canvases by their order. Lays each canvas out first.
// `cameraOrder` becomes DrawOrder::camera of every visit.
void WalkCamera(Engine& engine, const Camera& camera, int cameraOrder, const WalkVisitor& visit);

}  // namespace engine
