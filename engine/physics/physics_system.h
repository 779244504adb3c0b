// The 2D physics world: owns the Box2D world (gravity zero unless set) and the colliders and
// bodies of the scene, and runs the engine's fixed steps of 0.02 s.
//
// Each step, and each query, first pushes into the world the transforms of the objects that
// moved since the last push, and builds the bodies and shapes of colliders that were added or
// changed; after the step, bodies that moved are pulled back into their objects. Bodies and
// shapes are only ever created or destroyed at those points, never during a step.
//
// Pointer events: enabled colliders are raycast targets of the event system, placed in the
// drawing order of the object that carries them, so a press on a collider reaches that
// object's (or a parent's) handlers unless something drawn above takes it. The app joins them:
// events.AddRaycastSource(&physics.raycastSource()), so physics knows nothing of the UI.
//
// Query order: hits are reported top-most first, in drawing order: an object drawn later
// (later in the depth-first sibling order of the scene) comes before one drawn earlier, so a
// child comes before its parent; colliders on one object come in component order.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics_layers.h"

namespace engine {

class RaycastSource;

class Collider;
class Rigidbody;
namespace physics_internal {
struct ColliderRecord;
struct BodyRecord;
}  // namespace physics_internal

struct PhysicsDef {
  Vec2 gravity{0, 0};
  int velocityIterations = 8;
  int positionIterations = 3;
};

class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(PhysicsDef def = {});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void FixedStep(Engine& engine, float step) override;
  // One step of `seconds`, as the engine's fixed step runs it; for tools and tests.
  void Step(float seconds);

  // ---- Queries (all push moved transforms first) --------------------------------------
  // Enabled colliders on the layers of `mask` that overlap the circle, triggers included,
  // top-most first (see the order above). Touching counts as overlapping. The pointers are
  // good until colliders are next added or removed; keep a Ref<Collider> beyond that.
  std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius,
                                          LayerMask mask = LayerMask::All());
  // The first of OverlapCircleAll, or nullptr.
  Collider* OverlapCircle(Vec2 center, float radius, LayerMask mask = LayerMask::All());
  // Enabled colliders containing the point (edges never do), top-most first.
  std::vector<Collider*> OverlapPointAll(Vec2 point, LayerMask mask = LayerMask::All());

  // Pushes moved transforms and pending changes into the world now.
  void SyncTransforms();

  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);

  // Box2D bodies and shapes in the world, after the last push (for tests and leak checks).
  int bodyCount() const;
  int shapeCount() const;

  // Enabled colliders as raycast targets, for the event system. It lives as long as the system.
  RaycastSource& raycastSource();

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  physics_internal::ColliderRecord* Register(Collider& collider);
  void Unregister(Collider& collider);
  physics_internal::BodyRecord* Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  // A setting of the collider changed; `shape` when its size or form did (rebuilt at the next
  // push), otherwise trigger, layer or material (applied at once).
  void ColliderChanged(Collider& collider, bool shape);
  // Type, gravity scale, rotation lock or damping changed.
  void BodySettingsChanged(Rigidbody& body);
  void SetBodyVelocity(Rigidbody& body, Vec2 velocity);
  void SetBodyAwake(Rigidbody& body, bool awake);
  Vec2 BodyVelocity(const Rigidbody& body) const;
  bool BodyAwake(const Rigidbody& body) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
