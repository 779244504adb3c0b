/*
 * Plays the game by reading the live scene and turning a leg's decisions into pointer input.
 * ProcessInput drives it: it stores the engine pointer that the scene-reading methods dereference,
 * so none of them may run before the first call. WatchPhase then brings the scene state up to
 * date, the first leg that plays fills the gesture queue, and Feed takes at most one gesture from
 * it per call.
 */
#include "game/robot/robot.h"

#include <algorithm>

#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/robot/legs.h"
#include "game/workshop/gameplay.h"

namespace game::robot {
namespace {
// splitmix64: a seed spread over all bits, so neighbouring seeds pick different candies.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
}  // namespace

// def_ is declared before rng_ in the class, so it already holds the moved-in seed when rng_ reads
// it.
Robot::Robot(RobotDef def) : def_(std::move(def)), rng_(Mix(def_.seed)) {
  // One hash serves all three choices through different bits: 0x050D03 gives shape 1 + 3 = 4,
  // stick 1 + 1293 % 12 = 10 and flavor 1 + 5 = 6. Drawing nothing from rng_ keeps the later
  // random sequence the same whether or not a choice is fixed.
  const uint64_t pick = Mix(def_.seed ^ 0xc0770ull);
  shape_ = def_.shape > 0 ? def_.shape : 1 + int(pick % 4);
  stick_ = def_.stick > 0 ? def_.stick : 1 + int((pick >> 8) % 12);
  flavor_ = def_.flavor > 0 ? def_.flavor : 1 + int((pick >> 16) % 12);
}

Robot::~Robot() = default;

void Robot::AddLeg(std::unique_ptr<Leg> leg) {
  legs_.push_back(std::move(leg));
}

void AddRoadLegs(Robot& robot) {
  // The eating and the shelf first, so that back home at the end of the road the shelf leg
  // plays and ends the run before the home leg plays again.
  robot.AddLeg(MakeEatingLeg());
  robot.AddLeg(MakeShelfLeg());
  robot.AddLeg(MakeHomeLeg());
  robot.AddLeg(MakeWorkshopLeg());
  robot.AddLeg(MakeDecoratingLeg());
}

// ---- Reading the scene ----------------------------------------------------------------------

const std::string& Robot::Scene() const {
  return engine_->activeSceneName();
}

int Robot::Phase() const {
  auto* g = static_cast<Gameplay*>(gameplay_.Get());
  return g ? g->GamePhase : 0;
}

int Robot::Visits(std::string_view name) const {
  auto found = visits_.find(name);
  return found == visits_.end() ? 0 : found->second;
}

double Robot::Now() const {
  return engine_->time();
}

engine::SceneObject* Robot::Find(std::string_view nameOrPath) const {
  if (auto* o = engine_->Find(nameOrPath)) return o;
  return engine_->FindPath(nameOrPath);
}

engine::Vec2 Robot::ScreenPointOf(const engine::SceneObject& object) const {
  engine::Vec2 world = object.position();
  // A pivot may lie off the middle, so a rectangle's own centre is used where there is one.
  if (auto* rt = object.GetComponent<engine::RectTransform>())
    world = object.TransformPoint(rt->rect().center());
  return WorldToScreen(world);
}

engine::Vec2 Robot::WorldToScreen(engine::Vec2 world) const {
  engine::Camera* cam = engine::Camera::Main();
  return cam ? cam->WorldToScreen(world) : engine::Vec2{};
}

bool Robot::OnScreen(engine::Vec2 p) const {
  auto* screen = engine_->GetSystem<engine::Screen>();
  return screen && p.x >= 0 && p.y >= 0 && p.x < screen->width() && p.y < screen->height();
}

bool Robot::TakesTaps(const engine::SceneObject* object) const {
  if (!object || !object->activeInHierarchy()) return false;
  const engine::Vec2 p = ScreenPointOf(*object);
  if (!OnScreen(p)) return false;
  auto* events = engine_->GetSystem<engine::EventSystem>();
  engine::SceneObject* hit = events ? events->RaycastTop(*engine_, p) : nullptr;
  // A hit on a part of the object counts too, but anything else drawn over its middle refuses the
  // tap.
  return hit && hit->IsChildOf(*object);
}

// ---- Acting ---------------------------------------------------------------------------------

float Robot::Random(float lo, float hi) {
  return lo + (hi - lo) * std::uniform_real_distribution<float>(0, 1)(rng_);
}

void Robot::Tap(const engine::SceneObject& object) {
  // A finger lands near the middle, not on it.
  TapAt(ScreenPointOf(object) + engine::Vec2{Random(-6, 6), Random(-6, 6)});
}

void Robot::TapAt(engine::Vec2 screen) {
  gestures_.push_back({Gesture::Kind::Press, screen});
  gestures_.push_back({Gesture::Kind::Release, screen});
}

void Robot::Drag(const std::vector<engine::Vec2>& path, bool keepDown) {
  if (path.empty()) return;
  gestures_.push_back({Gesture::Kind::Press, path.front()});
  // A path of one point has no moves and becomes a plain tap.
  for (size_t i = 1; i < path.size(); ++i) gestures_.push_back({Gesture::Kind::Move, path[i]});
  if (!keepDown) gestures_.push_back({Gesture::Kind::Release, path.back()});
}

void Robot::Wait(double seconds) {
  gestures_.push_back({Gesture::Kind::Wait, {}, seconds});
}

void Robot::Screenshot(const std::string& name, double seconds) {
  if (def_.screenshot) def_.screenshot(name, seconds);
}

void Robot::Feed() {
  // Gestures behind a running wait stay queued until its time has come.
  if (waitUntil_ > Now()) return;
  waitUntil_ = -1;
  auto* input = engine_->GetSystem<engine::Input>();
  while (!gestures_.empty()) {
    Gesture g = gestures_.front();
    gestures_.pop_front();
    switch (g.kind) {
      case Gesture::Kind::Wait:
        // The wait counts from when it reaches the front, not from when it was queued: 0.5 s
        // reached at 10.0 holds the queue until 10.5.
        waitUntil_ = Now() + g.seconds;
        return;
      case Gesture::Kind::Press:
        input->PressPointer(g.at);
        down_ = true;
        return;
      case Gesture::Kind::Move:
        input->MovePointer(g.at);
        return;
      case Gesture::Kind::Release:
        input->ReleasePointer(g.at);
        down_ = false;
        return;
    }
  }
}

void Robot::WatchPhase() {
  if (Scene() != lastScene_) {
    lastScene_ = Scene();
    ++visits_[lastScene_];
    lastPhase_ = 0;
    gameplay_.Reset();
    gestures_.clear();  // a gesture meant for the last scene means nothing here
    // The release may have just been cleared with the queue; without one here the pointer would
    // stay held, and a leg that checks pointerDown() would never act.
    if (down_) {
      if (auto* input = engine_->GetSystem<engine::Input>()) input->ReleasePointer({0, 0});
      down_ = false;
    }
  }
  // Tried again each frame until the controller is found; Phase() is 0 until then.
  if (Scene() == "Gameplay" && !gameplay_) gameplay_ = engine_->FindObjectOfType<Gameplay>(true);
  const int phase = Phase();
  if (phase != lastPhase_ && phase > 0) {
    Screenshot("Gameplay-phase" + std::to_string(phase), 1.0);
  }
  lastPhase_ = phase;
}

void Robot::ProcessInput(engine::Engine& engine) {
  engine_ = &engine;
  WatchPhase();
  // A wait leaves the queue before it ends, so an empty queue alone doesn't mean the robot is
  // free.
  if (Busy() || waitUntil_ > Now()) {
    Feed();
    return;
  }
  for (auto& leg : legs_)
    if (leg->Plays(*this)) {
      leg->Act(*this);
      break;
    }
  // Feeding in the same frame sends a new tap's press at once.
  Feed();
}

}  // namespace game::robot
