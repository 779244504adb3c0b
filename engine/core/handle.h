// Weak handles. Every scene object and component owns a slot in one table; a handle is
// {index, generation}, index 0 is null, and a freed slot bumps its generation, so a stale
// handle reads as null instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;

  constexpr bool IsNull() const { return index == 0; }
  constexpr bool operator==(const Handle&) const = default;
};

class EngineObject;

namespace handles {
// The live object behind a handle, or nullptr for null and stale handles.
EngineObject* Resolve(Handle h);
// Number of live slots (for leak checks in tests).
uint32_t LiveCount();
// Stops the process with a message saying which kind of empty reference was read through:
// one whose object was destroyed, or one never set. Reading through either is a fault.
[[noreturn]] void ReadOfEmpty(Handle h);
}  // namespace handles

// Base of everything a handle can name. Copying an EngineObject gives the copy a fresh slot.
class EngineObject {
 public:
  EngineObject();
  EngineObject(const EngineObject&);
  EngineObject& operator=(const EngineObject&) { return *this; }
  virtual ~EngineObject();

  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

// A typed weak reference. Reads as null once its target is destroyed (at the end of the frame
// in which Destroy was called), never as a dangling pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target)
      : handle_(target ? static_cast<const EngineObject*>(target)->GetHandle() : Handle{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return static_cast<T*>(handles::Resolve(handle_)); }
  // Reading through an empty reference stops with a clear message rather than a wild crash.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  // True once set and never reassigned, even if the target died since.
  bool WasSet() const { return !handle_.IsNull(); }
  Handle GetHandle() const { return handle_; }
  void Reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* Checked() const {
    T* p = Get();
    if (!p) handles::ReadOfEmpty(handle_);
    return p;
  }
  Handle handle_;
};

}  // namespace engine
