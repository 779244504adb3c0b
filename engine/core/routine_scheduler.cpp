/*
 * Runs component-owned coroutines and delayed calls from passes over two lists. Start resumes a
 * routine at once; each wait it reaches is recorded by BeginWait, and ResumeDue or
 * ResumeEndOfFrame later continues it through ResumeOne. Kill ends a routine but leaves its entry
 * in place, so loops by index stay valid until Compact sweeps the list. Delayed calls live apart
 * in invokes_ and reach their methods through the message tables.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Waits compare game times that were summed from frame steps; a hair of slack keeps a
// 0.05 s wait at 60 frames per second from slipping to a fourth frame on rounding.
constexpr double kTimeSlack = 1e-6;

namespace detail {
void BeginWait(RoutineState* state, std::coroutine_handle<> leaf, RoutineState::Wait kind,
               double seconds) {
  if (!state || !state->scheduler)
    Fatal("routine",
          "a routine awaited a wait without being started; start it with "
          "Component::StartRoutine(name, Routine) instead of calling it directly");
  state->scheduler->BeginWait(*state, leaf, kind, seconds);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : routines_)
    if (r->root) {
      // Cleared before destroy, so a scope guard that calls back finds this routine already ended.
      auto root = r->root;
      r->root = {};
      root.destroy();
    }
}

void RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
  if (!routine.IsValid()) return;
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().isDestroyed()) {
    Log("routine",
        "'" + name + "' not started: object '" + owner.gameObject().name() + "' is inactive");
    return;  // the Routine's destructor frees the frame
  }
  // From here the scheduler owns the frame, and the Routine's destructor no longer frees it.
  auto handle = routine.Release();
  auto state = std::make_unique<RoutineState>();
  state->scheduler = this;
  state->root = handle;
  state->leaf = handle;
  state->owner = owner.GetHandle();
  state->name = std::move(name);
  // Must be set before the first resume, because a wait finds the scheduler through the promise.
  handle.promise().state = state.get();
  RoutineState& s = *state;
  routines_.push_back(std::move(state));
  // Counted before ResumeOne, since a routine that finishes without waiting is killed there and
  // lowers the count again.
  ++owner.routineCount_;
  ResumeOne(s);
}

void RoutineScheduler::BeginWait(RoutineState& state, std::coroutine_handle<> leaf,
                                 RoutineState::Wait kind, double seconds) {
  // The innermost coroutine is what resumes, so a waiting child continues directly and its parent
  // stays suspended.
  state.leaf = leaf;
  state.wait = kind;
  switch (kind) {
    case RoutineState::Wait::Seconds:
      state.resumeAt = engine_.time() + seconds;
      break;
    case RoutineState::Wait::NextFrame:
      state.mark = engine_.frameCount();
      break;
    case RoutineState::Wait::EndOfFrame:
      // A wait begun before pass 7 is marked 6 and resumes in pass 7; one begun during pass 7 is
      // marked 7 and holds until pass 8.
      state.mark = endOfFramePass_;
      break;
    case RoutineState::Wait::None:
      break;
  }
}

void RoutineScheduler::ResumeOne(RoutineState& s) {
  // Reset before resuming, because the coroutine may record its next wait before resume() returns.
  s.wait = RoutineState::Wait::None;
  s.running = true;
  s.leaf.resume();
  s.running = false;
  // A stop requested while the routine ran takes effect here, once it has suspended.
  if (s.done || s.stopped) Kill(s);
}

void RoutineScheduler::Kill(RoutineState& s) {
  if (!s.root) return;
  // Destroying the frame runs the routine's scope guards, which may call back into us.
  auto root = s.root;
  s.root = {};
  s.leaf = {};
  s.stopped = true;
  // The owner may already be gone, in which case there is no count to lower.
  if (auto* owner = static_cast<Component*>(handles::Resolve(s.owner))) --owner->routineCount_;
  needsCompact_ = true;
  root.destroy();
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name, bool all) {
  if (owner.routineCount_ == 0) return;
  Handle h = owner.GetHandle();
  // Indexed, with the size read each time, because Kill can run a scope guard that starts a
  // routine and grows the list.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& s = *routines_[i];
    if (s.owner != h || !s.root || s.stopped) continue;
    if (!all && s.name != name) continue;
    if (s.running) {
      // A coroutine frame may be destroyed only while suspended, so a routine that stops itself is
      // just marked.
      s.stopped = true;  // ends when it next suspends
    } else {
      Kill(s);
    }
  }
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
  if (owner.routineCount_ == 0) return false;
  Handle h = owner.GetHandle();
  for (auto& s : routines_)
    if (s->owner == h && s->root && !s->stopped && s->name == name) return true;
  return false;
}

void RoutineScheduler::ResumeDue() {
  const double now = engine_.time() + kTimeSlack;
  const uint64_t frame = engine_.frameCount();
  const size_t count = routines_.size();  // routines started during this pass wait a frame
  for (size_t i = 0; i < count; ++i) {
    RoutineState& s = *routines_[i];
    if (!s.root || s.stopped) continue;
    bool due = (s.wait == RoutineState::Wait::Seconds && now >= s.resumeAt) ||
               (s.wait == RoutineState::Wait::NextFrame && frame > s.mark);
    if (due) ResumeOne(s);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Raised before the loop, so waits begun during this pass carry its number and are not resumed
  // twice.
  const uint64_t pass = ++endOfFramePass_;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineState& s = *routines_[i];
    if (!s.root || s.stopped) continue;
    if (s.wait == RoutineState::Wait::EndOfFrame && s.mark < pass) ResumeOne(s);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& s) { return !s->root; });
}

void RoutineScheduler::Invoke(Component& owner, std::string_view method, double dueTime) {
  // Holds the owner weakly and copies the name, so neither has to outlive this call. The running
  // number settles ties between equal due times.
  invokes_.push_back({Ref<Component>(&owner), std::string(method), dueTime, invokeOrder_++});
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view method, bool all) {
  // Only marks the entries; RunInvokes removes them.
  for (auto& inv : invokes_)
    if (inv.owner.Get() == &owner && (all || inv.method == method)) inv.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view method) const {
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.owner.Get() == &owner && inv.method == method) return true;
  return false;
}

void RoutineScheduler::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = engine_.time() + kTimeSlack;
  // Due calls run in the order they fall due; calls they schedule wait for a later frame.
  std::vector<Invocation> due;
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.dueTime <= now) {
      // Copied before being marked, so methods can schedule new calls without disturbing the list
      // being run.
      due.push_back(inv);
      inv.cancelled = true;
    }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.owner; });
  // Due times 2.0, 1.5, 1.5 with orders 0, 1, 2 run as 1, 2, 0.
  std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
    return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
  });
  for (auto& inv : due) {
    Component* c = inv.owner.Get();
    // An earlier call in this same pass may have destroyed the owner.
    if (!c || c->gameObject().isDestroyed()) continue;
    const MessageTable* table = c->Messages();
    // Sent with an empty argument, so a method that needs an int or a string is reported too.
    if (!table || table->Call(*c, inv.method, {}) != MessageTable::Result::Delivered)
      Log("invoke", "'" + inv.method + "' is not a method published by a component of '" +
                        c->gameObject().name() + "'");
  }
}

}  // namespace engine
