// The rules of the game that hold on every frame whatever the input, as the monkey checks them
// before each frame:
//   - within one workshop visit the phase only grows, except from 11 back to 10;
//   - the click blocker is never on for more than 5 s of game time outside a scene load;
//   - exactly one of each long-lived service (curtain, click blocker, sounds, back key);
//   - the objects the controllers look up by name are in the scene;
//   - every open audio voice belongs to a live source (none leaked).
// A weak reference read after its object was destroyed stops the process by itself, with a
// message saying so (engine/core/handle.h).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/engine.h"

namespace game::robot {

class GameRules {
 public:
  // The rules on the scene as it is now; "" when all hold, else the first one broken. Called
  // once a frame: the blocker's time and the phase are remembered from one call to the next.
  std::string Check(engine::Engine& e);

  // The workshop phase of the visit under way; 0 outside the workshop.
  int phase() const;
  const std::set<std::string>& scenesSeen() const { return scenesSeen_; }
  const std::set<int>& phasesSeen() const { return phasesSeen_; }

 private:
  // The services first, in the order of the counts kept for them.
  enum class Role : uint8_t { Curtain, Blocker, Sounds, BackKey, Source, Workshop, Other };
  Role RoleOf(const engine::Component& c);

  engine::Handle gameplay_;  // the workshop controller of this visit
  int lastPhase_ = 0;
  double blockedSince_ = -1;
  std::string lastScene_;
  int sceneFrames_ = 0;  // frames since the scene changed
  bool servicesSeen_[4] = {};
  std::set<std::string> scenesSeen_;
  std::set<int> phasesSeen_;
  std::unordered_map<const std::type_info*, Role> roles_;
};

}  // namespace game::robot
