// The monkey's rules catch the faults they name, and a recording replays to the same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/recording.h"
#include "engine/core/trace.h"
#include "game/robot/game_rules.h"
#include "game/ui/block_clicks.h"
#include "game/ui/language.h"
#include "game/ui/sound_manager.h"
#include "game/workshop/gameplay.h"
#include "tests/support/game_fixture.h"

namespace {
using testing_support::GameTest;
using testing_support::Slurp;
using testing_support::TempDir;

class MonkeyRules : public GameTest {
 protected:
  // Frames with the rules checked after each; the first rule broken, or "".
  std::string StepChecked(double seconds) {
    const double end = e().time() + seconds;
    while (e().time() < end) {
      h->Step();
      if (std::string broken = rules.Check(e()); !broken.empty()) return broken;
    }
    return "";
  }
  game::robot::GameRules rules;
};

TEST_F(MonkeyRules, HoldOnTheRealRoadAndNameEachFaultPutIn) {
  Launch();
  ASSERT_EQ(StepChecked(6), "");  // the start-up chain to the home screen, settled
  ASSERT_EQ(e().activeSceneName(), "HomeScene");

  // A blocker nobody lets go of.
  game::BlockClicks::Instance()->SetBlockAll(true);
  EXPECT_NE(StepChecked(6).find("the click blocker has been on for 5.0 s"), std::string::npos);
  game::BlockClicks::Instance()->SetBlockAll(false);
  ASSERT_EQ(StepChecked(0.2), "");

  // A looked-up object gone from the scene.
  h->Require("BlockAll").SetName("Renamed");
  EXPECT_NE(StepChecked(1).find("the object 'BlockAll' that the controllers look up is missing"),
            std::string::npos);
  h->Find("Renamed")->SetName("BlockAll");
  ASSERT_EQ(StepChecked(1), "");

  // A second sound manager, left asleep in an inactive object.
  auto& spare = e().CreateObject("SpareSounds");
  spare.SetActive(false);
  spare.AddComponent<game::SoundManager>();
  EXPECT_NE(StepChecked(0.1).find("there are 2 of the sound manager"), std::string::npos);
}

TEST_F(MonkeyRules, ThePhaseOnlyGrowsWithinAVisitExceptElevenToTen) {
  Launch({.firstScene = "Gameplay"});
  ASSERT_EQ(StepChecked(0.5), "");
  auto* gameplay = e().FindObjectOfType<game::Gameplay>();
  ASSERT_NE(gameplay, nullptr);
  gameplay->GamePhase = 11;
  ASSERT_EQ(StepChecked(0.05), "");
  gameplay->GamePhase = 10;  // back from the last decorating step to the first is allowed
  ASSERT_EQ(StepChecked(0.05), "");
  gameplay->GamePhase = 6;
  EXPECT_NE(StepChecked(0.05).find("the workshop phase went back from 10 to 6"), std::string::npos);
}

class Replay : public GameTest {
 protected:
  void SetUp() override {
    previous = engine::Trace::SetSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override { engine::Trace::SetSink(std::move(previous)); }
  void RunToEnd() {
    while (!h->app()->finished()) h->Step();
  }
  std::vector<std::string> lines;
  engine::Trace::Sink previous;
  TempDir dir;
};

TEST_F(Replay, AMonkeyRecordingReplaysToTheSameTrace) {
  const std::string file = dir.File("run.rec");
  Launch({.extraArgs = {"--monkey", "1500", "--record", file}});
  RunToEnd();
  ASSERT_EQ(h->app()->exitCode(), 0);
  const std::vector<std::string> recorded = std::move(lines);
  lines.clear();
  ASSERT_GT(recorded.size(), 1500u);

  // What the recording decides is not asked for again beside it: each is refused, named.
  for (const std::vector<std::string>& beside :
       std::vector<std::vector<std::string>>{{"--window", "540x1260"},
                                             {"--seed", "7"},
                                             {"--fixed-step", "0.02"},
                                             {"--scene", "HomeScene"},
                                             {"--prefs", "p.json"},
                                             {"--reduced-motion"},
                                             {"--easy-touch"}}) {
    std::vector<std::string> args = {"--headless", "--replay", file};
    args.insert(args.end(), beside.begin(), beside.end());
    app::Options o;
    std::string error;
    EXPECT_FALSE(app::ParseOptions(args, o, error)) << beside[0];
    EXPECT_NE(error.find("leave out " + beside[0]), std::string::npos) << error;
  }
  Launch({.replayPath = file});
  RunToEnd();
  EXPECT_EQ(h->app()->exitCode(), 0);
  EXPECT_EQ(lines, recorded);
}

// The gentle choices of the recorded run come back with its replay: a road played by taps with
// easy touch, and calm, replays to the same trace without the flags beside it; and the words
// are in the recorded system's language, whatever the replaying machine speaks.
TEST_F(Replay, TheRunsChoicesReplayWithIt) {
  const std::string file = dir.File("gentle.rec");
  Launch({.extraArgs = {"--autoplay", "--easy-touch", "--reduced-motion", "--record", file},
          .systemLanguages = {"ja-JP", "fr-CA"}});
  RunToEnd();
  ASSERT_EQ(h->app()->exitCode(), 0);
  const std::vector<std::string> recorded = std::move(lines);
  lines.clear();
  EXPECT_NE(Slurp(file).find("\nchoices 1 1\nlanguage fr\n"), std::string::npos);
  Launch({.replayPath = file});
  EXPECT_EQ(game::CurrentLanguage(e()), "fr");
  RunToEnd();
  EXPECT_EQ(h->app()->exitCode(), 0);
  EXPECT_EQ(lines, recorded);
}

// A recording does not carry the shelf's pictures: a run recorded over a shelf that holds one
// plays, as its replay does, over a shelf of its own, and the player's is left as it was.
TEST_F(Replay, ARunRecordedOverAShelfWithPicturesReplaysTheSameAndLeavesItAlone) {
  const std::string prefs = dir.File("prefs.json");
  const auto shelfFiles = [&] {
    size_t n = 0;
    std::error_code ec;
    for (auto& f : std::filesystem::directory_iterator(dir.File("shelf"), ec))
      n += f.path().extension() == ".png";
    return n;
  };
  Launch({.prefsPath = prefs, .extraArgs = {"--autoplay"}});
  RunToEnd();
  h.reset();  // the shelf's writes land as the game closes
  ASSERT_EQ(shelfFiles(), 1u);

  const std::string file = dir.File("over-a-shelf.rec");
  lines.clear();
  Launch({.prefsPath = prefs, .extraArgs = {"--autoplay", "--record", file}});
  RunToEnd();
  ASSERT_EQ(h->app()->exitCode(), 0);
  h.reset();
  const std::vector<std::string> recorded = std::move(lines);
  lines.clear();
  Launch({.replayPath = file});
  RunToEnd();
  EXPECT_EQ(h->app()->exitCode(), 0);
  EXPECT_EQ(lines, recorded);
  EXPECT_EQ(shelfFiles(), 1u);
}

TEST_F(Replay, ADamagedFileOrOneOfAnotherBuildIsRefused) {
  const std::string file = dir.File("run.rec");
  Launch({.extraArgs = {"--monkey", "200", "--record", file}});
  RunToEnd();
  const std::string good = Slurp(file);
  ASSERT_FALSE(good.empty());
  app::Recording other;
  std::string error;
  ASSERT_TRUE(app::ReadRecording(file, other, error)) << error;
  other.build = "0123456789abcdef";
  ASSERT_TRUE(app::WriteRecording(dir.File("other.rec"), other, error));
  std::string flipped = good;
  flipped[flipped.find("input ") + 6] ^= 1;

  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"cut.rec", good.substr(0, good.size() / 2), "it ends early"},
      {"flipped.rec", flipped, "its check sum does not match"},
      {"other.rec", "", "was made by another build of the game"},
      {"text.rec", "hello\n", "is not a recording of this game"},
  };
  for (auto& c : cases) {
    if (!c.text.empty()) std::ofstream(dir.File(c.name)) << c.text;
    try {
      Launch({.replayPath = dir.File(c.name)});
      ADD_FAILURE() << c.name << " was replayed";
    } catch (const std::runtime_error& ex) {
      EXPECT_NE(std::string(ex.what()).find(c.says), std::string::npos)
          << c.name << ": " << ex.what();
    }
  }
}

}  // namespace
