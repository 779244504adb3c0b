// The robot's decorating leg, from launch: it decorates through real input only and leaves
// for the eating scene with three pieces from three groups placed, one deleted, a toy put
// down and the bag, the bow and the background dressed.
#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/trace.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using testing_support::WorkshopTest;

class RobotDecorating : public WorkshopTest {};

TEST_F(RobotDecorating, DecoratesAndDressesOnTheWayToTheEatingScene) {
  Launch({.extraArgs = {"--autoplay=2,5,4"}});
  std::vector<nlohmann::json> events;
  auto previous = engine::Trace::SetSink([&](std::string_view line) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "piece" || j["event"] == "dress" || j["event"] == "menu" ||
        (j["event"] == "phase" && j["value"].get<int>() >= 10))
      events.push_back(j);
  });
  for (int f = 0; f < 6000 && e().activeSceneName() != "Gameplay2"; ++f) h->Step();
  engine::Trace::SetSink(std::move(previous));
  ASSERT_EQ(e().activeSceneName(), "Gameplay2");

  std::set<int> candyGroups;
  int adds = 0, deletes = 0, toys = 0;
  std::set<std::string> dressed;
  std::vector<int> phases, menus;
  for (auto& j : events) {
    if (j["event"] == "piece" && j["action"] == "add") {
      ++adds;
      const int g = j["group"];
      if (g <= 3) candyGroups.insert(g);
      toys += g == 6;
    }
    if (j["event"] == "piece" && j["action"] == "delete") ++deletes;
    if (j["event"] == "dress") dressed.insert(j["what"].get<std::string>());
    if (j["event"] == "phase") phases.push_back(j["value"]);
    if (j["event"] == "menu") menus.push_back(j["bottom"]);
  }
  EXPECT_EQ(candyGroups, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(toys, 1);
  EXPECT_EQ(adds, 4);
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(dressed, (std::set<std::string>{"bag", "bow", "background"}));
  EXPECT_EQ(phases, (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(menus, (std::vector<int>{2}));
}

}  // namespace
