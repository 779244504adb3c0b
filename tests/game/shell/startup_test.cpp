// Launch to the home screen: the intro, the splash and its start counter.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/preferences.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "game/shell/splash_scene.h"
#include "tests/support/game_fixture.h"

namespace {
using testing_support::GameTest;
using testing_support::HarnessDef;
using testing_support::Slurp;

class Startup : public GameTest {};

TEST_F(Startup, ReachesTheHomeScreenAfterFourSecondsAndCountsTheStart) {
  testing_support::TempDir dir;
  const std::string prefs = dir.File("prefs.json");
  Launch({.prefsPath = prefs});
  EXPECT_EQ(e().activeSceneName(), "Intro");
  ASSERT_TRUE(h->StepUntilScene("Splash", 5));
  EXPECT_NEAR(e().time(), 3.0, 0.05);
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 5));
  EXPECT_NEAR(e().time(), 4.0, 0.1);
  h->EndRun();
  EXPECT_NE(Slurp(prefs).find("\"appStartedNumber\": 1"), std::string::npos) << Slurp(prefs);

  Launch({.prefsPath = prefs});
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 5));
  h->EndRun();
  EXPECT_NE(Slurp(prefs).find("\"appStartedNumber\": 2"), std::string::npos) << Slurp(prefs);
}

TEST_F(Startup, SplashAsksForTheHomeScreenAfterExactlyTwentySteps) {
  Launch();
  ASSERT_TRUE(h->StepUntilScene("Splash", 5));
  const double start = e().time();
  h->Step();  // the controller starts
  auto* splash = e().FindObjectOfType<game::SplashScene>();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->sceneToLoad, "HomeScene");
  float last = 0;
  while (e().activeSceneName() == "Splash") {
    if (auto* s = e().FindObjectOfType<game::SplashScene>()) last = s->myProgress;
    h->Step();
  }
  EXPECT_GT(last, 1.0f);
  EXPECT_LT(last, 1.0f + 1e-5f) << "a 21st step would show as 1.05";
  EXPECT_NEAR(e().time() - start, 1.0, 0.05);
  EXPECT_EQ(e().activeSceneName(), "HomeScene");
}

TEST_F(Startup, ServicesAreMadeOnceAndSurvive) {
  Launch();
  ToHome();
  std::vector<game::LevelTransition*> curtains;
  for (auto& r : e().roots()) r->GetComponentsInChildren(curtains, true);
  EXPECT_EQ(curtains.size(), 1u);
  ASSERT_NE(game::SoundManager::Instance(), nullptr);
  game::SoundManager& sm = *game::SoundManager::Instance();
  const std::pair<const game::SoundRef*, const char*> fields[] = {
      {&sm.gameplayMusic, "gameplayMusic"},
      {&sm.ButtonClick, "ButtonClick"},
      {&sm.PopUpShow, "PopUpShow"},
      {&sm.PopUpHide, "PopUpHide"},
      {&sm.SelectStick, "SelectStick"},
      {&sm.SelectFlavor, "SelectFlavor"},
      {&sm.SelectDecoration, "SelectDecoration"},
      {&sm.ShowShelf, "ShowShelf"},
      {&sm.MenuHide, "MenuHide"},
      {&sm.CottonMachine, "CottonMachine"},
      {&sm.EatingCompleted, "EatingCompleted"},
      {&sm.InsertSugar, "InsertSugar"},
      {&sm.Bite, "Bite"},
      {&sm.MachineOn, "MachineOn"},
      {&sm.CottonDone, "CottonDone"},
      {&sm.Coins, "Coins"},
      {&sm.UnlockedDecoration, "UnlockedDecoration"},
      {&sm.ShowDecorationMenu, "ShowDecorationMenu"},
      {&sm.HideDecorationMenu, "HideDecorationMenu"},
  };
  for (const auto& [field, name] : fields) {
    ASSERT_TRUE(*field) << name << " is not set";
    EXPECT_TRUE((*field)->hasClip()) << name << " has no clip";
  }
  EXPECT_TRUE(game::SoundManager::Instance()->gameplayMusic->isPlaying()) << "music from launch";
}

TEST_F(Startup, TheStartCounterStopsAtItsLargestValue) {
  struct Case {
    const char* stored;  // the value in the file before the start, nullptr: no key
    int after;
  };
  const Case cases[] = {{nullptr, 1},
                        {"0", 1},
                        {"2147483646", 2147483647},
                        {"2147483647", 2147483647},
                        {"2147483648", 1},
                        {"18446744073709551615", 1},
                        {"-5", -4},
                        {"\"12\"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    testing_support::TempDir dir;
    const std::string prefs = dir.File("prefs.json");
    std::ofstream(prefs) << (c.stored ? std::string("{\"appStartedNumber\": ") + c.stored + "}"
                                      : "{}");
    Launch({.prefsPath = prefs});
    ASSERT_TRUE(h->StepUntilScene("HomeScene", 5));
    h->EndRun();
    EXPECT_EQ(engine::Preferences(prefs).GetInt("appStartedNumber", -99), c.after) << Slurp(prefs);
  }
}

// Two copies launched together on one preferences file: the other copy counts its start and
// saves while this one is still at its intro, and both starts stay counted.
TEST_F(Startup, TwoCopiesLaunchedTogetherCountBothStarts) {
  testing_support::TempDir dir;
  const std::string prefs = dir.File("prefs.json");
  std::ofstream(prefs) << R"({"appStartedNumber": 5})";
  Launch({.prefsPath = prefs});
  {
    engine::Preferences other(prefs);
    other.SetInt("appStartedNumber", other.GetInt("appStartedNumber") + 1);
    ASSERT_TRUE(other.Save());
  }
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 5));
  h->EndRun();
  EXPECT_EQ(engine::Preferences(prefs).GetInt("appStartedNumber"), 7) << Slurp(prefs);
}

TEST_F(Startup, TheStartIsOnTheDiskSoonAfterTheSplashWithoutAnExit) {
  testing_support::TempDir dir;
  const std::string prefs = dir.File("prefs.json");
  Launch({.prefsPath = prefs});
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 5));
  // The process may be killed from here on: the count must already be on its way to the disk.
  const auto start = std::chrono::steady_clock::now();
  while (Slurp(prefs).find("\"appStartedNumber\": 1") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    h->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(Slurp(prefs).find("\"appStartedNumber\": 1"), std::string::npos)
      << "written while the game runs, not only at a clean exit";
}

}  // namespace

namespace {
// The first frame rasterizes only what it shows: the splash art, not the curtain that hangs
// out of view (and its emblem, scaled to nothing) until a scene changes. The splash art is
// started during the launch, while the renderer is made, and is what the first frame draws;
// the curtain follows on the picture workers once the frame is out.
TEST_F(Startup, TheFirstFrameRastersOnlyWhatItShows) {
  Launch();  // a new engine, which has rasterized nothing before its launch
  const int before = 0;
  auto* render = e().GetSystem<engine::RenderSystem>();
  ASSERT_NE(render, nullptr);
  engine::WaitForPictureWorkers();
  EXPECT_EQ(engine::SvgRasterCount() - before, 2) << "the splash background and the logo";
  ASSERT_TRUE(render->CaptureScreen(e()));
  engine::WaitForPictureWorkers();
  EXPECT_EQ(engine::SvgRasterCount() - before, 2) << "the first frame draws those";
  h->Step();
  engine::WaitForPictureWorkers();
  EXPECT_EQ(engine::SvgRasterCount() - before, 5) << "then the drapes and the emblem";
}
}  // namespace
