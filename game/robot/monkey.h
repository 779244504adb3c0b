// The monkey: random input as a child gives it (taps, quick double taps, long presses, drags of
// every length, drags off the screen, several fingers at once, back keys, taps while the
// curtain moves), through the input queue only, over every scene. Before each frame it checks
// the game's rules (game_rules.h) and stops at the first one broken, naming it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/platform/device.h"
#include "game/robot/game_rules.h"

namespace game::robot {

class Robot;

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

 private:
  struct Step {
    enum class Kind { Press, Move, Release, Back, Wait } kind;
    engine::Vec2 at;
    int finger = 0;
    int frames = 0;  // Wait: frames to wait
  };
  void Plan(engine::Engine& e);
  void Feed(engine::Engine& e);
  engine::Vec2 RandomPoint();
  engine::Vec2 Near(engine::Vec2 p, float spread);
  bool PickTarget(engine::Engine& e, engine::Vec2& out);
  void Tap(engine::Vec2 p, int finger = 0);
  void Drag(engine::Vec2 from, int steps, float stepLength, bool leave);
  int Roll(int lo, int hi) { return engine::UniformInt(rng_, lo, hi); }
  float Rand(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  // Now and then the robot plays the road forward for a while, so the storms reach every
  // scene and phase; then the monkey takes over again.
  void StartRoad(engine::Engine& e);
  bool RoadGoesOn(engine::Engine& e);

  MonkeyDef def_;
  std::unique_ptr<Robot> robot_;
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

  GameRules rules_;
};

}  // namespace game::robot
