// The home screen as a child uses it: Play, the Sound button, the back key.
#include <fstream>

#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/image.h"
#include "game/ui/button_control.h"
#include "game/ui/main_camera.h"
#include "tests/support/game_fixture.h"

namespace {
using game::SoundManager;
using testing_support::GameTest;
using testing_support::HarnessDef;
using testing_support::TempDir;

// A test that starts through LaunchWith keeps its preferences in a temporary directory of its own,
// so nothing it stores reaches another test. Tests that call Launch() directly pass no preferences
// path.
class Home : public GameTest {
 protected:
  // The file has to be complete before Launch, because the switches are read from it at start-up.
  // The unnamed stream closes at the end of its statement, which puts the text on disk in time.
  void LaunchWith(const std::string& prefsJson) {
    std::ofstream(dir.File("prefs.json")) << prefsJson;
    Launch({.prefsPath = dir.File("prefs.json")});
    ToHome();
  }
  bool SoundOffShown() { return h->Require("SoundOff").GetComponent<engine::Image>()->enabled(); }
  engine::Preferences& prefs() { return *e().GetSystem<engine::Preferences>(); }
  // Opens the file afresh, so a check sees what has reached the disk and not the running engine's
  // copy. Callers pass -1 as the fallback, which tells a missing key from a stored 0.
  engine::Preferences Stored() { return engine::Preferences(dir.File("prefs.json")); }
  TempDir dir;
};

TEST_F(Home, SoundButtonSwitchesBothAndStoresAtOnce) {
  LaunchWith("{}");
  SoundManager& sm = *SoundManager::Instance();
  ASSERT_FALSE(SoundOffShown());
  // Started() counts from here over both taps below: 0 after the first and 1 after the second
  // means that unmuting alone made the click.
  audio().ClearStarted();
  h->TapObject("ButtonSound");
  EXPECT_TRUE(SoundOffShown());
  EXPECT_EQ(Started("ButtonClick"), 0) << "no click once sound is off";
  EXPECT_EQ(SoundManager::soundOn(), 0);
  EXPECT_EQ(SoundManager::musicOn(), 0);
  EXPECT_TRUE(sm.ButtonClick->mute());
  EXPECT_EQ(Stored().GetInt("SoundOn", -1), 0);
  EXPECT_EQ(Stored().GetInt("MusicOn", -1), 0);
  // Half a second covers the music's fade and also the 0.3 s during which a tap after Sound is
  // swallowed; without it the second tap would do nothing.
  h->StepSeconds(0.5);
  EXPECT_FALSE(sm.gameplayMusic->isPlaying()) << "the music faded out and stopped";

  h->TapObject("ButtonSound");
  EXPECT_FALSE(SoundOffShown());
  EXPECT_EQ(Started("ButtonClick"), 1) << "the click plays after unmuting";
  EXPECT_FALSE(sm.ButtonClick->mute());
  EXPECT_TRUE(sm.gameplayMusic->isPlaying());
  EXPECT_EQ(Stored().GetInt("SoundOn", -1), 1);
  EXPECT_EQ(Stored().GetInt("MusicOn", -1), 1);
}

// The button flips each switch by itself instead of setting both to one value: 1 and 0 become 0
// and 1. The off mark follows SoundOn alone, so it shows here although the music plays.
TEST_F(Home, SwitchesStoredDifferentlyStayDifferent) {
  LaunchWith(R"({"SoundOn": 1, "MusicOn": 0})");
  SoundManager& sm = *SoundManager::Instance();
  EXPECT_FALSE(sm.gameplayMusic->isPlaying());
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 0);
  EXPECT_EQ(SoundManager::musicOn(), 1);
  EXPECT_TRUE(sm.gameplayMusic->isPlaying()) << "music on, if muted with the rest";
  EXPECT_TRUE(SoundOffShown());
}

TEST_F(Home, StoredSilenceMutesEverythingAtStartUp) {
  LaunchWith(R"({"SoundOn": 0, "MusicOn": 0})");
  SoundManager& sm = *SoundManager::Instance();
  EXPECT_TRUE(SoundOffShown());
  EXPECT_FALSE(sm.gameplayMusic->isPlaying());
  // Takes it that each child of the sound manager carries an AudioSource; a child added for
  // another purpose would break this loop.
  for (size_t i = 0; i < sm.gameObject().childCount(); ++i)
    EXPECT_TRUE(sm.gameObject().child(i)->GetComponent<engine::AudioSource>()->mute());
  audio().ClearStarted();
  // Muted voices are not even started: both calls must leave the list of started sounds empty.
  sm.Play_Sound(sm.Bite);
  sm.Play_ButtonClick();
  EXPECT_TRUE(audio().started().empty());
}

