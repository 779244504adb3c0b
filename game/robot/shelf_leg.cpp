// Back home after the meal, the last leg of the road: the shelf button, a look at the shelf,
// the newest picture shown large and put back with a tap, the shelf closed with its home
// button; then the road is over and the run ends.
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "game/robot/legs.h"

namespace game::robot {
namespace {

class ShelfLeg : public Leg {
 public:
  const char* name() const override { return "shelf"; }
  bool Plays(Robot& r) override { return r.Scene() == "HomeScene" && r.Visits("Gameplay2") > 0; }

  void Act(Robot& r) override {
    if (since_ < 0) since_ = r.Now();
    const double waited = r.Now() - stepSince_;
    switch (step_) {
      case Step::Open:
        // After the home screen's own picture, a second after it arrives.
        if (r.Now() - since_ < 1.3) return;
        if (engine::SceneObject* button = r.Find("ButtonShelf"); r.TakesTaps(button)) {
          r.Tap(*button);
          r.Screenshot("HomeScene-shelf", 0.9);  // slid up, the thumbnails made
          Next(r, Step::Show, 1.1);
        }
        return;
      case Step::Show:
        if (engine::SceneObject* newest = r.Find("Picture0"); r.TakesTaps(newest)) {
          r.Tap(*newest);
          r.Screenshot("HomeScene-shelf-shown", 0.7);
          Next(r, Step::Back, 1.0);
        } else if (waited > 1.5) {
          Next(r, Step::Close, 0);  // an empty shelf: nothing to show
        }
        return;
      case Step::Back:
        if (engine::SceneObject* back = r.Find("Canvas/PopUps/PopUpShelfPicture/Backdrop");
            r.TakesTaps(back)) {
          r.Tap(*back);
          Next(r, Step::Close, 0.6);
        }
        return;
      case Step::Close:
        if (engine::SceneObject* home =
                r.Find("Canvas/PopUps/PopUpShelf/AnimationHolder/Body/ButtonHome");
            r.TakesTaps(home)) {
          r.Tap(*home);
          r.Screenshot("HomeScene-end", 0.6);
          Next(r, Step::End, 0.9);
        }
        return;
      case Step::End:
        if (auto* device = r.engine().GetSystem<engine::Device>()) device->Quit(r.engine());
        return;
    }
  }

 private:
  enum class Step { Open, Show, Back, Close, End };
  void Next(Robot& r, Step step, double pause) {
    step_ = step;
    stepSince_ = r.Now() + pause;
    if (pause > 0) r.Wait(pause);
  }
  Step step_ = Step::Open;
  double since_ = -1, stepSince_ = 0;
};

}  // namespace

std::unique_ptr<Leg> MakeShelfLeg() {
  return std::make_unique<ShelfLeg>();
}

}  // namespace game::robot
