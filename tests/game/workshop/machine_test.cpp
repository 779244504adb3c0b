// The machine and the stick: the hints and the preference that remembers them, the switch,
// gathering cotton by sweeping, and the ways out (Home while the machine runs, Replay).
#include <fstream>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/sound_manager.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Vec2;
using game::SoundManager;
using testing_support::TempDir;
using testing_support::WorkshopTest;

class Machine : public WorkshopTest {
 protected:
  void LaunchWith(const std::string& prefs) {
    std::ofstream(dir.File("prefs.json")) << prefs;
    LaunchWorkshop({.prefsPath = dir.File("prefs.json")});
  }
  // Up to the moment the switch takes taps.
  void ToSwitch(int flavor = 1) {
    ChooseShape(1);
    ChooseStick(1);
    ChooseFlavor(flavor);
    auto* sw = gp().ButtonMachineOn.Get();
    ASSERT_LT(StepUntil([&] { return sw->enabled(); }, 25), 25);
  }
  void ToStick(int flavor = 1) {
    ToSwitch(flavor);
    TapAt(gp().ButtonMachineOn->gameObject());
    WaitForStick();
  }
  engine::Animator& machine() { return *gp().AnimMiniGames[3]; }
  int Tutorial() { return e().GetSystem<engine::Preferences>()->GetInt("TUTORIAL", -1); }
  engine::Vec2 Tip() { return stick().AddCottonTarget->position(); }
  engine::Vec2 GrabPoint() { return h->ScreenPointOf(*stick().gameObject().Find("Stick")); }
  // The finger where the stick's tip would go to `tip` (world).
  engine::Vec2 FingerFor(engine::Vec2 tip) {
    const Vec2 offset = Tip() - stick().gameObject().position();
    return engine::Camera::Main()->WorldToScreen(tip - offset);
  }
  TempDir dir;
};

TEST_F(Machine, TheHintsFollowThePreference) {
  struct Case {
    const char* prefs;
    double press;        // seconds after the switch takes taps
    bool switchHintNow;  // the switch hint plays as the sugar is in
    bool switchHintAt9;  // ... or 9 s later, if the switch was not pressed by then
    bool stickHint;
    int tutorialBeforePress;
  };
  const Case cases[] = {
      {"{}", 0.5, true, false, true, 1},                    // a first play
      {R"({"TUTORIAL": 2})", 9.5, false, true, false, 2},   // a later play, slow to press
      {R"({"TUTORIAL": 2})", 8.9, false, false, false, 2},  // pressed just in time
      {R"({"TUTORIAL": 1})", 0.5, false, false, true, 1},   // closed after the switch hint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefs) + " pressed at " + std::to_string(c.press));
    LaunchWith(c.prefs);
    ToSwitch();
    const double t0 = e().time();
    EXPECT_EQ(machine().IsInState("MachineTutorial"), c.switchHintNow);
    EXPECT_EQ(Tutorial(), c.tutorialBeforePress);
    h->StepSeconds(c.press - 0.05);
    if (c.press > 9) {
      EXPECT_EQ(machine().IsInState("MachineTutorial"), c.switchHintAt9);
    }
    TapAt(gp().ButtonMachineOn->gameObject());
    EXPECT_TRUE(machine().IsInState("ScaleUp"));
    EXPECT_FALSE(gp().ButtonMachineOn->enabled());
    WaitForStick();
    EXPECT_EQ(stick().bTutorial, c.stickHint);
    EXPECT_EQ(stick().animCottonStick->IsInState("tutorial"), c.stickHint);
    EXPECT_EQ(stick().IsInvoking("StartTutorial"), !c.stickHint);
    h->StepSeconds(std::max(0.0, 9.3 - (e().time() - t0)));
    EXPECT_FALSE(machine().IsInState("MachineTutorial")) << "a pressed switch hints no more";
    EXPECT_EQ(Tutorial(), 2);
  }
}

TEST_F(Machine, TheSwitchStartsTheMachineOnce) {
  LaunchWorkshop();
  ToSwitch();
  SoundManager& sm = *SoundManager::Instance();
  audio().ClearStarted();
  TapAt(gp().ButtonMachineOn->gameObject());
  h->StepSeconds(0.3);
  TapAt(gp().ButtonMachineOn->gameObject());
  EXPECT_EQ(Started("MachineOn"), 1);
  EXPECT_EQ(Started("CottonMachine"), 1);
  EXPECT_TRUE(sm.CottonMachine->isPlaying());
}

