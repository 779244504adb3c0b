// The workshop as a child meets it: launched straight into "Gameplay", with helpers that tap
// and drag where the real objects are drawn.
#pragma once

#include <string>

#include "engine/render/camera.h"
#include "game/shell/game_data.h"
#include "game/workshop/cotton_stick.h"
#include "game/workshop/gameplay.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

class WorkshopTest : public GameTest {
 protected:
  // Launches into the workshop and waits until the shape screen takes taps.
  void LaunchWorkshop(HarnessDef def = {}) {
    def.firstScene = "Gameplay";
    Launch(def);
    ASSERT_EQ(e().activeSceneName(), "Gameplay");
    h->StepSeconds(1.8);
  }
  game::Gameplay& gp() { return *e().FindObjectOfType<game::Gameplay>(true); }
  game::CottonStick& stick() { return *e().FindObjectOfType<game::CottonStick>(true); }
  int phase() { return gp().GamePhase; }

  engine::SceneObject& Shape(int n) { return *h->Require("ShapeButtons").child(n); }
  // Items by their number, found through the controller, so also while their screen is off.
  engine::SceneObject& StickItem(int n) { return *gp().AnimMiniGames[1]->gameObject().child(n); }
  engine::SceneObject& FlavorItem(int n) { return *gp().AnimMiniGames[2]->gameObject().child(n); }
  void TapAt(engine::SceneObject& o) { h->Tap(h->ScreenPointOf(o)); }

  // Steps until `done` holds or `seconds` pass; returns the game time it took.
  template <class F>
  double StepUntil(F done, double seconds) {
    const double t0 = e().time();
    while (!done() && e().time() - t0 < seconds) h->Step();
    return e().time() - t0;
  }

  // Shape, stick and flavor, each as soon as its screen takes taps.
  void ChooseShape(int n) {
    TapAt(Shape(n));
    ASSERT_EQ(phase(), 2);
  }
  void ChooseStick(int n) {
    ASSERT_LT(StepUntil([&] { return h->Find("StickShelf") && !h->Find("ShapeScreen"); }, 6), 6);
    h->StepSeconds(0.3);
    TapAt(StickItem(n));
    ASSERT_EQ(phase(), 3);
  }
  void ChooseFlavor(int n) {
    ASSERT_LT(StepUntil([&] { return h->Find("FlavorShelf") && !h->Find("StickScreen"); }, 8), 8);
    h->StepSeconds(0.3);
    TapAt(FlavorItem(n));
    ASSERT_EQ(phase(), 4);
  }
  // Waits until the switch takes taps, then taps it.
  void SwitchOn() {
    auto* sw = gp().ButtonMachineOn.Get();
    ASSERT_LT(StepUntil([&] { return sw->enabled(); }, 25), 25);
    TapAt(sw->gameObject());
  }
  // Waits for the stick to be handed over (the machine runs).
  void WaitForStick() {
    ASSERT_LT(StepUntil([&] { return stick().gameObject().activeInHierarchy(); }, 5), 5);
  }

  // Sweeps the stick round the bowl until it is full; returns the seconds spent gathering.
  double SweepUntilFull(double maxSeconds = 20) {
    engine::Camera* cam = engine::Camera::Main();
    h->Press(h->ScreenPointOf(*stick().gameObject().Find("Stick")));
    h->Step();
    const double t0 = e().time();
    double gathering = 0;
    engine::Vec2 p;
    for (int i = 0; !stick().bFinished && e().time() - t0 < maxSeconds; ++i) {
      const float a = float(i) * 0.25f;
      p = cam->WorldToScreen({-0.4f + 0.8f * std::cos(a), -1.4f + 0.25f * std::sin(a)});
      h->Move(p);
      h->Step();
      if (stick().bAddCotton) gathering += e().deltaTime();
    }
    h->Release(p);
    h->Step();
    return gathering;
  }
  // The whole road to decorating.
  void PlayToDecorating(int shape, int stickNumber, int flavor) {
    ChooseShape(shape);
    ChooseStick(stickNumber);
    ChooseFlavor(flavor);
    SwitchOn();
    WaitForStick();
    SweepUntilFull();
    ASSERT_LT(StepUntil([&] { return phase() == 10; }, 8), 8);
  }

  // Presses on the stick's grab area and sweeps the finger through the bowl for `seconds`,
  // going round in a loop; releases unless `keepDown`.
  void Sweep(double seconds, bool keepDown = false) {
    engine::Camera* cam = engine::Camera::Main();
    engine::Vec2 start = h->ScreenPointOf(*stick().gameObject().Find("Stick"));
    h->Press(start);
    h->Step();
    const double t0 = e().time();
    int i = 0;
    engine::Vec2 p = start;
    while (e().time() - t0 < seconds) {
      const float a = float(i++) * 0.25f;
      const engine::Vec2 world{-0.4f + 0.8f * std::cos(a), -1.4f + 0.25f * std::sin(a)};
      p = cam->WorldToScreen(world);
      h->Move(p);
      h->Step();
    }
    if (!keepDown) {
      h->Release(p);
      h->Step();
    }
  }
};

}  // namespace testing_support
