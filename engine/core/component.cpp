/*
 * Carries a component's enabled state to the engine and hands its routines and delayed calls to
 * the engine's scheduler. SetEnabled keeps live_ in step with the engine's registration and with
 * OnEnable and OnDisable. The routine and delayed-call methods do nothing, or answer false, while
 * the component has no owner.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace component_types {
namespace {
constinit std::atomic<int> next{0};
}
// Callers need only distinct numbers, not an ordering of other memory, so relaxed is enough.
int Next() {
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace component_types

// Walks over an object's components see a removed one until it is gone; what they found
// must be asked again then.
Component::~Component() {
  tree_stamps::MoveAll();
}

Engine& Component::engine() const {
  return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  tree_stamps::MoveAll();
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
  Engine& e = owner_->engine();
  if (enabled) {
    if (!live_) {
      // Set before the callback runs, so a SetEnabled call made inside OnEnable sees the component
      // as live and can take it down again.
      live_ = true;
      e.RegisterLive(*this);
      OnEnable();
    }
  } else if (live_) {
    live_ = false;
    e.UnregisterLive(*this);
    OnDisable();
  }
}

void Component::StartRoutine(std::string name, Routine routine) {
  if (!owner_) return;
  engine().scheduler().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
  if (owner_) engine().scheduler().Stop(*this, name, false);
}

void Component::StopAllRoutines() {
  if (owner_) engine().scheduler().Stop(*this, {}, true);
}

bool Component::IsRoutineRunning(std::string_view name) const {
  return owner_ && engine().scheduler().IsRunning(*this, name);
}

void Component::Invoke(std::string_view method, double seconds) {
  // The scheduler is given a due time, not a delay: at game time 10, 2.5 seconds gives 12.5.
  if (owner_) engine().scheduler().Invoke(*this, method, engine().time() + seconds);
}

void Component::CancelInvoke(std::string_view method) {
  if (owner_) engine().scheduler().CancelInvoke(*this, method, false);
}

void Component::CancelInvoke() {
  if (owner_) engine().scheduler().CancelInvoke(*this, {}, true);
}

bool Component::IsInvoking(std::string_view method) const {
  return owner_ && engine().scheduler().IsInvoking(*this, method);
}

}  // namespace engine
