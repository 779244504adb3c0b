// The curtain and the click blocker, in the real scenes.
#include "engine/anim/animator.h"
#include "engine/ui/group.h"
#include "game/scenes/shell_scenes.h"
#include "game/shell/level_transition.h"
#include "game/ui/block_clicks.h"
#include "game/ui/widgets.h"
#include "tests/support/game_fixture.h"

namespace {
using game::BlockClicks;
using game::LevelTransition;
using testing_support::GameTest;

// Starts each test on the home screen with an unused curtain and records the name of every scene
// loaded from then on, in order.
class Transitions : public GameTest {
 protected:
  void SetUp() override {
    Launch();
    ToHome();
    // Subscribing only after ToHome() keeps the launch's own scenes out of the list, so tests can
    // compare it whole.
    loads = 0;
    e().SubscribeSceneLoaded([this](const std::string& n) {
      loaded.push_back(n);
      ++loads;
    });
  }
  // What the child meets: the current scene's blocking layer.
  bool Blocked() {
    // Looked up afresh on each call, because a scene change brings another layer; a scene without
    // one counts as not blocked.
    engine::SceneObject* layer = e().Find("BlockAll");
    return layer && layer->GetComponent<engine::Group>()->blocksRaycasts();
  }
  std::vector<std::string> loaded;
  int loads = 0;
};

// The two steps bracket the wait: nothing has loaded at 1.1 s, and the workshop must be there by
// about 1.4 s. Taps stay blocked while the curtain opens and work again within 1.2 s of the
// controller's start.
TEST_F(Transitions, PlayClosesWaitsAndLandsBehindTheCurtainWhichThenOpens) {
  LevelTransition* curtain = LevelTransition::Instance();
  h->TapObject("ButtonPlay");
  EXPECT_TRUE(curtain->anim->GetBool("bClose"));
  EXPECT_TRUE(Blocked());
  h->StepSeconds(1.1);
  EXPECT_EQ(e().activeSceneName(), "HomeScene") << "the load waits 1.2 s for the curtain";
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 0.3));
  EXPECT_EQ(loaded, (std::vector<std::string>{"TransitionScene", "Gameplay"}));
  EXPECT_EQ(LevelTransition::Instance(), curtain) << "the same curtain all the way";
  h->Step();  // the workshop's controller starts
  EXPECT_FALSE(curtain->anim->GetBool("bClose")) << "the workshop opened it";
  EXPECT_TRUE(Blocked());
  h->StepSeconds(1.2);
  EXPECT_FALSE(Blocked());
}

TEST_F(Transitions, ASecondRequestWhileOneIsUnderWayIsIgnored) {
  LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
  // One step lets the first request get under way before the second arrives.
  h->Step();
  LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay2");
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 2));
  // Longer than the curtain's 1.2 s wait, so a second load that had merely been queued would show
  // up in the list.
  h->StepSeconds(2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"TransitionScene", "Gameplay"}));
  EXPECT_EQ(loads, 2) << "one load in between and one to the workshop, no more";
}

TEST_F(Transitions, HomeTappedTwiceQuicklyGoesHomeOnce) {
  LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 2));
  // Waits out the block that follows arrival; otherwise the taps on ButtonHome would not reach it.
  h->StepSeconds(1.2);
  // Drops the trip to the workshop, leaving only what the three requests below cause.
  loaded.clear();
  h->TapObject("ButtonHome");
  h->TapObject("ButtonHome");
  LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay2");  // a third, by code
  h->StepSeconds(3);
  EXPECT_EQ(loaded, (std::vector<std::string>{"TransitionScene", "HomeScene"}));
}

TEST_F(Transitions, ANewerDelayedUnblockReplacesAPendingOne) {
  BlockClicks& b = *BlockClicks::Instance();
  b.SetBlockAll(true);
  b.SetBlockAllDelay(3, false);
  h->StepSeconds(0.5);
  b.SetBlockAllDelay(1, false);
  // 0.5 + 0.95 = 1.45 s since the first call, just short of the second call's release at 0.5 + 1 =
  // 1.5 s; the next 0.1 s passes it.
  h->StepSeconds(0.95);
  EXPECT_TRUE(Blocked());
  h->StepSeconds(0.1);
  EXPECT_FALSE(Blocked()) << "released at 1.5 s";
  b.SetBlockAll(true);
  // Runs to about 3.55 s, past the 3 s mark where the replaced unblock would have fired.
  h->StepSeconds(2);
  EXPECT_TRUE(Blocked()) << "the replaced 3 s unblock never fires";
}

