#include "game/robot/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/robot/robot.h"
#include "game/shell/level_transition.h"

namespace game::robot {
namespace {
template <class F>
void Walk(const engine::SceneObject& o, F&& f) {
  if (o.isDestroyed()) return;
  f(o);
  for (size_t i = 0; i < o.childCount(); ++i) Walk(*o.child(i), f);
}
}  // namespace

// Monkey events between two stretches of the road, and the longest stretch in game seconds.
constexpr int64_t kEventsBetweenRoads = 1500;
constexpr double kRoadSeconds = 90;
constexpr float kBreakInSeconds = 1000.0f / 60;

Monkey::Monkey(MonkeyDef def) : def_(def), rng_(def.seed * 0x9e3779b97f4a7c15ull + 7) {
  nextRoadAt_ = kEventsBetweenRoads / 3;
}

Monkey::~Monkey() = default;

void Monkey::StartRoad(engine::Engine& e) {
  // A fresh robot each time, with its own candy, so the road starts from wherever the storm
  // left the game.
  robot_ = std::make_unique<Robot>(RobotDef{.seed = def_.seed + uint64_t(roads_)});
  AddRoadLegs(*robot_);
  onRoad_ = true;
  ++roads_;
  roadUntil_ = e.time() + kRoadSeconds;
}

bool Monkey::RoadGoesOn(engine::Engine& e) {
  if (!onRoad_) return false;
  // The robot plays until its time is up, and storms break in on it now and then: once in so
  // many seconds of game time on average, so that a shorter frame time does not cut the road
  // short (at 1/60 s a frame, one frame in a thousand).
  if (e.time() < roadUntil_ && Rand(0, 1) * kBreakInSeconds >= e.deltaTime()) {
    robot_->ProcessInput(e);
    ++roadFrames_;
    return true;
  }
  onRoad_ = false;
  if (robot_->pointerDown())
    if (auto* input = e.GetSystem<engine::Input>()) input->ReleasePointer(input->pointerPosition());
  nextRoadAt_ = sent_ + kEventsBetweenRoads / 2 + Roll(0, int(kEventsBetweenRoads));
  return false;
}

std::string Monkey::Summary() const {
  std::string scenes, phases;
  for (auto& s : rules_.scenesSeen()) scenes += (scenes.empty() ? "" : ",") + s;
  for (int p : rules_.phasesSeen()) phases += (phases.empty() ? "" : ",") + std::to_string(p);
  char buf[96];
  std::snprintf(buf, sizeof buf, "monkey: %lld input events over %llu frames, no rule broken; ",
                static_cast<long long>(sent_), static_cast<unsigned long long>(frames_));
  return buf + std::string("scenes ") + scenes + "; workshop phases " + phases + "; " +
         std::to_string(roads_) + " stretches of the road with the robot (" +
         std::to_string(roadFrames_) + " frames); " + std::to_string(quits_) + " asks to quit";
}

void Monkey::ProcessInput(engine::Engine& e) {
  if (done_ || failed()) return;
  ++frames_;
  if (auto* screen = e.GetSystem<engine::Screen>()) {
    width_ = static_cast<float>(screen->width());
    height_ = static_cast<float>(screen->height());
  }
  if (std::string broken = rules_.Check(e); !broken.empty()) {
    char where[160];
    const int phase = rules_.phase();
    std::snprintf(where, sizeof where,
                  "at frame %llu (t=%.3f, scene %s, phase %d, after %lld events)",
                  static_cast<unsigned long long>(e.frameCount()), e.time(),
                  e.activeSceneName().c_str(), phase, static_cast<long long>(sent_));
    failure_ = "monkey: rule broken " + std::string(where) + ": " + broken;
    return;
  }
  if (RoadGoesOn(e)) return;
  if (steps_.empty() && waitFrames_ == 0) {
    if (sent_ >= def_.events) {
      done_ = true;
      return;
    }
    if (sent_ >= nextRoadAt_) {
      // Fingers up first, so the robot starts from a quiet screen.
      if (auto* input = e.GetSystem<engine::Input>())
        for (auto& t : input->touches()) input->ReleasePointer(t.position, t.fingerId);
      StartRoad(e);
      return;
    }
    Plan(e);
  }
  Feed(e);
}

void Monkey::Feed(engine::Engine& e) {
  auto* input = e.GetSystem<engine::Input>();
  if (!input) return;
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  // Events up to the next wait go in this frame, as several fingers at once do.
  while (!steps_.empty()) {
    Step s = steps_.front();
    steps_.pop_front();
    switch (s.kind) {
      case Step::Kind::Press:
        input->PressPointer(s.at, s.finger);
        break;
      case Step::Kind::Move:
        input->MovePointer(s.at, s.finger);
        break;
      case Step::Kind::Release:
        input->ReleasePointer(s.at, s.finger);
        break;
      case Step::Kind::Back:
        input->PressBack();
        break;
      case Step::Kind::Wait:
        waitFrames_ = s.frames;
        return;
    }
    ++sent_;
  }
}

engine::Vec2 Monkey::RandomPoint() {
  return {Rand(0, width_), Rand(0, height_)};
}

engine::Vec2 Monkey::Near(engine::Vec2 p, float spread) {
  return {p.x + Rand(-spread, spread), p.y + Rand(-spread, spread)};
}

// A button that would take a tap now, as a child aims at what is shown.
bool Monkey::PickTarget(engine::Engine& e, engine::Vec2& out) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return false;
  std::vector<const engine::SceneObject*> buttons;
  for (auto& r : e.roots())
    Walk(*r, [&](const engine::SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      if (auto* b = o.GetComponent<engine::Button>(); b && b->interactable()) buttons.push_back(&o);
    });
  if (buttons.empty()) return false;
  const engine::SceneObject& o = *buttons[static_cast<size_t>(Roll(0, int(buttons.size()) - 1))];
  engine::Vec2 world = o.position();
  if (auto* rt = o.GetComponent<engine::RectTransform>())
    world = o.TransformPoint(rt->rect().center());
  out = Near(cam->WorldToScreen(world), 20);
  return true;
}

