// One whole road through the workshop, from the shape tap to decorating, with its timings, and
// the ways out of it (Home, Replay).
#include "engine/physics/collider.h"
#include "engine/ui/group.h"
#include "game/ui/sound_manager.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using game::GameData;
using game::SoundManager;
using testing_support::WorkshopTest;

class Road : public WorkshopTest {};

TEST_F(Road, FromTheShapeTapToDecorating) {
  LaunchWorkshop();
  ChooseShape(2);
  ChooseStick(7);
  EXPECT_EQ(GameData::SelectedStick(), 7);

  // The stick flies for about five seconds; the flavor screen takes taps at its end.
  const double flavorsLive = StepUntil([&] { return !h->Find("StickScreen"); }, 7);
  EXPECT_NEAR(flavorsLive, 5.0, 0.1);
  h->StepSeconds(0.2);
  TapAt(FlavorItem(6));
  ASSERT_EQ(phase(), 4);
  EXPECT_EQ(GameData::SelectedFlavor(), 6);

  // About eight seconds to the machine routine, which sets phase 6 at once.
  const double toMachine = StepUntil([&] { return phase() == 6; }, 10);
  EXPECT_NEAR(toMachine, 8.0, 0.15);
  EXPECT_EQ(h->Find("ShapeScreen"), nullptr);

  // The arrival: the sugar goes in, then the switch takes taps.
  auto* sw = gp().ButtonMachineOn.Get();
  const double toSwitch = StepUntil([&] { return sw->enabled(); }, 12);
  EXPECT_GT(toSwitch, 6.0);
  EXPECT_LT(toSwitch, 9.8);
  EXPECT_EQ(h->Find("FlavorScreen"), nullptr);
  TapAt(sw->gameObject());
  EXPECT_FALSE(sw->enabled()) << "the switch works once";
  EXPECT_TRUE(SoundManager::Instance()->CottonMachine->isPlaying());
  WaitForStick();

  // About 9.3 s of sweeping fills the stick.
  const double t0 = e().time();
  engine::Camera* cam = engine::Camera::Main();
  h->Press(h->ScreenPointOf(*stick().gameObject().Find("Stick")));
  h->Step();
  int i = 0;
  double gathering = 0;
  while (!stick().bFinished && e().time() - t0 < 20) {
    const float a = float(i++) * 0.25f;
    h->Move(cam->WorldToScreen({-0.4f + 0.8f * std::cos(a), -1.4f + 0.25f * std::sin(a)}));
    h->Step();
    if (stick().bAddCotton) gathering += e().deltaTime();
  }
  ASSERT_TRUE(stick().bFinished);
  EXPECT_NEAR(gathering, 9.33, 0.2);
  const double decorating = StepUntil([&] { return phase() == 10; }, 8);
  EXPECT_NEAR(decorating, 5.0 + 1.05, 0.2) << "finish 1 s, then the menu 4 s and the machine 1 s";
  EXPECT_FALSE(SoundManager::Instance()->CottonMachine->isPlaying());
  EXPECT_EQ(stick().gameObject().parent()->name(), "DecorationsHolder");
  EXPECT_NEAR(stick().gameObject().position().x, 0, 1e-5);
  EXPECT_NEAR(stick().gameObject().position().y, -2.2, 1e-5);
  EXPECT_TRUE(gp().ButtonNext->activeSelf());
  EXPECT_TRUE(gp().ButtonReplay->activeSelf());
  EXPECT_FALSE(gp().AnimMiniGames[3]->gameObject().activeSelf()) << "the machine has left";
  EXPECT_TRUE(gp().shapeEdgeColliders[1]->activeSelf());
  EXPECT_FALSE(gp().shapeEdgeColliders[4]->activeSelf());
}

}  // namespace
