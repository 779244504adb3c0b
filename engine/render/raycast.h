// Raycasts: what lies under the pointer, top-most first in drawing order. The interface lives
// with the drawing order it speaks of, so that lower modules (physics) can offer targets
// without knowing the UI's event system; the app wires them together.
//
// Graphics that take pointer hits are the event system's own targets. Other kinds of target
// (2D colliders) join through a RaycastSource registered with the event system: for each
// query it adds the objects it finds under the pointer, each with its place in the drawing
// order, which it reads from the query (the order of the object that carries the collider),
// so a collider on a UI piece is hit exactly where that piece is drawn and a full-screen
// blocker drawn above it still swallows the tap.
//
//   class ColliderRaycaster : public engine::RaycastSource {
//     void Raycast(const engine::RaycastQuery& q, std::vector<engine::RaycastHit>& out) override {
//       for (Collider* c : CollidersAt(q.worldPosition))      // enabled ones only
//         if (auto order = q.OrderOf(c->gameObject())) out.push_back({c->gameObject(), *order});
//     }
//   };
//   events.AddRaycastSource(&raycaster);   // and RemoveRaycastSource before it goes away
//   events.AddRaycastSource(&physics.raycastSource());   // the app does this for colliders
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/graphic.h"

namespace engine {

class SceneObject;
class Camera;

struct RaycastHit {
  Ref<SceneObject> object;
  DrawOrder order;
};

struct RaycastQuery {
  Vec2 screenPosition;             // pixels from the bottom-left corner
  Vec2 worldPosition;              // through the main camera, depth 0
  const Camera* camera = nullptr;  // the main camera (may be null)
  // The drawing order of an object that the cameras show; nullopt for objects not shown
  // (inactive, or under no camera), which therefore cannot be hit.
  std::function<std::optional<DrawOrder>(const SceneObject&)> OrderOf;
};

class RaycastSource {
 public:
  virtual ~RaycastSource() = default;
  virtual void Raycast(const RaycastQuery& query, std::vector<RaycastHit>& out) = 0;
};

}  // namespace engine