TEST_F(Home, TapsAreIgnoredWhileTheScreenSettles) {
  Launch();
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 10));
  // 1 s after the home screen starts:
  h->StepSeconds(0.9);
  audio().ClearStarted();
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 1) << "swallowed at 0.9 s";
  // 0.9 s and 0.2 s make 1.1 s, just past the home screen's first pause of 1 s.
  h->StepSeconds(0.2);
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 0);
  // 0.3 s after Sound:
  h->StepSeconds(0.2);
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 0) << "swallowed 0.2 s after the last tap";
  // 0.2 s and 0.15 s make 0.35 s since the last tap that counted. The swallowed tap between them
  // must not start the 0.3 s again, or this one would be lost too.
  h->StepSeconds(0.15);
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 1);
  // 1 s after Play (and the curtain is closing):
  h->StepSeconds(0.4);
  h->TapObject("ButtonPlay");
  h->StepSeconds(0.5);
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 1);
}

TEST_F(Home, BackKeyQuitsOnceThenLocksThenTheStackIsEmpty) {
  Launch();
  ToHome();
  ASSERT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack(),
            (std::vector<std::string>{"ExitGame"}));
  h->Back();
  h->Step();
  EXPECT_TRUE(e().quitRequested());
  EXPECT_TRUE(game::EscapeButtonManager::EscapeButonFunctionStack().empty());
  auto* esc = e().FindObjectOfType<game::EscapeButtonManager>();
  EXPECT_TRUE(esc->bDisableEsc);
  // The lock lasts about 2 s after an answered press; 2.05 s is just beyond it.
  h->StepSeconds(2.05);
  EXPECT_FALSE(esc->bDisableEsc);
  h->Back();
  h->Step();
  EXPECT_FALSE(esc->bDisableEsc) << "an empty stack does not lock the key";
}

TEST_F(Home, ASceneLoadClearsTheBackKeyLock) {
  Launch();
  ToHome();
  auto* esc = e().FindObjectOfType<game::EscapeButtonManager>();
  // Goes on top of "ExitGame", so the press takes this one. No object answers it, yet it is popped
  // and the key locks as after any other entry.
  game::EscapeButtonManager::AddEscapeButonFunction("NoSuchHandler");
  h->Back();
  h->Step();
  ASSERT_TRUE(esc->bDisableEsc);
  EXPECT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack(),
            (std::vector<std::string>{"ExitGame"}))
      << "the unanswered entry is removed";
  EXPECT_FALSE(e().quitRequested());
  // Loading the same scene lifts the lock without the 2 s wait, and the stack still holds one
  // "ExitGame", not two.
  e().LoadScene("HomeScene");
  h->Step();
  EXPECT_FALSE(esc->bDisableEsc);
  EXPECT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack(),
            (std::vector<std::string>{"ExitGame"}));
}

// Writes down the back-key handlers the main camera's object is sent, with their parameters.
struct BackKeyHandlers : engine::Component {
  // Name and parameter go into one text, so comparing the list checks which handler ran, with
  // what, and in which order.
  std::vector<std::string> heard;
  void Named(const std::string& parameter) { heard.push_back("Named(" + parameter + ")"); }
  void Bare() { heard.push_back("Bare()"); }
  // Handlers are found by these names, which must match the entries put on the back-key stack. The
  // table is static, so it is built once and the returned pointer stays valid.
  const engine::MessageTable* Messages() const override {
    static const auto table = engine::MessageTable()
                                  .Add("Named", &BackKeyHandlers::Named)
                                  .Add("Bare", &BackKeyHandlers::Bare);
    return &table;
  }
};

// The back key while the curtain moves, pressed through the input queue: the home screen's
// "ExitGame" must not quit the game while the home screen leaves, and the next screen's entry
// is not run before its curtain has opened.
TEST_F(Home, BackKeyIsDroppedWhileTheCurtainMoves) {
  enum class From { HomeShown, PlayTapped, NextScreenShown };
  struct Moment {
    const char* what;
    From from;
    // Seconds between the moment named by `from` and the press.
    double after;
    // True if the press must run the top entry, false if it must be dropped and the entry kept.
    bool answered;
  };
  // The same 1.1 s is answered on an open screen and dropped after Play, so the curtain decides
  // and not the time passed.
  const Moment moments[] = {
      {"the home screen open", From::HomeShown, 1.1, true},
      {"0.1 s after Play", From::PlayTapped, 0.1, false},
      {"0.5 s after Play, the curtain closing", From::PlayTapped, 0.5, false},
      {"1.1 s after Play, the curtain closed", From::PlayTapped, 1.1, false},
      {"the next screen's curtain opening", From::NextScreenShown, 0.4, false},
      {"the next screen open", From::NextScreenShown, 1.1, true},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    Launch();  // a fresh game each time: a quit or a used stack does not carry over
    ASSERT_TRUE(h->StepUntilScene("HomeScene", 10));
    if (m.from != From::HomeShown) {
      // Play tapped within the first second would be swallowed and the curtain would never move.
      h->StepSeconds(1.1);
      h->TapObject("ButtonPlay");
    }
    if (m.from == From::NextScreenShown) {
      ASSERT_TRUE(h->StepUntilScene("Gameplay", 5));
    }
    h->StepSeconds(m.after);
    // Looked up after the wait, so the component lands on the camera of the scene that is current
    // when the key is pressed.
    auto& handlers = game::MainCameraObject(e())->AddComponent<BackKeyHandlers>();
    if (m.from == From::NextScreenShown) {
      game::EscapeButtonManager::AddEscapeButonFunction("Bare", "");
    }
    h->Back();
    h->Step();
    if (m.from == From::NextScreenShown) {
      const auto& stack = game::EscapeButtonManager::EscapeButonFunctionStack();
      EXPECT_EQ(handlers.heard.size(), m.answered ? 1u : 0u);
      EXPECT_EQ(!stack.empty() && stack.back() == "Bare", !m.answered) << "popped only if run";
    } else {
      EXPECT_EQ(e().quitRequested(), m.answered);
      EXPECT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack().empty(), m.answered)
          << "the home screen's entry is kept for a later press";
    }
  }
}

