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

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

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
  // A copy made by the copied type's own copy constructor is of that type, so it keeps the
  // type number too (an object copy attaches the copies without going through AddComponent).
  Component(const Component& other)
      : EngineObject(other), enabled_(other.enabled_), typeIndex_(other.typeIndex_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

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
  int typeIndex_ = -1;  // the number of its own (most derived) type; -1 if not known

  template <class T>
  friend T* ComponentCast(Component* c);
  template <class T>
  friend void SetComponentType(Component& c);
};

namespace component_types {
// Room for this many component types; a type beyond it is looked up by a cast every time.
inline constexpr int kCapacity = 512;
int Next();
// The number of component type T, handed out the first time a T is added anywhere.
template <class T>
int IndexOf() {
  static const int index = Next();
  return index;
}
// What is known of each component type as a T: 0 not yet asked; kNot: no T; otherwise odd,
// with the distance from the Component part to the T part in the bits above the lowest two.
// Every thread that asks finds the same answer, so a relaxed store of it is enough.
inline constexpr int64_t kNot = 2;
template <class T>
inline std::atomic<int64_t> answers[kCapacity];
}  // namespace component_types

// Counters for answers cached from the scene tree (layout sizes, which groups let buttons take
// clicks). An answer stamped with the counter's value holds until the counter moves. Changes of
// parents, of the components an object has, and of enabled flags move every counter; the
// classes that own a kind of answer move theirs when their own values change.
namespace tree_stamps {
enum Kind { kLayout, kGroups, kKinds };
inline std::atomic<uint64_t> counters[kKinds] = {1, 1};
inline uint64_t Now(Kind k) {
  return counters[k].load(std::memory_order_relaxed);
}
inline void Move(Kind k) {
  counters[k].fetch_add(1, std::memory_order_relaxed);
}
inline void MoveAll() {
  for (auto& c : counters) c.fetch_add(1, std::memory_order_relaxed);
}
// A stamp a copy does not keep: the copy stands elsewhere in the tree, so it asks afresh.
struct Stamp {
  uint64_t value = 0;
  Stamp() = default;
  Stamp(const Stamp&) {}
  Stamp& operator=(const Stamp&) {
    value = 0;
    return *this;
  }
  bool Holds(Kind k) const { return value == Now(k); }
  void Take(Kind k) { value = Now(k); }
};
}  // namespace tree_stamps

template <class T>
void SetComponentType(Component& c) {
  c.typeIndex_ = component_types::IndexOf<T>();
}

// The component as a T (a class it derives from, or an interface it also implements), or
// nullptr. Answers as dynamic_cast does; the cast runs once per pair of types, after which
// the answer is looked up by the component's type number.
template <class T>
T* ComponentCast(Component* c) {
  static_assert(std::is_polymorphic_v<T> || std::is_base_of_v<T, Component>);
  if (!c) return nullptr;
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else {
    const int type = c->typeIndex_;
    if (type < 0 || type >= component_types::kCapacity) return dynamic_cast<T*>(c);
    std::atomic<int64_t>& slot = component_types::answers<T>[type];
    int64_t answer = slot.load(std::memory_order_relaxed);
    if (answer == 0) {
      T* t = dynamic_cast<T*>(c);
      answer = t ? int64_t(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) * 4 + 1
                 : component_types::kNot;
      slot.store(answer, std::memory_order_relaxed);
      return t;
    }
    if (answer == component_types::kNot) return nullptr;
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (answer >> 2)));
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<std::remove_const_t<T>>(const_cast<Component*>(c));
}

}  // namespace engine
