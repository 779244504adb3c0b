// The event system: turns the primary pointer into pointer events on scene objects.
//
// It runs in ProcessInput, after Input (add it after Input). Each frame it lays out the
// canvases, ray-casts the pointer position when the pointer is down or changed, and delivers
// the events described in engine/ui/pointer_events.h. The target of a press is the top-most
// raycast target under the pointer in drawing order: graphics that take pointer hits (not in a
// subtree whose group blocks no raycasts, not refused by a HitFilter) and what the registered
// raycast sources (2D colliders) report.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/raycast.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class EventSystem : public EngineSystem {
 public:
  // Screen pixels a press must move before it becomes a drag.
  float dragThreshold = 10;

  void ProcessInput(Engine& engine) override;
  void SceneLoaded(Engine& engine) override;

  void AddRaycastSource(RaycastSource* source);
  void RemoveRaycastSource(RaycastSource* source);

  // Everything under a screen position, top-most first.
  std::vector<RaycastHit> RaycastAll(Engine& engine, Vec2 screenPosition);
  // The top-most target, or null.
  SceneObject* RaycastTop(Engine& engine, Vec2 screenPosition);
  // The same for many positions at once, in one walk over the scene: a sweep over the whole
  // screen asks for thousands, and the walk is most of what a single one costs.
  std::vector<std::vector<RaycastHit>> RaycastAll(Engine& engine, std::span<const Vec2> screen);
  std::vector<SceneObject*> RaycastTop(Engine& engine, std::span<const Vec2> screen);

  // The press under way.
  SceneObject* pressedObject() const { return press_.pressed.Get(); }
  bool dragging() const { return press_.dragging; }
  bool pointerDown() const { return press_.active; }

 private:
  struct Press {
    bool active = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<SceneObject> pressed;  // took the down (or the click handler found instead)
    Ref<SceneObject> clickTarget;
    Ref<SceneObject> dragTarget;  // will take the drag
    Vec2 pressPosition;
    Vec2 lastPosition;
    Vec2 lastWorld;
    std::vector<Ref<SceneObject>> hovered;  // the object under the finger and its parents
  };
  PointerEvent MakeEvent(Engine& engine, Vec2 position, SceneObject* current) const;
  void UpdateHover(Engine& engine, SceneObject* current, const PointerEvent& e);
  void Release(Engine& engine, Vec2 position);

  std::vector<RaycastSource*> sources_;
  Press press_;
};

}  // namespace engine
