// The robot player: plays the game from launch as a child would, through the input queue only
// (presses, moves and releases at the screen pixels where real objects are drawn). It reads the
// scene the way a child's eyes do: is the thing there, is it visible, does it take a tap?
//
// The road is split into legs, one per stretch of play (the home screen, the workshop up to
// decorating, decorating, eating). Each frame the robot asks its legs in order which one plays
// now, and lets that one act; a leg acts by queuing gestures, which the robot then feeds to the
// input one event per frame. A new leg:
//
//   class DecoratingLeg : public game::robot::Leg {
//    public:
//     const char* name() const override { return "decorating"; }
//     bool Plays(Robot& r) override { return r.Scene() == "Gameplay" && r.Phase() >= 10; }
//     void Act(Robot& r) override {
//       engine::SceneObject* next = r.Find("ButtonNext");
//       if (r.TakesTaps(next)) r.Tap(*next);
//     }
//   };
//   std::unique_ptr<Leg> MakeDecoratingLeg() { return std::make_unique<DecoratingLeg>(); }
//   // declared in legs.h, added in AddRoadLegs (robot.cpp)
//
// Act is only called while no gesture is under way, so a leg decides again after each one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game::robot {

class Robot;

class Leg {
 public:
  virtual ~Leg() = default;
  virtual const char* name() const = 0;
  // Whether this leg plays the moment the robot is in now.
  virtual bool Plays(Robot& robot) = 0;
  // One decision; called each frame while this leg plays and no gesture is under way.
  virtual void Act(Robot& robot) = 0;
};

// What the robot is asked to play: the workshop's three choices (0: picked from the seed).
struct RobotDef {
  int shape = 0;
  int stick = 0;
  int flavor = 0;
  uint64_t seed = 1;
  // Asks the app for a picture named `name` in `seconds` of game time (none when empty).
  std::function<void(const std::string& name, double seconds)> screenshot;
};

class Robot : public engine::EngineSystem {
 public:
  explicit Robot(RobotDef def);
  ~Robot() override;

  void AddLeg(std::unique_ptr<Leg> leg);
  const RobotDef& def() const { return def_; }
  // The choices, with those left to the seed filled in.
  int shape() const { return shape_; }
  int stick() const { return stick_; }
  int flavor() const { return flavor_; }

  // ---- Reading the scene ----------------------------------------------------------------
  engine::Engine& engine() { return *engine_; }
  const std::string& Scene() const;
  // The workshop's phase, 0 outside the workshop.
  int Phase() const;
  // How many times the robot has seen the scene `name` begin.
  int Visits(std::string_view name) const;
  double Now() const;
  // A scene object by name or path, or nullptr.
  engine::SceneObject* Find(std::string_view nameOrPath) const;
  // Where the object is drawn: the centre of its rectangle (or its position), in screen pixels.
  engine::Vec2 ScreenPointOf(const engine::SceneObject& object) const;
  // Whether the object is on screen, active, and the top-most target under its middle (or a
  // part of the object is): a tap there would reach it.
  bool TakesTaps(const engine::SceneObject* object) const;
  bool OnScreen(engine::Vec2 screen) const;
  engine::Vec2 WorldToScreen(engine::Vec2 world) const;

  // ---- Acting (queued gestures, one input event per frame) ------------------------------
  // A press and release at the object's middle (nudged a little, as a finger is), after a
  // short, child-like pause.
  void Tap(const engine::SceneObject& object);
  void TapAt(engine::Vec2 screen);
  // Press at the first point, move through the others one per frame, release at the last
  // unless `keepDown`.
  void Drag(const std::vector<engine::Vec2>& path, bool keepDown = false);
  // Nothing for `seconds` of game time.
  void Wait(double seconds);
  bool Busy() const { return !gestures_.empty(); }
  bool pointerDown() const { return down_; }
  // A random number in [lo, hi) from the robot's own generator.
  float Random(float lo, float hi);

  // A picture `seconds` from now, "Gameplay-phase6" and the like.
  void Screenshot(const std::string& name, double seconds);

  void ProcessInput(engine::Engine& engine) override;

 private:
  struct Gesture {
    enum class Kind { Press, Move, Release, Wait } kind;
    engine::Vec2 at;
    double seconds = 0;
  };
  void Feed();
  void WatchPhase();

  RobotDef def_;
  int shape_ = 1, stick_ = 1, flavor_ = 1;
  engine::Engine* engine_ = nullptr;
  std::vector<std::unique_ptr<Leg>> legs_;
  std::deque<Gesture> gestures_;
  double waitUntil_ = -1;
  bool down_ = false;
  std::mt19937_64 rng_;
  engine::Ref<engine::Component> gameplay_;  // the workshop's controller, while it exists
  int lastPhase_ = 0;
  std::string lastScene_;
  std::map<std::string, int, std::less<>> visits_;
};

// Gives the robot every leg of the road, in order, as --autoplay runs it.
void AddRoadLegs(Robot& robot);

}  // namespace game::robot
