// Components: the behaviour attached to a scene object.
//
// Life cycle, in the order the engine calls it:
//   Awake      once, when the object is first active in the hierarchy (inside the call that
//              activates it; an object built inactive is not awake until then)
//   OnEnable   each time the component becomes enabled and its object active
//   Start      once, before the component's first Update
//   Update     once per frame while enabled and active
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  once, when destroyed at the end of the frame, if it was ever awake
// An object marked for destruction gets no further Start or Update.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/messages.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class SceneObject;
class CopyMap;
class RoutineScheduler;

class Component : public EngineObject {
 public:
  Component() = default;
  // A copy keeps the fields (and the enabled flag) but not the identity: it belongs to no
  // object until added, and has no routines or pending calls.
  Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The method names this component answers by name (messages, delayed calls, animation
  // events). Override to publish a table; the default answers nothing.
  virtual const MessageTable* Messages() const { return nullptr; }

  // Routines. A routine can only start while the object is active; it is stopped when the
  // component is destroyed or its object deactivated (disabling the component alone does not).
  void StartRoutine(std::string name, Routine routine);
  void StartRoutine(Routine routine) { StartRoutine(std::string(), std::move(routine)); }
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Delayed calls of a published method by name, after `seconds` of game time.
  void Invoke(std::string_view method, double seconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Called on the copy after a subtree copy, so fields that point into the copied subtree
  // can be pointed at the copies. Runs before the copy's Awake.
  virtual void OnCopied(const CopyMap&) {}

  // Convenience lookups on the owning object.
  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class RoutineScheduler;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  SceneObject* owner_ = nullptr;
  Cloner cloner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool live_ = false;          // OnEnable has run and OnDisable has not
  bool pendingStart_ = false;  // queued for Start
  bool destroyed_ = false;     // marked for destruction
  int updateSlot_ = -1;        // index in the engine's update list
  int routineCount_ = 0;
};

}  // namespace engine
