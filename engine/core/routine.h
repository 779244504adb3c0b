// Routines: C++20 coroutines owned by a component and advanced by the engine between frames.
//
//   Routine Curtain::LoadScene(std::string levelName) {   // parameters by value: the frame
//     co_await Seconds(1.2f);                               // outlives the caller's arguments
//     ...
//   }
//   StartRoutine("LoadScene", LoadScene(name));
//
// Starting one runs it at once up to its first wait. `Seconds(t)` resumes on the first frame
// whose game time is t seconds past the wait; `NextFrame()` on the next frame's routine pass;
// `EndOfFrame()` after this frame's rendering. A routine may `co_await` another Routine, which
// runs inline as a child. Routines end when stopped, when their component is destroyed or its
// object deactivated; a stopped routine never reaches its last line, so put cleanup in a
// ScopeGuard.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace engine {

class RoutineScheduler;

// The engine's record of one started routine.
struct RoutineState {
  enum class Wait : uint8_t { None, Seconds, NextFrame, EndOfFrame };
  RoutineScheduler* scheduler = nullptr;
  std::coroutine_handle<> root;  // owned: destroying it ends the whole routine
  std::coroutine_handle<> leaf;  // the innermost coroutine, resumed when the wait is over
  Wait wait = Wait::None;
  double resumeAt = 0;  // game time, for Seconds
  uint64_t mark = 0;    // frame or end-of-frame pass in which the wait began
  Handle owner;         // the component
  std::string name;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

class [[nodiscard("a Routine does nothing until it is started with StartRoutine")]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation) {
          if (p.state) p.state->leaf = p.continuation;
          return p.continuation;
        }
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine && o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // Hands the coroutine frame to the scheduler.
  Handle Release() {
    return std::exchange(h_, {});
  }
  bool IsValid() const {
    return static_cast<bool>(h_);
  }

  // Awaiting a Routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept {
    return !h_ || h_.done();
  }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = h_;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

namespace detail {
void BeginWait(RoutineState* state, std::coroutine_handle<> leaf, RoutineState::Wait kind,
               double seconds);

struct WaitAwaiter {
  RoutineState::Wait kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { BeginWait(h.promise().state, h, kind, seconds); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame at which t seconds of game time have passed.
inline detail::WaitAwaiter Seconds(double t) {
  return {RoutineState::Wait::Seconds, t};
}
// Resumes in the next frame's routine pass.
inline detail::WaitAwaiter NextFrame() {
  return {RoutineState::Wait::NextFrame, 0};
}
// Resumes after this frame has been rendered.
inline detail::WaitAwaiter EndOfFrame() {
  return {RoutineState::Wait::EndOfFrame, 0};
}

// Runs a function when the scope ends, also when a routine is stopped while it waits.
template <class F>
class ScopeGuard {
 public:
  explicit ScopeGuard(F f) : f_(std::move(f)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() {
    if (armed_) f_();
  }
  void Dismiss() { armed_ = false; }

 private:
  F f_;
  bool armed_ = true;
};

}  // namespace engine
