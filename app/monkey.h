// The monkey: random input as a child gives it (taps, quick double taps, long presses, drags of
// every length, drags off the screen, several fingers at once, back keys, taps while the
// curtain moves), through the input queue only, over every scene. Before each frame it checks
// the game's rules and stops at the first one broken, naming it:
//   - within one workshop visit the phase only grows, except from 11 back to 10;
//   - the click blocker is never on for more than 5 s of game time outside a scene load;
//   - exactly one of each long-lived service (curtain, click blocker, sounds, back key);
//   - the objects the controllers look up by name are in the scene;
//   - every open audio voice belongs to a live source (none leaked).
// A weak reference read after its object was destroyed stops the process by itself, with a
// message saying so (engine/core/handle.h).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game::robot {
class Robot;
}

namespace app {

struct MonkeyDef {
  int64_t events = 1000;  // input events to send
  uint64_t seed = 1;
};

class Monkey : public engine::EngineSystem {
 public:
  explicit Monkey(MonkeyDef def);
  ~Monkey() override;

  bool done() const { return done_; }
  bool failed() const { return !failure_.empty(); }
  // "monkey: invariant broken at frame ...: ..." once a rule is broken.
  const std::string& failure() const { return failure_; }
  // One line: events sent, frames, the scenes and workshop phases reached.
  std::string Summary() const;
  int64_t sent() const { return sent_; }
  // The game asked to quit (the back key on the home screen); the monkey plays on.
  void NoteQuit() { ++quits_; }

  void ProcessInput(engine::Engine& e) override;

  // The rules alone, on the scene as it is now; "" when all hold. Also for tests.
  std::string CheckRules(engine::Engine& e);

 private:
  struct Step {
    enum class Kind { Press, Move, Release, Back, Wait } kind;
    engine::Vec2 at;
    int finger = 0;
    int frames = 0;  // Wait: frames to wait
  };
  // The services first, in the order of the counts kept for them.
  enum class Role : uint8_t { Curtain, Blocker, Sounds, BackKey, Source, Workshop, Other };
  Role RoleOf(const engine::Component& c);

  void Plan(engine::Engine& e);
  void Feed(engine::Engine& e);
  engine::Vec2 RandomPoint();
  engine::Vec2 Near(engine::Vec2 p, float spread);
  bool PickTarget(engine::Engine& e, engine::Vec2& out);
  void Tap(engine::Vec2 p, int finger = 0);
  void Drag(engine::Vec2 from, int steps, float stepLength, bool leave);
  int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Rand(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  // Now and then the robot plays the road forward for a while, so the storms reach every
  // scene and phase; then the monkey takes over again.
  void StartRoad(engine::Engine& e);
  bool RoadGoesOn(engine::Engine& e);

  MonkeyDef def_;
  std::unique_ptr<game::robot::Robot> robot_;
  bool onRoad_ = false;
  double roadUntil_ = 0;
  int64_t nextRoadAt_ = 0;
  int roads_ = 0;
  uint64_t roadFrames_ = 0;
  std::mt19937_64 rng_;
  std::deque<Step> steps_;
  int waitFrames_ = 0;
  int64_t sent_ = 0;
  int quits_ = 0;
  uint64_t frames_ = 0;
  bool done_ = false;
  std::string failure_;
  float width_ = 1080, height_ = 1920;

  // What the rules remember between frames.
  engine::Handle gameplay_;  // the workshop controller of this visit
  int lastPhase_ = 0;
  double blockedSince_ = -1;
  double lastTime_ = 0;
  std::string lastScene_;
  int sceneFrames_ = 0;  // frames since the scene changed
  bool servicesSeen_[4] = {};
  std::set<std::string> scenesSeen_;
  std::set<int> phasesSeen_;
  std::unordered_map<const std::type_info*, Role> roles_;
};

}  // namespace app
