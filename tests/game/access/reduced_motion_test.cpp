// Reduced motion as a child sees it: the curtain fades where it stands instead of sliding, the
// scenes' clips lose their bounces and wobbles, and the road is the same road.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/render/render_system.h"
#include "game/shell/level_transition.h"
#include "game/ui/calm_motion.h"
#include "tests/game/access/curtain_pixels.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Ease;
using testing_support::Agreement;
using testing_support::GameTest;
using testing_support::Progress;

// One way to launch the game and how its closing must look. `args` go to the launch as they stand,
// and `fades` picks which of two judgements ClosingFrames applies to the same set of pictures.
// `name` becomes the test's suffix, so it must be unique and hold only characters gtest allows in
// a test name.
struct CurtainCase {
  const char* name;
  std::vector<std::string> args;
  bool fades;  // every part of the view goes the same way at once
};

class CurtainMotion : public GameTest, public ::testing::WithParamInterface<CurtainCase> {};

TEST_P(CurtainMotion, ClosingFrames) {
  Launch({.extraArgs = GetParam().args});
  ToHome();
  auto* render = e().GetSystem<engine::RenderSystem>();
  engine::TextureRef open = render->CaptureScreen(e());
  game::LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
  std::vector<engine::TextureRef> closing;
  for (int i = 0; i < 4; ++i) {
    h->StepSeconds(0.18);
    closing.push_back(render->CaptureScreen(e()));
  }
  // The four steps of 0.18 s have used 0.72 s, so this adds 0.43 s and the last picture comes 1.15
  // s after the closing began. Progress takes it as the end point, so the curtain has to be shut
  // by then.
  h->StepSeconds(1.15 - 4 * 0.18);
  engine::TextureRef closed = render->CaptureScreen(e());
  bool between = false;
  for (size_t i = 0; i < closing.size(); ++i) {
    SCOPED_TRACE("closing frame " + std::to_string(i));
    auto [share, median] = Agreement(Progress(*open, *closing[i], *closed));
    if (GetParam().fades) {
      EXPECT_GE(share, 0.9f) << "the drapes stand still and fade as one";
      // A curtain that jumped from open to closed would also move as one in each picture, so at
      // least one must be caught well on its way.
      between = between || (median > 0.1f && median < 0.9f);
    } else if (median > 0.05f) {
      between = between || share < 0.75f;  // a slide: the sides are in while the middle is not
    }
  }
  EXPECT_TRUE(between) << (GetParam().fades ? "no frame half faded" : "no frame half slid");
}

INSTANTIATE_TEST_SUITE_P(Motion, CurtainMotion,
                         ::testing::Values(CurtainCase{"Lively", {}, false},
                                           CurtainCase{"Reduced", {"--reduced-motion"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Calm clips ----------------------------------------------------------------------------

float At(const engine::AnimationClip& clip, float t) {
  // Reads only the first component of the first curve: x of a scale, the angle of a rotation. The
  // clip must have a curve.
  return engine::Sample(clip.curves().front(), t)[0];
}

TEST(CalmClips, KeepTimesAndLandWithoutBounce) {
  auto pop = engine::AnimationClip::Make("Pop");
  pop->Scale("", {{0, {0.6f, 0.6f}}, {0.6f, {1.1f, 1.1f}, Ease::Out}, {0.8f, {1, 1}}})
      .Event(0.8f, "Opened");
  engine::ClipRef calm = game::CalmClip(*pop);
  EXPECT_FLOAT_EQ(calm->length(), pop->length());
  ASSERT_EQ(calm->events().size(), 1u);
  EXPECT_FLOAT_EQ(calm->events()[0].time, 0.8f);
  float most = 0;
  // Runs past the last key at 0.8 s, so a bounce after the landing would show as well as the 1.1
  // at 0.6 s.
  for (float t = 0; t <= 1; t += 0.01f) most = std::max(most, At(*calm, t));
  EXPECT_LE(most, 1.0f + 1e-5f) << "no overshoot past the size it lands at";
  EXPECT_FLOAT_EQ(At(*calm, 0.8f), 1.0f);
}

TEST(CalmClips, WobblesStandStillSpinsSlowDownHintsStay) {
  auto wobble = engine::AnimationClip::Make("Chosen");
  // Starts and ends at 0, so the swings of 10, -8 and 4 degrees lead nowhere and the calm clip has
  // nothing left to show.
  wobble->Rotation("", {{0, 0}, {0.12f, 10}, {0.3f, -8}, {0.45f, 4}, {0.6f, 0}});
  engine::ClipRef still = game::CalmClip(*wobble);
  for (float t = 0; t <= 0.6f; t += 0.02f) EXPECT_FLOAT_EQ(At(*still, t), 0) << t;

  auto spin = engine::AnimationClip::Make("Done");
  // Two whole turns come down to one. The -400 below is no whole number of turns and comes down to
  // a quarter, -100.
  spin->Rotation("", {{0, 0}, {1.6f, -720}});
  EXPECT_FLOAT_EQ(At(*game::CalmClip(*spin), 1.6f), -360) << "whole turns stay whole";
  auto partial = engine::AnimationClip::Make("Done");
  partial->Rotation("", {{0, 0}, {1.6f, -400}});
  EXPECT_FLOAT_EQ(At(*game::CalmClip(*partial), 1.6f), -100);

  auto hint = engine::AnimationClip::Make("tutorial");
  // Like the wobble it ends where it began, yet its full -40 at 0.6 s must survive.
  hint->Position("Hint", {{0, {0, 0}}, {0.6f, {-40, 30}}, {1.2f, {0, 0}}});
  EXPECT_FLOAT_EQ(engine::Sample(game::CalmClip(*hint)->curves()[0], 0.6f)[0], -40);
}

TEST(CalmClips, AnArrivalIsAShortEaseEndingOnTime) {
  auto in = engine::AnimationClip::Make("Arrival");
  // Overshoots to 24 at 1.2 s and settles at 0 by 1.5 s. The calm clip must be at 0 already at 1.2
  // s and never go above it.
  in->Position("", {{0, {0, -1300}}, {1.2f, {0, 24}, Ease::Out}, {1.5f, {0, 0}}});
  engine::ClipRef calm = game::CalmClip(*in);
  const engine::Curve& c = calm->curves().front();
  EXPECT_FLOAT_EQ(engine::Sample(c, 1.2f - game::kCalmEase - 0.01f)[1], -1300) << "waits";
  EXPECT_FLOAT_EQ(engine::Sample(c, 1.2f)[1], 0) << "lands when it landed";
  for (float t = 0; t <= 1.5f; t += 0.01f) EXPECT_LE(engine::Sample(c, t)[1], 1e-4f);
}

}  // namespace
