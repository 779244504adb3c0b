/*
 * Holds a body's settings and passes them to the physics system while the body is registered
 * there. A non-null record_ marks that time: velocity and wakefulness are then read from the
 * world, otherwise from the fields. Setters write the field first and then tell the system, so a
 * setting made at any time is there when OnEnable registers the body.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"

namespace engine {

// A copy keeps the settings and the velocity, and enters the world on its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      type_(other.type_),
      velocity_(other.velocity()),
      gravityScale_(other.gravityScale_),
      fixedRotation_(other.fixedRotation_),
      linearDamping_(other.linearDamping_),
      awake_(other.IsAwake()) {}

Rigidbody::~Rigidbody() {
  if (record_ && system_) system_->Unregister(*this);
}

void Rigidbody::OnEnable() {
  system_ = engine().GetSystem<PhysicsSystem>();
  if (system_) record_ = system_->Register(*this);
}

void Rigidbody::OnDisable() {
  // Without a physics system OnEnable registered nothing, so the fields already hold the state.
  if (!record_ || !system_) return;
  // Keep what the world knew, so enabling the body again carries on from there.
  velocity_ = velocity();
  awake_ = IsAwake();
  // Must come after both reads above, which go through the record.
  system_->Unregister(*this);
}

void Rigidbody::SetType(Type type) {
  if (type == type_) return;
  type_ = type;
  if (record_) system_->BodySettingsChanged(*this);
}

Vec2 Rigidbody::velocity() const {
  return record_ ? system_->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(Vec2 velocity) {
  velocity_ = velocity;
  // A zero velocity leaves awake_ as it was.
  if (velocity.LengthSquared() > 0) awake_ = true;
  if (record_) system_->SetBodyVelocity(*this, velocity);
}

void Rigidbody::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (record_) system_->BodySettingsChanged(*this);
}

void Rigidbody::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (record_) system_->BodySettingsChanged(*this);
}

void Rigidbody::SetLinearDamping(float damping) {
  // Negative damping is stored as 0, so -0.5 becomes 0.
  linearDamping_ = std::max(0.0f, damping);
  if (record_) system_->BodySettingsChanged(*this);
}

void Rigidbody::Sleep() {
  awake_ = false;
  // WakeUp does not bring this velocity back.
  velocity_ = {};
  if (record_) system_->SetBodyAwake(*this, false);
}

void Rigidbody::WakeUp() {
  awake_ = true;
  if (record_) system_->SetBodyAwake(*this, true);
}

bool Rigidbody::IsAwake() const {
  return record_ ? system_->BodyAwake(*this) : awake_;
}

}  // namespace engine