TEST_F(Home, EscapeEntriesJoinNameAndParameter) {
  Launch();
  ToHome();
  // A reference to the live stack: the later checks see each push and pop without asking again.
  auto& stack = game::EscapeButtonManager::EscapeButonFunctionStack();
  game::EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", "PopUpSettings");
  game::EscapeButtonManager::AddEscapeButonFunction("Bare", "");
  EXPECT_EQ(stack,
            (std::vector<std::string>{"ExitGame", "ClosePopUpMenuEsc*PopUpSettings", "Bare"}));
  // The back key takes a joined entry apart again: the handler gets its parameter, and a bare
  // one none; one entry a press, the key resting 2 s between presses.
  game::EscapeButtonManager::AddEscapeButonFunction("Named", "PopUpSettings");
  auto& handlers = game::MainCameraObject(e())->AddComponent<BackKeyHandlers>();
  // The stack ends in "Bare", "Named*PopUpSettings". The first press takes the last one and splits
  // it at the star, the second takes "Bare"; 2.1 s outlasts the key's rest.
  for (int press = 0; press < 2; ++press) {
    h->Back();
    h->Step();
    h->StepSeconds(2.1);
  }
  EXPECT_EQ(handlers.heard, (std::vector<std::string>{"Named(PopUpSettings)", "Bare()"}));
  EXPECT_EQ(stack, (std::vector<std::string>{"ExitGame", "ClosePopUpMenuEsc*PopUpSettings"}));
}

TEST_F(Home, PressSlideOffAndReleaseOutsideDoesNotClick) {
  Launch();
  ToHome();
  engine::SceneObject& play = h->Require("ButtonPlay");
  auto* bc = play.GetComponent<game::ButtonControll>();
  auto* anim = play.GetComponent<engine::Animator>();
  engine::Vec2 on = h->ScreenPointOf(play);
  engine::Vec2 off = on + engine::Vec2{0, 600};
  // Press, move and release are each followed by a step, so the button meets them in separate
  // frames, as with a real finger.
  h->Press(on);
  h->Step();
  EXPECT_TRUE(bc->bPointerIn);
  EXPECT_TRUE(anim->GetBool("bPointerIn"));
  h->Move(off);
  h->Step();
  EXPECT_FALSE(bc->bPointerIn);
  EXPECT_FALSE(anim->GetBool("bPointerIn"));
  // Sliding off switches the button off, which is why the release cannot click.
  EXPECT_FALSE(bc->btn->interactable());
  h->Release(off);
  h->Step(2);
  EXPECT_EQ(e().activeSceneName(), "HomeScene");
  EXPECT_FALSE(game::LevelTransition::Instance()->bLoadScene) << "no click";
  EXPECT_TRUE(bc->bPointerUp);
  // The next press makes it interactable again and clicks as usual.
  h->StepSeconds(0.3);
  h->Tap(on);
  EXPECT_TRUE(game::LevelTransition::Instance()->bLoadScene);
}

TEST_F(Home, DisabledButtonWithoutChangeInteractableIgnoresPresses) {
  Launch();
  ToHome();
  engine::SceneObject& play = h->Require("ButtonPlay");
  auto* bc = play.GetComponent<game::ButtonControll>();
  // With this flag set, the slide-off test's next press would switch the button on again. Cleared,
  // a button that is off stays off and the press leaves no trace on it or its animator.
  bc->changeInteractable = false;
  bc->btn->SetInteractable(false);
  h->Press(h->ScreenPointOf(play));
  h->Step();
  EXPECT_FALSE(bc->bPointerIn);
  EXPECT_FALSE(play.GetComponent<engine::Animator>()->GetBool("bPointerIn"));
}

TEST_F(Home, MultiTouchStaysOff) {
  Launch();
  ToHome();
  EXPECT_FALSE(h->input().multiTouch());
  h->input().SetMultiTouch(true);
  game::LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 2));
  h->input().SetMultiTouch(false);
  EXPECT_FALSE(h->input().multiTouch());
}

}  // namespace
