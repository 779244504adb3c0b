/*
 * Keeps a collider's stored settings and its place in the physics world in step. OnEnable obtains
 * a record from the PhysicsSystem, if the engine has one, and OnDisable or the destructor gives it
 * up. Setters write the field first and then, only while a record exists, report either a new
 * shape, which is rebuilt at the next sync, or a setting that existing fixtures can take over
 * directly.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// A copy gets the settings, never the original's place in the world: it enters the world on
// its own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other),
      shape_(other.shape_),
      layer_(other.layer_),
      isTrigger_(other.isTrigger_),
      offset_(other.offset_),
      friction_(other.friction_),
      bounciness_(other.bounciness_) {}

// After OnDisable record_ is already null, so this acts only on a collider destroyed while still
// registered. A system destroyed first nulls both pointers.
Collider::~Collider() {
  if (record_ && system_) system_->Unregister(*this);
}

void Collider::OnEnable() {
  system_ = engine().GetSystem<PhysicsSystem>();
  if (system_) record_ = system_->Register(*this);
}

void Collider::OnDisable() {
  if (record_ && system_) system_->Unregister(*this);
}

void Collider::SetLayer(int layer) {
  if (layer < 0 || layer >= PhysicsLayers::kMaxLayers)
    Fatal("physics", "layer " + std::to_string(layer) +
                         " is out of range 0..15; use a layer "
                         "from PhysicsLayers::Define");
  if (layer == layer_) return;
  layer_ = layer;
  // record_ is only filled from system_->Register, so testing it is enough to know that system_ is
  // set.
  if (record_) system_->ColliderChanged(*this, false);
}

void Collider::SetLayer(std::string_view name) {
  int layer = PhysicsLayers::NameToLayer(name);
  if (layer < 0)
    Fatal("physics", "no physics layer named '" + std::string(name) +
                         "'; define it with PhysicsLayers::Define first");
  SetLayer(layer);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (record_) system_->ColliderChanged(*this, false);
}

void Collider::SetOffset(Vec2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  friction_ = std::max(0.0f, friction);
  if (record_) system_->ColliderChanged(*this, false);
}

void Collider::SetBounciness(float bounciness) {
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  if (record_) system_->ColliderChanged(*this, false);
}

void Collider::ShapeChanged() {
  if (record_) system_->ColliderChanged(*this, true);
}

void CircleCollider::SetRadius(float radius) {
  radius = std::max(0.0f, radius);
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void BoxCollider::SetSize(Vec2 size) {
  // The sign is dropped before the comparison, so (-2, 1) on a box of (2, 1) returns without a
  // rebuild.
  size = {std::fabs(size.x), std::fabs(size.y)};
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void EdgeCollider::SetPoints(std::vector<Vec2> points, bool closed) {
  points_ = std::move(points);
  closed_ = closed;
  ShapeChanged();
}

}  // namespace engine