// From the flavor tap the switch shows for seconds before it works: each early tap on it gets
// a short pulse and the button sound, and starts nothing; a tap beside it gets nothing.
TEST_F(Machine, EarlyTapsOnTheSwitchAreAnsweredAndStartNothing) {
  LaunchWorkshop();
  ChooseShape(1);
  ChooseStick(1);
  ChooseFlavor(1);
  engine::Button& sw = *gp().ButtonMachineOn;
  engine::SceneObject& o = sw.gameObject();
  ASSERT_LT(StepUntil([&] { return o.activeInHierarchy() && phase() == 6; }, 10), 10);
  h->StepSeconds(1.6);  // the machine has risen into place
  for (int taps = 1; taps <= 4; ++taps) {
    SCOPED_TRACE("early tap " + std::to_string(taps));
    ASSERT_FALSE(sw.enabled()) << "the switch shows long before it works";
    audio().ClearStarted();
    const int before = phase();
    h->Press(h->ScreenPointOf(o));
    h->Step();
    h->Release(h->ScreenPointOf(o));
    h->StepSeconds(0.09);
    EXPECT_GT(o.localScale().x, 1.05f) << "a pulse answers the tap";
    h->StepSeconds(0.2);
    EXPECT_FLOAT_EQ(o.localScale().x, 1) << "and is over in a fifth of a second";
    EXPECT_EQ(Started("ButtonClick"), 1);
    EXPECT_EQ(Started("MachineOn"), 0);
    EXPECT_EQ(Started("CottonMachine"), 0);
    EXPECT_FALSE(o.Find("Lit")->activeSelf());
    EXPECT_EQ(phase(), before);
    h->StepSeconds(0.5);
  }
  audio().ClearStarted();
  h->Tap(h->ScreenPointOf(h->Require("Bowl")));
  EXPECT_EQ(Started("ButtonClick"), 0) << "only the switch answers early";
  // It still becomes usable and starts the machine as before.
  ASSERT_LT(StepUntil([&] { return sw.enabled(); }, 25), 25);
  TapAt(o);
  EXPECT_EQ(Started("MachineOn"), 1);
}

TEST_F(Machine, ADragDuringTheHintEndsItForGood) {
  LaunchWorkshop();
  ToStick();
  ASSERT_TRUE(stick().bTutorial);
  h->Press(GrabPoint());
  h->Step();
  h->Move(GrabPoint() + Vec2{0, -40});
  h->Step();
  EXPECT_FALSE(stick().bTutorial);
  EXPECT_TRUE(stick().animCottonStick->IsInState("Default") ||
              stick().animCottonStick->IsInState("Gathering"));
  EXPECT_FALSE(stick().IsInvoking("StartTutorial"));
  h->Release(GrabPoint());
  h->StepSeconds(12);
  EXPECT_FALSE(stick().bTutorial) << "no hint is ever scheduled again";
}

TEST_F(Machine, TheTipStaysInTheBowlWhereverTheFingerGoes) {
  LaunchWorkshop();
  ToStick();
  struct Case {
    Vec2 finger;  // screen fraction
    Vec2 tip;     // where the tip ends
  };
  const Case cases[] = {{{1.0f, 1.0f}, {0.7f, -2.39f}},
                        {{0.0f, 0.0f}, {-1.45f, -3.05f}},
                        {{0.0f, 1.0f}, {-1.45f, -2.39f}},
                        {{1.0f, 0.0f}, {0.7f, -3.05f}}};
  h->Press(GrabPoint());
  h->Step();
  const Vec2 size{float(h->engine().GetSystem<engine::Screen>()->width()),
                  float(h->engine().GetSystem<engine::Screen>()->height())};
  for (const Case& c : cases) {
    const Vec2 at{c.finger.x * (size.x - 1), c.finger.y * (size.y - 1)};
    for (int i = 0; i < 90; ++i) {
      h->Move(at + Vec2{float(i % 2), 0});  // keep moving, so the drag goes on
      h->Step();
    }
    EXPECT_NEAR(Tip().x, c.tip.x, 1e-3) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(Tip().y, c.tip.y, 1e-3);
  }
}

