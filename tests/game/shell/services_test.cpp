// The long-lived services: one of each per run, kept across scene loads, and a clear stop
// instead of a crash when code needs one that was never made.
#include <gtest/gtest.h>

#include "engine/physics/physics_layers.h"
#include "game/scenes/shell_scenes.h"
#include "game/shell/level_transition.h"
#include "game/ui/block_clicks.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets.h"
#include "tests/support/game_fixture.h"

namespace {
using game::BlockClicks;
using game::EscapeButtonManager;
using game::LevelTransition;
using game::SoundManager;
using testing_support::GameTest;

template <class T>
int CountOf(engine::Engine& e) {
  int n = 0;
  for (auto& root : e.roots()) {
    std::vector<T*> found;
    root->GetComponentsInChildren(found, true);
    n += static_cast<int>(found.size());
  }
  return n;
}

class Services : public GameTest {};

// A scene that makes the services again (as a scene started on its own would): the first of
// each stays and the copies go, except the click blocker, whose newest copy takes over.
TEST_F(Services, OneOfEachSurvivesLoadsAndCopiesAreRefused) {
  Launch();
  ToHome();
  LevelTransition* curtain = LevelTransition::Instance();
  SoundManager* sound = SoundManager::Instance();
  EscapeButtonManager* back = EscapeButtonManager::Instance();
  BlockClicks* blocker = BlockClicks::Instance();
  ASSERT_TRUE(curtain && sound && back && blocker);
  e().RegisterScene("Again", [](engine::Engine& en) {
    game::ui::MakeMainCamera(en, engine::Color::White());
    game::scenes::BuildServices(en);
  });
  e().LoadScene("Again");
  h->Step(3);
  EXPECT_EQ(LevelTransition::Instance(), curtain);
  EXPECT_EQ(SoundManager::Instance(), sound);
  EXPECT_EQ(EscapeButtonManager::Instance(), back);
  EXPECT_NE(BlockClicks::Instance(), blocker) << "the newest blocker is the one in use";
  EXPECT_EQ(CountOf<LevelTransition>(e()), 1);
  EXPECT_EQ(CountOf<SoundManager>(e()), 1);
  EXPECT_EQ(CountOf<EscapeButtonManager>(e()), 1);

  e().LoadScene("HomeScene");
  h->Step(3);
  EXPECT_EQ(LevelTransition::Instance(), curtain) << "kept across the load";
  EXPECT_EQ(SoundManager::Instance(), sound);
  EXPECT_EQ(EscapeButtonManager::Instance(), back);
}

TEST_F(Services, TheGameNamesItsLayersAndAPieceIgnoresTheToolsHandles) {
  Launch();
  using engine::PhysicsLayers;
  const int piece = PhysicsLayers::NameToLayer("Decoration");
  const int handle = PhysicsLayers::NameToLayer("DecorationTransform");
  ASSERT_GT(piece, 0);
  ASSERT_GT(handle, 0);
  EXPECT_FALSE(PhysicsLayers::Collide(piece, handle));
  EXPECT_TRUE(PhysicsLayers::Collide(piece, PhysicsLayers::kDefault)) << "the outline holds it";
}

using ServicesDeathTest = Services;

TEST_F(ServicesDeathTest, AMissingServiceStopsNamingItAndTheRemedy) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a death test runs the death in a second process, which a page has not";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto bare = testing_support::Harness::Bare();
  EXPECT_EQ(BlockClicks::Instance(), nullptr) << "absent, for callers that test";
  EXPECT_DEATH(BlockClicks::Require().BlockFor(1),
               "there is no BlockClicks \\(the click blocker\\) in this run; make the services "
               "with scenes::BuildServices");
  EXPECT_DEATH(LevelTransition::Require().ShowScene(), "no LevelTransition \\(the curtain\\)");
#endif
}

}  // namespace
