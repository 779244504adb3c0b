// 2D colliders: circle, box and edge (an open or closed polyline), sized in the local units of
// their object, so a collider on a UI piece follows its canvas scale.
//
// A collider belongs to the Rigidbody on its own object; without one it is static and follows
// its object wherever the object is moved. The component's enabled flag (and its object's
// active flag) take it in and out of the world; a collider that is removed or destroyed leaves
// the world at once for queries and steps, even before the end of the frame.
//
// Without a PhysicsSystem in the engine colliders are inert.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_layers.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
namespace physics_internal {
struct ColliderRecord;
}

class Collider : public Component {
 public:
  enum class Shape { Circle, Box, Edge };

  Collider(const Collider& other);
  ~Collider() override;

  Shape shape() const { return shape_; }

  // Layer index, 0..15. Default: PhysicsLayers::kDefault.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // By name; an unknown name asserts.
  void SetLayer(std::string_view name);

  // A trigger takes part in queries and pointer hits but never in contacts. Default: false.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // Offset of the shape's centre from the object's origin, in local units. Default: (0, 0).
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  // Contact material. Defaults: no friction, no bounce, so a driven body slides along walls.
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  // Size or form changed: the shape is rebuilt before the next step or query.
  void ShapeChanged();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  Shape shape_;
  int layer_ = PhysicsLayers::kDefault;
  bool isTrigger_ = false;
  Vec2 offset_{};
  float friction_ = 0.0f;
  float bounciness_ = 0.0f;
  PhysicsSystem* system_ = nullptr;
  physics_internal::ColliderRecord* record_ = nullptr;
};

class CircleCollider : public Collider {
 public:
  CircleCollider() : Collider(Shape::Circle) {}
  CircleCollider(const CircleCollider&) = default;

  // In local units; a non-uniform scale takes the larger axis. Default: 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  BoxCollider(const BoxCollider&) = default;

  // Full width and height in local units, centred on the offset. Default: (1, 1).
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 private:
  Vec2 size_{1, 1};
};

// A polyline that collides on both sides. Closed, the last point joins the first and the
// outline is smooth all round (no snagging on its corners); open, its two ends are round caps.
// An edge has no inside: a circle lying wholly within a closed outline does not overlap it.
class EdgeCollider : public Collider {
 public:
  EdgeCollider() : Collider(Shape::Edge) {}
  EdgeCollider(const EdgeCollider&) = default;

  // In local units, relative to the offset. At least two points (three when closed);
  // points closer together than the physics' tolerance (0.005 world units) are merged.
  const std::vector<Vec2>& points() const { return points_; }
  bool closed() const { return closed_; }
  void SetPoints(std::vector<Vec2> points, bool closed);

 private:
  std::vector<Vec2> points_;
  bool closed_ = false;
};

}  // namespace engine