TEST_F(Machine, GatheringNeedsAMovingFingerAndTheTipInTheBowl) {
  LaunchWorkshop();
  ToStick();
  game::CottonStick& s = stick();
  // A slow stick: nothing gathers while its tip is still above the bowl's line.
  s.mouseFollowSpeed = 1;
  h->Press(GrabPoint());
  h->Step();
  int above = 0;
  for (int i = 0; i < 120 && Tip().y >= game::CottonStick::kGatherBelowY; ++i) {
    h->Move(FingerFor({-0.4f + 0.3f * float(i % 2), -2.9f}));
    h->Step();
    ++above;
    if (Tip().y >= game::CottonStick::kGatherBelowY) {
      ASSERT_EQ(s.percent, 0.3f) << i;
    }
  }
  ASSERT_GT(above, 10);
  s.mouseFollowSpeed = 10;
  for (int i = 0; i < 60; ++i) {
    h->Move(FingerFor({-0.4f + 0.3f * float(i % 2), -2.9f}));
    h->Step();
  }
  EXPECT_GT(s.percent, 0.3f);
  // Held still: after half a second gathering stops, and the next movement resumes it.
  h->StepSeconds(0.45);
  const float held = s.percent;
  EXPECT_TRUE(s.bAddCotton);
  h->StepSeconds(0.1);
  EXPECT_FALSE(s.bAddCotton);
  EXPECT_FALSE(s.animCottonStick->GetBool("AddCotton"));
  const float stopped = s.percent;
  EXPECT_LT(stopped - held, 0.06f * 0.075f + 1e-6f);
  h->StepSeconds(1);
  EXPECT_EQ(s.percent, stopped);
  h->Move(FingerFor({-0.2f, -2.8f}));
  h->Step();
  h->Step();
  EXPECT_TRUE(s.bAddCotton);
  EXPECT_GT(s.percent, stopped);
  h->Release(FingerFor({-0.2f, -2.8f}));
  h->Step();
}

