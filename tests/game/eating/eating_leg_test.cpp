// The robot's last leg on a captured candy: it unwraps, bites where cotton is left until the end
// menu, replays, takes a few bites, goes home and ends the run, all through taps.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "game/eating/capture_cotton_stick.h"
#include "tests/support/game_fixture.h"

namespace {
using testing_support::GameTest;

class EatingLeg : public GameTest {};

TEST_F(EatingLeg, EatsReplaysAndGoesHome) {
  auto handOver = [] {
    auto cotton = engine::MakeTexture(1080, 1920);
    for (int y = 0; y < 1920; ++y)
      for (int x = 0; x < 1080; ++x)
        if (std::hypot(x - 540.0f, y - 1150.0f) < 280)
          cotton->SetPixel32(x, y, {255, 150, 200, 255});
    cotton->Upload();
    game::CaptureCottonStickImg::cottonStickFinished() = cotton;
    game::CaptureCottonStickImg::cottonStickToys() = nullptr;
  };
  std::vector<std::string> trace;
  auto sink = engine::Trace::SetSink([&](std::string_view l) { trace.emplace_back(l); });
  Launch({.firstScene = "Gameplay2", .extraArgs = {"--autoplay"}, .beforeFirstScene = handOver});
  for (int i = 0; i < 60 * 240 && !e().quitRequested(); ++i) h->Step();
  engine::Trace::SetSink(sink);
  EXPECT_TRUE(e().quitRequested()) << "the run ends by itself";
  EXPECT_EQ(e().activeSceneName(), "HomeScene");
  int bites = 0, endMenus = 0, gameplay2 = 0;
  for (auto& l : trace) {
    if (l.find(R"("event":"bite")") != std::string::npos) ++bites;
    if (l.find(R"("event":"popup","name":"EndMenu","action":"open")") != std::string::npos)
      ++endMenus;
    if (l.find(R"("event":"scene","name":"Gameplay2")") != std::string::npos) ++gameplay2;
  }
  EXPECT_EQ(gameplay2, 2) << "eaten, then replayed";
  EXPECT_EQ(endMenus, 1) << "the replay ends at Home, before the end";
  EXPECT_GT(bites, 10);
}

}  // namespace
