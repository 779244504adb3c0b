// Where the benchmarks' road ends: at the end menu's Home and the way home from it, 1.5 s of
// game time after the home screen is back from the meal, as the road did before the robot's
// last leg to the shelf. Budgets of the road stay budgets of the same frames.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace bench {

class RoadCut {
 public:
  explicit RoadCut(engine::Engine& e) : e_(e), state_(std::make_shared<State>()) {
    e.SubscribeSceneLoaded([s = state_, &e](const std::string& name) {
      if (name == "Gameplay2") s->ate = true;
      if (name == "HomeScene" && s->ate && s->homeAt < 0) s->homeAt = e.time();
    });
  }
  bool Over() const { return state_->homeAt >= 0 && e_.time() - state_->homeAt >= 1.5; }

 private:
  struct State {
    bool ate = false;
    double homeAt = -1;
  };
  engine::Engine& e_;
  std::shared_ptr<State> state_;
};

}  // namespace bench
