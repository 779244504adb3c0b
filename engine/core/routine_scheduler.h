// The engine's list of running routines and delayed calls, resumed in the order they started.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Engine;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();

  // Takes the routine and runs it at once up to its first wait.
  void Start(Component& owner, std::string name, Routine routine);
  // Stops the owner's routines with this name (all of them with an empty name and all=true).
  void Stop(const Component& owner, std::string_view name, bool all);
  bool IsRunning(const Component& owner, std::string_view name) const;

  void Invoke(Component& owner, std::string_view method, double dueTime);
  void CancelInvoke(const Component& owner, std::string_view method, bool all);
  bool IsInvoking(const Component& owner, std::string_view method) const;

  // Frame passes.
  void ResumeDue();   // Seconds and NextFrame waits that are over
  void RunInvokes();  // delayed calls that are due
  void ResumeEndOfFrame();

  // Called by the awaiters.
  void BeginWait(RoutineState& state, std::coroutine_handle<> leaf, RoutineState::Wait kind,
                 double seconds);

  // The owners of the routines still running and of the delayed calls still due.
  template <class F>
  void ForEachPendingOwner(F&& f) const {
    for (auto& r : routines_)
      if (r->root && !r->stopped && !r->done) f(r->owner);
    for (auto& i : invokes_)
      if (!i.cancelled) f(i.owner.GetHandle());
  }
  // Routines still running (stopped ones are swept out on the next pass).
  size_t routineCount() const {
    size_t n = 0;
    for (auto& r : routines_) n += r->root ? 1 : 0;
    return n;
  }

 private:
  struct Invocation {
    Ref<Component> owner;
    std::string method;
    double dueTime;
    uint64_t order;
    bool cancelled = false;
  };
  void ResumeOne(RoutineState& state);
  void Kill(RoutineState& state);
  void Compact();

  Engine& engine_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<Invocation> invokes_;
  uint64_t invokeOrder_ = 0;
  uint64_t endOfFramePass_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