TEST_F(Machine, ShortDragsAddUpToAFullStick) {
  LaunchWorkshop();
  ToStick();
  game::CottonStick& s = stick();
  double gathered = 0;
  int drags = 0;
  while (!s.bFinished && drags < 40) {
    ++drags;
    const float before = s.percent;
    h->Press(GrabPoint());
    h->Step();
    for (int i = 0; i < 60 && !s.bFinished; ++i) {
      h->Move(FingerFor({-0.4f + 0.5f * std::cos(i * 0.3f), -2.9f + 0.3f * std::sin(i * 0.3f)}));
      h->Step();
      if (s.bAddCotton) gathered += e().deltaTime();
    }
    h->Release(GrabPoint());
    h->Step();
    if (!s.bFinished) {
      EXPECT_GE(s.percent, before) << "a drag end keeps what was gathered";
    }
    h->StepSeconds(0.3);
  }
  EXPECT_TRUE(s.bFinished);
  EXPECT_GT(drags, 8);
  EXPECT_NEAR(gathered, 0.7 / 0.075, 0.25);
  // Once full, the stick takes no more drags.
  EXPECT_FALSE(s.gameObject().Find("Stick")->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(game::CottonStick::bEnableDrag());
}

TEST_F(Machine, TheMagicStrandRunsThroughTheRainbow) {
  for (int flavor : {4, 2}) {
    LaunchWorkshop();
    ToStick(flavor);
    game::CottonStick& s = stick();
    engine::Image& strand = *s.AddCottonImage;
    const engine::Color before = strand.color();
    h->Press(GrabPoint());
    h->Step();
    h->Move(FingerFor({-0.4f, -2.9f}));
    h->Step();
    ASSERT_TRUE(s.bDrag);
    // Green starts at 120 and climbs by 5 a frame to 255, then falls to 5 and climbs again.
    std::vector<int> greens;
    for (int i = 0; i < 60; ++i) {
      h->Move(FingerFor({-0.4f + 0.2f * float(i % 2), -2.9f}));
      h->Step();
      greens.push_back(int(std::lround(strand.color().g * 255)));
    }
    h->Release(GrabPoint());
    h->Step();
    if (flavor != 4) {
      EXPECT_EQ(strand.color(), before) << "only the magic flavor colours the strand";
      continue;
    }
    const int first = greens.front();
    int expected = first, dir = 5;
    for (size_t i = 1; i < greens.size(); ++i) {
      expected += dir;
      if (expected > 250)
        dir = -5;
      else if (expected <= 9)
        dir = 5;
      EXPECT_EQ(greens[i], expected) << i;
    }
    EXPECT_EQ(s.g % 5, 0);
  }
}

// The child presses wherever the hanging stick shows: near its top, in its middle or in its
// lower third, at a tall phone's shape and at a narrow one; as it first hangs, and where it was
// let go after a sweep through the bowl.
TEST_F(Machine, TheWholeVisibleStickTakesThePress) {
  struct Case {
    int width, height;
    float along;  // from the stick's drawn top (0) to its drawn bottom (1)
    bool sweptFirst;
  };
  std::vector<Case> cases;
  for (auto [width, height] : {std::pair{1080, 1920}, std::pair{540, 1260}}) {
    // Three points in each third: top, middle and lower.
    for (float along : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f})
      cases.push_back({width, height, along, false});
    for (float along : {0.2f, 0.5f, 0.8f}) cases.push_back({width, height, along, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.along) + (c.sweptFirst ? " after a sweep" : ""));
    LaunchWorkshop({.width = c.width, .height = c.height});
    ToStick();
    if (c.sweptFirst) {
      Sweep(1.5);
      h->StepSeconds(0.5);
      ASSERT_FALSE(stick().bDrag);
    }
    // The drawn rectangle of the stick's picture, on screen.
    engine::SceneObject& picture = stick().stickFront->gameObject();
    const engine::Rect r = picture.GetComponent<engine::RectTransform>()->rect();
    engine::Camera* cam = engine::Camera::Main();
    const Vec2 a = cam->WorldToScreen(picture.TransformPoint({r.center().x, r.min().y}));
    const Vec2 b = cam->WorldToScreen(picture.TransformPoint({r.center().x, r.max().y}));
    const Vec2 top = a.y > b.y ? a : b, bottom = a.y > b.y ? b : a;
    const Vec2 at = top + (bottom - top) * c.along;
    h->Press(at);
    h->Step();
    h->Move(at + Vec2{0, -40});
    h->Step();
    EXPECT_TRUE(stick().bDrag) << "pressed at " << at.x << "," << at.y;
    h->Release(at + Vec2{0, -40});
    h->Step();
  }
}

TEST_F(Machine, HomeWhileTheMachineRunsSilencesItAndLeaves) {
  LaunchWorkshop();
  ToStick();
  SoundManager& sm = *SoundManager::Instance();
  ASSERT_TRUE(sm.CottonMachine->isPlaying());
  EXPECT_FALSE(gp().ButtonReplay->activeSelf()) << "no Replay while the machine runs";
  TapAt(*gp().ButtonHome);
  EXPECT_FALSE(sm.CottonMachine->isPlaying());
  EXPECT_FALSE(gp().IsRoutineRunning("ShowMakeCottonGame"));
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 3));
}

TEST_F(Machine, ReplayStartsAfresh) {
  LaunchWorkshop();
  PlayToDecorating(3, 4, 5);
  h->StepSeconds(1.2);
  TapAt(*gp().ButtonReplay);
  ASSERT_TRUE(h->StepUntilScene("TransitionScene", 3));
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 1));
  h->Step();
  EXPECT_EQ(phase(), 1);
  EXPECT_EQ(game::GameData::SelectedShape(), 0);
  EXPECT_EQ(game::GameData::SelectedStick(), 0);
  EXPECT_EQ(game::GameData::SelectedFlavor(), 0);
  EXPECT_TRUE(gp().ScreenRoot(0)->activeSelf());
  EXPECT_FALSE(stick().gameObject().activeSelf());
  EXPECT_FALSE(game::CottonStick::bEnableDrag())
      << "kept from the finished stick until the machine runs";
  h->StepSeconds(1.8);
  ChooseShape(1);
  ChooseStick(2);
  ChooseFlavor(3);
  SwitchOn();
  WaitForStick();
  EXPECT_TRUE(game::CottonStick::bEnableDrag());
}

}  // namespace