TEST_F(Transitions, BlockForBlocksNowAndReleasesAfterItsTime) {
  BlockClicks::Require().BlockFor(0.5f);
  EXPECT_TRUE(Blocked());
  h->TapObject("ButtonPlay");
  EXPECT_EQ(e().activeSceneName(), "HomeScene");
  h->StepSeconds(0.45);
  EXPECT_TRUE(Blocked());
  h->StepSeconds(0.1);
  EXPECT_FALSE(Blocked()) << "released half a second after the call";
  h->TapObject("ButtonPlay");
  EXPECT_TRUE(LevelTransition::Instance()->bLoadScene) << "taps reach the buttons again";
}

// Only another delayed call replaces a pending one: SetBlockAll(true) blocks at once but leaves
// the timer running, so the layer is released at 0.5 s all the same. Code that needs a lasting
// block must allow for this.
TEST_F(Transitions, AnImmediateBlockIsUndoneByAPendingDelayedUnblock) {
  BlockClicks& b = *BlockClicks::Instance();
  b.SetBlockAllDelay(0.5f, false);
  b.SetBlockAll(true);
  EXPECT_TRUE(Blocked());
  h->StepSeconds(0.55);
  EXPECT_FALSE(Blocked());
}

// The surviving curtain must be the same object and keep its running routine: bClose is still set
// after the load and clears by itself within the next 2.1 s.
TEST_F(Transitions, ACurtainCopyInALaterSceneRemovesItselfAndTheFirstStays) {
  LevelTransition* first = LevelTransition::Instance();
  first->HideAndShowSceneWithoutLoading();  // mid-animation, to see its state is kept
  e().RegisterScene("WithCopy", [](engine::Engine& en) {
    game::ui::MakeMainCamera(en, engine::Color::White());
    game::scenes::BuildCurtain(en);
  });
  e().LoadScene("WithCopy");
  h->Step(2);
  std::vector<LevelTransition*> curtains;
  for (auto& r : e().roots()) r->GetComponentsInChildren(curtains, true);
  ASSERT_EQ(curtains.size(), 1u);
  EXPECT_EQ(curtains[0], first);
  EXPECT_EQ(LevelTransition::Instance(), first);
  EXPECT_TRUE(first->anim->GetBool("bClose"));
  h->StepSeconds(2.1);
  EXPECT_FALSE(first->anim->GetBool("bClose")) << "its reopening routine went on";
}

TEST_F(Transitions, TheInBetweenSceneWithNothingRequestedForwardsNothing) {
  // The empty name is the precondition: with a scene name left here, the in-between scene would
  // have somewhere to go.
  ASSERT_TRUE(LevelTransition::nextLevelName().empty());
  e().LoadScene("TransitionScene");
  h->StepSeconds(1);
  EXPECT_EQ(e().activeSceneName(), "TransitionScene");
  std::vector<LevelTransition*> curtains;
  for (auto& r : e().roots()) r->GetComponentsInChildren(curtains, true);
  EXPECT_EQ(curtains.size(), 1u) << "its transition object behaved as a copy and went";
}

TEST_F(Transitions, TheCurtainClosesWithinItsWaitAndOpensWithinTheBlock) {
  engine::Animator& anim = *LevelTransition::Instance()->anim;
  LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
  // Just inside the 1.2 s wait before the load. A normalized time of 1 or more means the state's
  // clip has played through once, so a closing clip lengthened past the wait fails here.
  h->StepSeconds(1.15);
  EXPECT_EQ(anim.currentState(), "Closing");
  EXPECT_GE(anim.normalizedTime(), 1.0f) << "closed before the load";
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 1));
  h->Step();
  EXPECT_EQ(anim.currentState(), "Opening");
  // Shorter than the 1.2 s within which the block is released, so the curtain is fully open before
  // a tap can land.
  h->StepSeconds(1.0);
  EXPECT_GE(anim.normalizedTime(), 1.0f) << "open by the time taps work again";
}

}  // namespace
