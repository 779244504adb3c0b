// Input: the primary pointer (mouse and touch as one), touches, and the back key.
//
// Everything arrives through a queue (from SDL in the window, or injected by tests and the
// robot player), which is read once at the start of each frame. A press and a release that
// arrive within one frame are both seen: the release is held over to the next frame, so every
// frame sees at most one change per finger and a quick tap is never lost.
//
// Positions are screen pixels from the bottom-left corner.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

class Input : public EngineSystem {
 public:
  enum class Phase { Began, Moved, Stationary, Ended };
  struct Touch {
    int fingerId = 0;
    Vec2 position;
    Phase phase = Phase::Began;
  };

  // ---- Injection (applied at the start of the next frame) -----------------------------
  void PressPointer(Vec2 screenPx, int finger = 0) {
    queue_.push_back({Kind::Down, screenPx, finger});
  }
  void MovePointer(Vec2 screenPx, int finger = 0) {
    queue_.push_back({Kind::Move, screenPx, finger});
  }
  void ReleasePointer(Vec2 screenPx, int finger = 0) {
    queue_.push_back({Kind::Up, screenPx, finger});
  }
  void PressBack() { queue_.push_back({Kind::Back, {}, 0}); }
  bool HasQueuedInput() const { return !queue_.empty(); }

  // ---- Recording and replay -------------------------------------------------------------
  enum class Kind { Down, Move, Up, Back };
  struct Event {
    Kind kind;
    Vec2 position;
    int finger;
  };
  // Sees every event once, in the frame that first reads it (the trace gets an "input" line
  // for each as well). A recording made here replays exactly by feeding the same events.
  using Observer = std::function<void(uint64_t frame, const Event&)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  // Called at the start of each frame's reading, to inject that frame's events through the
  // calls above.
  using Feeder = std::function<void(Input&, uint64_t frame)>;
  void SetFeeder(Feeder feeder) { feeder_ = std::move(feeder); }
  void Inject(const Event& e) { queue_.push_back(e); }

  // ---- This frame ---------------------------------------------------------------------
  // The primary pointer is the first finger down (or the mouse).
  bool pointerPressed() const { return pressed_; }    // went down this frame
  bool pointerReleased() const { return released_; }  // went up this frame
  bool pointerHeld() const { return held_; }          // down now (also in the frame it went down)
  Vec2 pointerPosition() const { return position_; }
  bool backPressed() const { return backPressed_; }
  const std::vector<Touch>& touches() const { return touches_; }

  // With multi-touch off (the default) only the first finger is tracked; others are ignored
  // until it lifts.
  void SetMultiTouch(bool enabled) { multiTouch_ = enabled; }
  bool multiTouch() const { return multiTouch_; }

  void ProcessInput(Engine&) override;

 private:
  Touch* FindTouch(int finger);
  void ObserveArrivals(uint64_t frame);

  std::deque<Event> queue_;
  size_t observed_ = 0;  // events at the queue's front already seen by the observer
  Observer observer_;
  Feeder feeder_;
  std::vector<Touch> touches_;
  bool pressed_ = false;
  bool released_ = false;
  bool held_ = false;
  bool backPressed_ = false;
  bool multiTouch_ = false;
  int primaryFinger_ = -1;
  Vec2 position_;
};

}  // namespace engine
