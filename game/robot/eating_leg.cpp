// The eating scene: unwrap, bite where cotton is left (with now and then a miss, as a child's
// finger does) until the end menu, Replay, a few bites of the same candy again, then Home.
#include <vector>

#include "engine/core/engine.h"
#include "game/eating/bite_mask.h"
#include "game/eating/eat_cotton.h"
#include "game/robot/legs.h"

namespace game::robot {
namespace {

class EatingLeg : public Leg {
 public:
  const char* name() const override { return "eating"; }
  bool Plays(Robot& r) override { return r.Scene() == "Gameplay2"; }

  void Act(Robot& r) override {
    auto* eat = r.engine().FindObjectOfType<GamepalyEatCotton>();
    if (!eat || !eat->texCopy) return;
    // A new visit has a new mask. The leg keeps the old one alive, so its address cannot come
    // back for the next scene's (the component's own address can).
    if (eat->texCopy != visitMask_) StartVisit(*eat, r);

    if (engine::SceneObject* menu = r.Find("EndMenu"); menu && menu->activeInHierarchy())
      return AtTheEndMenu(r);
    if (engine::SceneObject* wrap = r.Find("Canvas/ButtonTapToEat/Button");
        wrap && wrap->activeInHierarchy()) {
      if (r.TakesTaps(wrap)) {
        r.Tap(*wrap);
        r.Wait(1.6);  // the wrapping comes off
      }
      return;
    }
    if (!unwrappedShot_) {
      unwrappedShot_ = true;
      r.Screenshot("Gameplay2-unwrapped", 0.05);
      r.Wait(0.2);  // the whole candy in the picture, before the first bite
      return;
    }
    if (visits_ > 1 && bitesThisVisit_ >= 4) return GoHome(r);
    Bite(*eat, r);
  }

 private:
  void StartVisit(GamepalyEatCotton& eat, Robot& r) {
    visitMask_ = eat.texCopy;
    ++visits_;
    bitesThisVisit_ = 0;
    r.Wait(0.3);
  }

  // A tap where cotton still shows, or now and then one beside it.
  void Bite(GamepalyEatCotton& eat, Robot& r) {
    const auto mask = eat.texCopy->raw();
    const int w = eat.texCopy->width();
    const bool miss = r.Random(0, 1) < 0.12f;
    int found = -1;
    for (int tries = 0; tries < 4000 && found < 0; ++tries) {
      const int i = int(r.Random(0, float(mask.size())));
      const bool cotton = mask[size_t(i)] > eating::kAlphaLimit;
      if (cotton != miss) found = i;
    }
    if (found < 0)  // nothing seen at random: the first cotton pixel left, in order
      for (size_t i = 0; i < mask.size() && found < 0; ++i)
        if (mask[i] > eating::kAlphaLimit) found = int(i);
    if (found < 0) {
      r.Wait(0.3);  // nothing left to see: the end menu is on its way
      return;
    }
    const engine::Vec2 at{(float(found % w) + 0.5f) / eat.screenScale,
                          (float(found / w) + 0.5f) / eat.screenScale};
    if (!r.OnScreen(at)) return;
    r.TapAt(at);
    r.Wait(0.4);  // a bite needs its crunch before the next
    ++bitesThisVisit_;
    if (!halfShot_ && eat.activePixelsCount > 0 &&
        eating::CountCotton(mask) * 2 < eat.activePixelsCount) {
      halfShot_ = true;
      r.Screenshot("Gameplay2-halfeaten", 0.1);
    }
  }

  void AtTheEndMenu(Robot& r) {
    if (!endShot_) {
      endShot_ = true;
      r.Screenshot("Gameplay2-endmenu", 0.6);
    }
    engine::SceneObject* replay = r.Find("ButtonReplay");
    if (visits_ == 1 && r.TakesTaps(replay)) {
      r.Wait(0.8);
      r.Tap(*replay);
      r.Wait(1.5);
    } else if (visits_ > 1) {
      GoHome(r);
    }
  }

  void GoHome(Robot& r) {
    engine::SceneObject* home = r.Find("ButtonHome");
    if (engine::SceneObject* endHome =
            r.Find("Canvas/PopUps/EndMenu/AnimationHolder/Body/ButtonHome");
        endHome && endHome->activeInHierarchy())
      home = endHome;
    if (!r.TakesTaps(home)) return;
    r.Tap(*home);
    r.Wait(1.5);
  }

  engine::TextureRef visitMask_;
  int visits_ = 0;
  int bitesThisVisit_ = 0;
  bool unwrappedShot_ = false, halfShot_ = false, endShot_ = false;
};

}  // namespace

std::unique_ptr<Leg> MakeEatingLeg() {
  return std::make_unique<EatingLeg>();
}

}  // namespace game::robot
