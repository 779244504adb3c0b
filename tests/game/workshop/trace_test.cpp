// The trace of a workshop visit: what a tool reading the run sees, line by line.
#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using nlohmann::json;
using testing_support::WorkshopTest;

// The sink belongs to the whole process, so it is swapped in before each launch and put back after
// it; a test that launches sees its run from the first line.
class WorkshopTrace : public WorkshopTest {
 protected:
  void SetUp() override {
    // SetSink hands back the sink it replaces, which is kept for TearDown. A line that is not
    // valid JSON makes json::parse throw.
    previous = engine::Trace::SetSink(
        [this](std::string_view line) { lines.push_back(json::parse(line)); });
  }
  // Must happen here: `lines` is destroyed before the base fixture's harness, so an engine still
  // tracing as it shuts down would write into a dead vector.
  void TearDown() override { engine::Trace::SetSink(std::move(previous)); }
  // Keeps trace order. The lines are const here, so operator[] cannot add a missing key: each line
  // must carry "event".
  std::vector<json> Events(const std::string& event) const {
    std::vector<json> out;
    for (auto& l : lines)
      if (l["event"] == event) out.push_back(l);
    return out;
  }
  std::vector<json> lines;
  engine::Trace::Sink previous;
};

TEST_F(WorkshopTrace, AWholeVisitReportsPhasesChoicesSoundsMessagesPrefsBlockerAndFill) {
  LaunchWorkshop();
  PlayToDecorating(3, 5, 4);

  std::vector<int> phases;
  for (auto& l : Events("phase")) phases.push_back(l["value"]);
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 10}));

  std::vector<std::pair<std::string, int>> choices;
  for (auto& l : Events("choice")) choices.push_back({l["what"], l["value"]});
  EXPECT_EQ(choices,
            (std::vector<std::pair<std::string, int>>{{"shape", 3}, {"stick", 5}, {"flavor", 4}}));

  std::vector<std::string> messages;
  for (auto& l : Events("message")) messages.push_back(l["name"]);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"StartTutorial", "MachineStarted", "AddCottonFinished"}));

  auto sounds = Events("sound");
  // Asks only whether such a line exists, not when or how often.
  auto has = [&](const char* name, const char* action) {
    for (auto& l : sounds)
      if (l["name"] == name && l["action"] == action) return true;
    return false;
  };
  for (const char* s : {"SelectStick", "ShowShelf", "InsertSugar", "MachineOn", "CottonMachine",
                        "CottonDone", "ButtonClick"})
    EXPECT_TRUE(has(s, "play")) << s;
  EXPECT_TRUE(has("CottonMachine", "stop"));

  std::vector<std::pair<std::string, int>> prefs;
  for (auto& l : Events("prefs"))
    if (l["key"] == "TUTORIAL") prefs.push_back({l["key"], l["value"]});
  EXPECT_EQ(prefs, (std::vector<std::pair<std::string, int>>{{"TUTORIAL", 1}, {"TUTORIAL", 2}}));

  // The blocker flips, never reports a value it already had.
  auto blocks = Events("block");
  // Stops the test here on an empty list, since back() below needs an element.
  ASSERT_FALSE(blocks.empty());
  for (size_t i = 1; i < blocks.size(); ++i) EXPECT_NE(blocks[i]["on"], blocks[i - 1]["on"]);
  EXPECT_EQ(blocks.back()["on"], false);

  std::vector<double> fill;
  for (auto& l : Events("fill")) fill.push_back(l["value"]);
  // Seven steps from 0.4 (i = 0) to 1.0 (i = 6); the tolerance absorbs the rounding of 0.1 * i.
  ASSERT_EQ(fill.size(), 7u);
  for (size_t i = 0; i < fill.size(); ++i) EXPECT_NEAR(fill[i], 0.4 + 0.1 * i, 1e-9);

  // Every line has its time and frame, in order.
  for (size_t i = 1; i < lines.size(); ++i) {
    // Equal values are allowed because several events can fall in one frame.
    EXPECT_GE(lines[i]["t"].get<double>(), lines[i - 1]["t"].get<double>());
    EXPECT_GE(lines[i]["frame"].get<int>(), lines[i - 1]["frame"].get<int>());
  }
}

}  // namespace
