// The first legs of the road: Play on the home screen, then the workshop from the shape screen
// to the full stick. Each taps as soon as its target takes taps; the stick is swept round the
// bowl the way a child stirs, in wobbly loops, until it is full (with easy touch on, the robot
// only taps it, and the stick stirs by itself).
#include <cmath>

#include "engine/core/scene_object.h"
#include "game/robot/legs.h"
#include "game/ui/access_choices.h"
#include "game/workshop/cotton_stick.h"
#include "game/workshop/gameplay.h"

namespace game::robot {
namespace {

class HomeLeg : public Leg {
 public:
  const char* name() const override { return "home"; }
  bool Plays(Robot& r) override { return r.Scene() == "HomeScene"; }
  void Act(Robot& r) override {
    engine::SceneObject* play = r.Find("ButtonPlay");
    if (r.Now() >= nextTry_ && r.TakesTaps(play)) {
      r.Tap(*play);
      // A tap in the very frame the screen arrives can meet the blocker: look again soon.
      nextTry_ = r.Now() + 0.2;
    }
  }

 private:
  double nextTry_ = 0;
};

class WorkshopLeg : public Leg {
 public:
  const char* name() const override { return "workshop"; }
  bool Plays(Robot& r) override {
    return r.Scene() == "Gameplay" && r.Phase() >= 1 && r.Phase() <= 6;
  }

  void Act(Robot& r) override {
    auto* g = r.engine().FindObjectOfType<Gameplay>(true);
    if (!g) return;
    switch (g->GamePhase) {
      case 1:
        TapChild(r, r.Find("ShapeButtons"), r.shape());
        break;
      case 2:
        TapChild(r, Shelf(*g, 1), r.stick());
        break;
      case 3:
        TapChild(r, Shelf(*g, 2), r.flavor());
        break;
      case 6:
        Machine(r, *g);
        break;
      default:
        break;  // the flavor flies and the machine is dressed
    }
  }

 private:
  static engine::SceneObject* Shelf(Gameplay& g, int screen) {
    engine::Animator* anim = g.AnimMiniGames[screen].Get();
    return anim ? &anim->gameObject() : nullptr;
  }

  static void TapChild(Robot& r, engine::SceneObject* parent, int n) {
    engine::SceneObject* item = parent ? parent->child(static_cast<size_t>(n)) : nullptr;
    if (r.TakesTaps(item)) r.Tap(*item);
  }

  void Machine(Robot& r, Gameplay& g) {
    if (engine::Button* sw = g.ButtonMachineOn.Get(); sw && sw->enabled()) {
      if (r.TakesTaps(&sw->gameObject())) r.Tap(sw->gameObject());
      return;
    }
    CottonStick* stick = g.cottonStick.Get();
    if (!stick || stick->bFinished) return;
    if (!shotGathering_ && stick->percent >= 0.65f) {
      r.Screenshot("Gameplay-gathering", 0);
      shotGathering_ = true;
    }
    engine::SceneObject* grab = stick->gameObject().Find("Stick");
    if (stick->sweepingByItself() || r.pointerDown() || !r.TakesTaps(grab)) return;
    if (EasyTouch(r.engine())) {
      r.Tap(*grab);
      r.Wait(0.5);
      return;
    }
    Sweep(r, *stick, *grab);
  }

  // One long stir: down into the bowl, then loops whose size and speed wander a little.
  void Sweep(Robot& r, CottonStick& stick, engine::SceneObject& grab) {
    engine::SceneObject* tip = stick.AddCottonTarget.Get();
    if (!tip) return;
    const engine::Vec2 offset = tip->position() - stick.gameObject().position();
    const engine::Vec2 centre{(CottonStick::kBowlMinX + CottonStick::kBowlMaxX) / 2,
                              (CottonStick::kBowlMinY + CottonStick::kBowlMaxY) / 2};
    const engine::Vec2 reach{(CottonStick::kBowlMaxX - CottonStick::kBowlMinX) * 0.4f,
                             (CottonStick::kBowlMaxY - CottonStick::kBowlMinY) * 0.45f};
    std::vector<engine::Vec2> path;
    const engine::Vec2 start = r.ScreenPointOf(grab);
    path.push_back(start);
    const engine::Vec2 first = r.WorldToScreen(centre + engine::Vec2{reach.x, 0} - offset);
    for (int i = 1; i <= 12; ++i) path.push_back(start + (first - start) * (i / 12.0f));
    float angle = 0;
    const int frames = static_cast<int>(r.Random(300, 420));
    for (int i = 0; i < frames; ++i) {
      angle += r.Random(0.08f, 0.16f);
      const float wobble = 0.8f + 0.2f * std::sin(angle * 0.37f);
      const engine::Vec2 goal = centre + engine::Vec2{std::cos(angle) * reach.x * wobble,
                                                      std::sin(angle) * reach.y * wobble};
      path.push_back(r.WorldToScreen(goal - offset));
    }
    r.Drag(path);
    r.Wait(r.Random(0.1f, 0.3f));
  }

  bool shotGathering_ = false;
};

}  // namespace

std::unique_ptr<Leg> MakeHomeLeg() {
  return std::make_unique<HomeLeg>();
}
std::unique_ptr<Leg> MakeWorkshopLeg() {
  return std::make_unique<WorkshopLeg>();
}

}  // namespace game::robot