void Monkey::Tap(engine::Vec2 p, int finger) {
  steps_.push_back({Step::Kind::Press, p, finger});
  if (int hold = Roll(0, 3)) steps_.push_back({Step::Kind::Wait, {}, 0, hold});
  steps_.push_back({Step::Kind::Release, p, finger});
}

void Monkey::Drag(engine::Vec2 from, int steps, float stepLength, bool leave) {
  steps_.push_back({Step::Kind::Press, from, 0});
  float angle = Rand(0, 6.2831853f);
  engine::Vec2 p = from;
  for (int i = 0; i < steps; ++i) {
    angle += Rand(-0.5f, 0.5f);
    p = {p.x + std::cos(angle) * stepLength, p.y + std::sin(angle) * stepLength};
    if (!leave) p = {std::clamp(p.x, 0.0f, width_ - 1), std::clamp(p.y, 0.0f, height_ - 1)};
    steps_.push_back({Step::Kind::Wait, {}, 0, 1});
    steps_.push_back({Step::Kind::Move, p, 0});
  }
  if (leave) {
    // On past the nearest edge, and let go out there.
    const engine::Vec2 out = {p.x < width_ / 2 ? -Rand(5, 200) : width_ + Rand(5, 200),
                              p.y < height_ / 2 ? -Rand(5, 200) : height_ + Rand(5, 200)};
    steps_.push_back({Step::Kind::Wait, {}, 0, 1});
    steps_.push_back(
        {Step::Kind::Move, Roll(0, 1) ? engine::Vec2{out.x, p.y} : engine::Vec2{p.x, out.y}, 0});
    p = steps_.back().at;
  }
  steps_.push_back({Step::Kind::Wait, {}, 0, Roll(0, 2)});
  steps_.push_back({Step::Kind::Release, p, 0});
}

void Monkey::Plan(engine::Engine& e) {
  const auto* curtain = game::LevelTransition::Instance();
  const bool curtainMoving = curtain && curtain->bLoadScene;
  engine::Vec2 target;
  // While the curtain closes, a child keeps tapping.
  if (curtainMoving && Roll(0, 1)) {
    for (int i = Roll(1, 4); i > 0; --i) {
      Tap(PickTarget(e, target) ? target : RandomPoint());
      steps_.push_back({Step::Kind::Wait, {}, 0, Roll(1, 6)});
    }
    return;
  }
  const int roll = Roll(0, 99);
  if (roll < 30) {  // a tap, mostly on something that looks tappable
    Tap(Roll(0, 2) && PickTarget(e, target) ? target : RandomPoint());
  } else if (roll < 40) {  // a quick double tap
    engine::Vec2 p = PickTarget(e, target) && Roll(0, 1) ? target : RandomPoint();
    Tap(p);
    steps_.push_back({Step::Kind::Wait, {}, 0, Roll(0, 4)});
    Tap(Near(p, 15));
  } else if (roll < 47) {  // a long press
    engine::Vec2 p = PickTarget(e, target) && Roll(0, 1) ? target : RandomPoint();
    steps_.push_back({Step::Kind::Press, p, 0});
    steps_.push_back({Step::Kind::Wait, {}, 0, Roll(30, 150)});
    steps_.push_back({Step::Kind::Release, Near(p, 4), 0});
  } else if (roll < 67) {  // a drag of any length, from anywhere or from a button
    const int kind = Roll(0, 2);
    const int steps = kind == 0 ? Roll(1, 5) : kind == 1 ? Roll(6, 30) : Roll(31, 150);
    Drag(PickTarget(e, target) && Roll(0, 1) ? target : RandomPoint(), steps, Rand(2, 60), false);
  } else if (roll < 74) {  // a drag off the screen
    Drag(RandomPoint(), Roll(3, 40), Rand(20, 120), true);
  } else if (roll < 80) {  // the back key, now and then hammered
    for (int i = Roll(0, 3) ? 1 : Roll(2, 6); i > 0; --i) {
      steps_.push_back({Step::Kind::Back, {}, 0});
      steps_.push_back({Step::Kind::Wait, {}, 0, Roll(0, 3)});
    }
  } else if (roll < 86) {  // several fingers at once, lifted in any order
    const int fingers = Roll(2, 5);
    std::vector<engine::Vec2> at;
    for (int f = 0; f < fingers; ++f) {
      at.push_back(PickTarget(e, target) && Roll(0, 1) ? target : RandomPoint());
      steps_.push_back({Step::Kind::Press, at.back(), f});
    }
    steps_.push_back({Step::Kind::Wait, {}, 0, Roll(1, 20)});
    for (int f = fingers - 1; f >= 0; --f)
      steps_.push_back({Step::Kind::Release, at[size_t(f)], f});
  } else {  // a pause, so timed things finish
    steps_.push_back({Step::Kind::Wait, {}, 0, Roll(5, 150)});
  }
}

}  // namespace game::robot
