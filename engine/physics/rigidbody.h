// A 2D body: dynamic (moved by the physics step, stopped by solid colliders) or kinematic
// (moved only by its velocity or its transform, never pushed). The colliders on the same object
// move with it. Settings made before the body enters the world are kept and applied then.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSystem;
namespace physics_internal {
struct BodyRecord;
}

class Rigidbody : public Component {
 public:
  enum class Type { Dynamic, Kinematic };

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // Default: Dynamic.
  Type type() const { return type_; }
  void SetType(Type type);
  bool isKinematic() const { return type_ == Type::Kinematic; }
  void SetKinematic(bool kinematic) { SetType(kinematic ? Type::Kinematic : Type::Dynamic); }

  // World units per second. Setting a non-zero velocity wakes the body.
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);

  // Multiplies the world's gravity (zero unless changed). Default: 1.
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);

  // A body that does not turn when it hits something. Default: false.
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);

  // Slows the body down by this fraction per second. Default: 0.
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);

  // A sleeping body is not simulated (and loses its velocity) until woken by a velocity,
  // a contact or WakeUp. Default: awake.
  void Sleep();
  void WakeUp();
  bool IsAwake() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  Type type_ = Type::Dynamic;
  Vec2 velocity_{};
  float gravityScale_ = 1.0f;
  bool fixedRotation_ = false;
  float linearDamping_ = 0.0f;
  bool awake_ = true;
  PhysicsSystem* system_ = nullptr;
  physics_internal::BodyRecord* record_ = nullptr;
};

}  // namespace engine
