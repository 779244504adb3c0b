#include "engine/platform/input.h"

#include <algorithm>

#include "engine/core/trace.h"

namespace engine {

Input::Touch* Input::FindTouch(int finger) {
  for (auto& t : touches_)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

void Input::ObserveArrivals(uint64_t frame) {
  static constexpr const char* kNames[] = {"down", "move", "up", "back"};
  for (size_t i = observed_; i < queue_.size(); ++i) {
    const Event& e = queue_[i];
    if (Trace::enabled())
      Trace::Emit("input", {{"kind", kNames[static_cast<int>(e.kind)]},
                            {"x", e.position.x},
                            {"y", e.position.y},
                            {"finger", e.finger}});
    if (observer_) observer_(frame, e);
  }
  observed_ = queue_.size();
}

void Input::ProcessInput(Engine& engine) {
  if (feeder_) feeder_(*this, engine.frameCount());
  ObserveArrivals(engine.frameCount());
  pressed_ = false;
  released_ = false;
  backPressed_ = false;
  // Touches that ended last frame are gone; the rest are stationary until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Phase::Ended; });
  for (auto& t : touches_) t.phase = Phase::Stationary;

  std::vector<int> changed;  // fingers that went down or up this frame
  while (!queue_.empty()) {
    const Event e = queue_.front();
    if (e.kind == Kind::Back) {
      if (backPressed_) break;  // a second press waits for the next frame
      backPressed_ = true;
      queue_.pop_front();
      continue;
    }
    const bool seen = std::find(changed.begin(), changed.end(), e.finger) != changed.end();
    if (e.kind != Kind::Move && seen) break;  // one change per finger and frame

    Touch* t = FindTouch(e.finger);
    switch (e.kind) {
      case Kind::Down: {
        if (t) break;  // already down: a repeated press is noise
        const bool tracked = multiTouch_ || touches_.empty();
        if (!tracked) break;
        touches_.push_back({e.finger, e.position, Phase::Began});
        changed.push_back(e.finger);
        if (primaryFinger_ < 0) {
          primaryFinger_ = e.finger;
          pressed_ = true;
          held_ = true;
          position_ = e.position;
        }
        break;
      }
      case Kind::Move:
        if (t) {
          t->position = e.position;
          if (t->phase == Phase::Stationary) t->phase = Phase::Moved;
        }
        if (e.finger == primaryFinger_ || primaryFinger_ < 0) position_ = e.position;
        break;
      case Kind::Up:
        if (!t) break;
        t->position = e.position;
        t->phase = Phase::Ended;
        changed.push_back(e.finger);
        if (e.finger == primaryFinger_) {
          primaryFinger_ = -1;
          released_ = true;
          held_ = false;
          position_ = e.position;
        }
        break;
      case Kind::Back:
        break;
    }
    queue_.pop_front();
  }
  observed_ = queue_.size();  // what is left waits for the next frame, already seen
}

}  // namespace engine
