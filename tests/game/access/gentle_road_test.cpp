// The robot's whole road with the gentle choices: with reduced motion it passes the same phases
// as the lively game and reaches the end menu; with easy touch it gets there by taps alone.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/render/render_system.h"
#include "game/shell/level_transition.h"
#include "tests/game/access/curtain_pixels.h"
#include "tests/support/game_fixture.h"

namespace {
using testing_support::GameTest;

struct Road {
  std::vector<int> phases;
  std::vector<nlohmann::json> inputs;
  std::vector<std::string> pieces;  // the piece actions, in order
  int sweepsByTap = 0;
  bool endMenu = false;
  bool quit = false;
  // The curtain's closings, read from the pixels of their frames.
  int slidFrames = 0;  // frames with the curtain in a sliding state
  int closings = 0;    // closings looked at
  int fadedAsOne = 0;  // of those, the ones whose every frame moved the whole view alike
};

// Watches the curtain frame by frame: a picture as a closing starts, three on its way, one
// closed; then how far each part of the view went between them.
class CurtainWatch {
 public:
  void Frame(engine::Engine& e, Road& road) {
    auto* curtain = game::LevelTransition::Instance();
    engine::Animator* a = curtain ? curtain->anim.Get() : nullptr;
    if (!a) return;
    if (a->IsInState("Closing") || a->IsInState("Opening")) ++road.slidFrames;
    if (!a->IsInState("FadeClosing")) {
      from_ = nullptr;
      return;
    }
    auto* render = e.GetSystem<engine::RenderSystem>();
    if (!from_) {
      from_ = render->CaptureScreen(e);
      mids_.clear();
      done_ = false;
    } else if (!done_ && a->normalizedTime() >= 1) {
      engine::TextureRef closed = render->CaptureScreen(e);
      bool alike = !mids_.empty(), between = false;
      for (const engine::TextureRef& mid : mids_) {
        auto [share, median] =
            testing_support::Agreement(testing_support::Progress(*from_, *mid, *closed));
        alike = alike && share >= 0.85f;
        between = between || (median > 0.1f && median < 0.9f);
      }
      ++road.closings;
      if (alike && between) ++road.fadedAsOne;
      done_ = true;
    } else if (!done_ && a->stateTime() >= 0.2f * float(mids_.size() + 1) && mids_.size() < 3) {
      mids_.push_back(render->CaptureScreen(e));
    }
  }

 private:
  engine::TextureRef from_;
  std::vector<engine::TextureRef> mids_;
  bool done_ = false;
};

class GentleRoad : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  Road Play(std::vector<std::string> flags, bool watchCurtain = false) {
    flags.push_back("--autoplay");
    flags.push_back("--seed");
    flags.push_back(std::to_string(GetParam()));
    Launch({.extraArgs = flags});
    Road road;
    auto previous = engine::Trace::SetSink([&](std::string_view line) {
      auto j = nlohmann::json::parse(line);
      const std::string event = j["event"];
      if (event == "phase") road.phases.push_back(j["value"]);
      if (event == "input") road.inputs.push_back(j);
      if (event == "piece") road.pieces.push_back(j["action"]);
      if (event == "sweep" && j["by"] == "tap") ++road.sweepsByTap;
      if (event == "popup" && j["name"] == "EndMenu" && j["action"] == "open") road.endMenu = true;
    });
    // The road ends by asking to quit, well inside this many frames.
    CurtainWatch watch;
    for (int f = 0; f < 9000 && !e().quitRequested(); ++f) {
      h->Step();
      if (watchCurtain) watch.Frame(e(), road);
    }
    engine::Trace::SetSink(std::move(previous));
    road.quit = e().quitRequested();
    return road;
  }
};

TEST_P(GentleRoad, ReducedMotionKeepsThePhases) {
  const Road lively = Play({});
  const Road calm = Play({"--reduced-motion"}, /*watchCurtain=*/true);
  ASSERT_TRUE(lively.endMenu);
  EXPECT_TRUE(calm.endMenu);
  EXPECT_TRUE(calm.quit);
  EXPECT_EQ(calm.phases, lively.phases);
  EXPECT_EQ(calm.phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 11, 12}));
  // Home to the workshop, to the eating scene, the same candy again, home: each closing fades.
  EXPECT_EQ(calm.slidFrames, 0);
  EXPECT_GE(calm.closings, 4);
  EXPECT_EQ(calm.fadedAsOne, calm.closings);
}

TEST_P(GentleRoad, EasyTouchReachesTheEndByTapsAlone) {
  const Road easy = Play({"--easy-touch"});
  EXPECT_TRUE(easy.endMenu);
  EXPECT_TRUE(easy.quit);
  EXPECT_EQ(easy.phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 11, 12}));
  // Taps only: the finger goes down and comes up where it went down, and never moves between.
  ASSERT_FALSE(easy.inputs.empty());
  const nlohmann::json* down = nullptr;
  int taps = 0;
  for (const nlohmann::json& in : easy.inputs) {
    const std::string kind = in["kind"];
    EXPECT_NE(kind, "move") << in.dump();
    if (kind == "down") down = &in;
    if (kind == "up") {
      ASSERT_NE(down, nullptr) << in.dump();
      EXPECT_EQ(in["x"], (*down)["x"]) << in.dump();
      EXPECT_EQ(in["y"], (*down)["y"]) << in.dump();
      down = nullptr;
      ++taps;
    }
  }
  EXPECT_GT(taps, 20);
  EXPECT_EQ(easy.sweepsByTap, 1) << "one tap fills the stick";
  for (const char* action : {"add", "move", "turn", "grow", "delete"})
    EXPECT_NE(std::find(easy.pieces.begin(), easy.pieces.end(), action), easy.pieces.end())
        << action;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GentleRoad, ::testing::Values(1, 2, 3));

}  // namespace
