// The robot player from launch, through the real input only, on a first play and a later one
// with the same preferences; and its command line.
#include <nlohmann/json.hpp>

#include <set>
#include <tuple>

#include "app/options.h"
#include "engine/core/trace.h"
#include "engine/platform/preferences.h"
#include "game/robot/robot.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using testing_support::TempDir;
using testing_support::WorkshopTest;

// The numbers are 1-based: shape runs 1 to 4, stick and flavor 1 to 12, so "4,12,12" is the top
// corner, while "5,1,1" and "1,13,1" each step one past an edge. A bare flag is valid and leaves
// all three picks at 0, yet "--autoplay=" with nothing after the sign is refused.
TEST(RobotOptions, PicksAreThreeNumbersInTheirRanges) {
  struct Case {
    const char* arg;
    bool ok;
    int shape, stick, flavor;
  };
  // Refused rows leave out the three numbers, which then default to 0; the loop continues before
  // comparing them.
  const Case cases[] = {
      {"--autoplay", true, 0, 0, 0},
      {"--autoplay=2,5,9", true, 2, 5, 9},
      {"--autoplay=4,12,12", true, 4, 12, 12},
      {"--autoplay=0,1,1", false},
      {"--autoplay=5,1,1", false},
      {"--autoplay=1,13,1", false},
      {"--autoplay=1,1,0", false},
      {"--autoplay=1,2", false},
      {"--autoplay=1,2,3,4", false},
      {"--autoplay=a,b,c", false},
      {"--autoplay=", false},
      {"--autoplay=1, 2,3", false},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string error;
    EXPECT_EQ(app::ParseOptions({c.arg}, o, error), c.ok) << c.arg << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find("SHAPE,STICK,FLAVOR"), std::string::npos) << c.arg;
      continue;
    }
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayPick[0], c.shape) << c.arg;
    EXPECT_EQ(o.autoplayPick[1], c.stick);
    EXPECT_EQ(o.autoplayPick[2], c.flavor);
  }
}

// With no picks given, the robot draws all three from its seed. There are 4 * 12 * 12 = 576
// candies, so 20 neighbouring seeds may repeat a few, but fewer than 15 distinct ones would mean
// that close seeds draw alike.
TEST(RobotOptions, NeighbouringSeedsPickDifferentCandies) {
  std::set<std::tuple<int, int, int>> picks;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    game::robot::Robot r({.seed = seed});
    EXPECT_GE(r.shape(), 1);
    EXPECT_LE(r.shape(), 4);
    EXPECT_GE(r.stick(), 1);
    EXPECT_LE(r.stick(), 12);
    EXPECT_GE(r.flavor(), 1);
    EXPECT_LE(r.flavor(), 12);
    picks.insert({r.shape(), r.stick(), r.flavor()});
  }
  EXPECT_GE(picks.size(), 15u);
  // Picks that are given win over the seed.
  game::robot::Robot asked({.shape = 3, .stick = 11, .flavor = 4, .seed = 7});
  EXPECT_EQ(std::tuple(asked.shape(), asked.stick(), asked.flavor()), std::tuple(3, 11, 4));
}

class RobotPlay : public WorkshopTest {};

TEST_F(RobotPlay, PlaysFromLaunchToDecoratingOnAFirstAndALaterPlay) {
  // Declared outside the loop so that the second launch reads the preferences the first one left
  // behind.
  TempDir dir;
  for (int play = 1; play <= 2; ++play) {
    Launch({.prefsPath = dir.File("prefs.json"), .extraArgs = {"--autoplay=4,3,4"}});
    std::vector<std::string> messages;
    // The sink holds a reference to this pass's messages, so it must not outlive the pass.
    auto previous = engine::Trace::SetSink([&](std::string_view line) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == "message") messages.push_back(j["name"]);
    });
    // Well inside the 3000 frames a headless run is given.
    for (int f = 0; f < 3000 && !(e().activeSceneName() == "Gameplay" && phase() == 10); ++f)
      h->Step();
    // Put back before the first ASSERT, which returns from the test on failure and would otherwise
    // leave a sink pointing at a dead vector.
    engine::Trace::SetSink(std::move(previous));
    ASSERT_EQ(e().activeSceneName(), "Gameplay") << "play " << play;
    EXPECT_EQ(phase(), 10) << "play " << play;
    EXPECT_LT(e().frameCount(), 3000u);
    EXPECT_EQ(game::GameData::SelectedShape(), 4);
    EXPECT_EQ(game::GameData::SelectedStick(), 3);
    EXPECT_EQ(game::GameData::SelectedFlavor(), 4);
    // The whole list is compared, so a missing, repeated or reordered message fails, and the later
    // play must send the same three as the first.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"StartTutorial", "MachineStarted", "AddCottonFinished"}));
    EXPECT_EQ(e().GetSystem<engine::Preferences>()->GetInt("TUTORIAL", 0), 2);
    h->EndRun();
  }
}

}  // namespace
