// Pop-ups as the home screen and the back key use them, and the grown-up gate in front of the
// parents' panel and its privacy page.
#include <array>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/ui/group.h"
#include "game/scenes/popup_parts.h"
#include "game/ui/grown_up_gate.h"
#include "game/ui/menu_manager.h"
#include "tests/support/game_fixture.h"

namespace {
using game::EscapeButtonManager;
using game::MenuManager;
using testing_support::GameTest;
using Stack = std::vector<std::string>;

// Drives the home screen's pop-ups by taps, the back key and direct MenuManager calls, and checks
// that the pop-up objects, the active menu's name and the back key's stack agree. SetUp brings
// each test to the home screen with "ExitGame" as the one stack entry. The name and the stack
// change at once on a show or close, while the objects and the input block follow the animation,
// so the tests step about half a second before they look at those.
class Menus : public GameTest {
 protected:
  void SetUp() override {
    Launch();
    ToHome();
    h->StepSeconds(0.6);  // past the first display's pause
  }
  MenuManager& menus() { return *h->Require("Canvas").GetComponent<MenuManager>(); }
  engine::SceneObject* PopUp(const char* name) {
    return h->Find(std::string("Canvas/PopUps/") + name);
  }
  const Stack& stack() { return EscapeButtonManager::EscapeButonFunctionStack(); }
  bool Shown(const char* name) { return PopUp(name)->activeSelf(); }
  bool Blocked() {
    return h->Require("Canvas/BlockAll").GetComponent<engine::Group>()->blocksRaycasts();
  }
  const std::string& opened() { return e().GetSystem<engine::Device>()->lastOpenedURL(); }
  // Types three digits on the gate's keypad.
  void Type(std::array<int, 3> digits) {
    // No confirm key follows: the third digit alone makes the gate judge the answer. The digits
    // come in by value, so a change to the gate's own array during the taps cannot alter what is
    // typed.
    for (int d : digits)
      h->TapObject("Canvas/PopUps/PopUpGate/AnimationHolder/Body/Keypad/Key" + std::to_string(d));
  }
  const std::array<int, 3>& Riddle() {
    return h->Require("Canvas/PopUps/PopUpGate/AnimationHolder/Body")
        .GetComponent<game::GrownUpGate>()
        ->digits();
  }
};

TEST_F(Menus, ThePrivacyPageOpensOnlyPastTheGate) {
  std::vector<std::string> trace;
  auto sink = engine::Trace::SetSink([&](std::string_view l) { trace.emplace_back(l); });
  h->TapObject("ButtonPrivacy");
  EXPECT_TRUE(Shown("PopUpGate"));
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpGate");
  // The top of the stack is at the back: a method name, a star, then the pop-up it closes.
  EXPECT_EQ(stack(), (Stack{"ExitGame", "ClosePopUpMenuEsc*PopUpGate"}));
  EXPECT_TRUE(Blocked()) << "while it opens";
  h->StepSeconds(0.5);
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(opened(), "");

  for (int tries = 0; tries < 2; ++tries) {
    std::array<int, 3> wrong = Riddle();
    // Adding 3 modulo 10 stays on the keypad and always differs from the right digit: 8 becomes 1.
    wrong[2] = (wrong[2] + 3) % 10;
    Type(wrong);
    EXPECT_EQ(opened(), "") << "a wrong answer is refused";
    EXPECT_TRUE(Shown("PopUpGate"));
  }
  Type(Riddle());
  EXPECT_EQ(opened(), "") << "past the gate, the parents' panel";
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpParents");
  EXPECT_EQ(stack(), (Stack{"ExitGame", "ClosePopUpMenuEsc*PopUpParents"}));
  // The gate has already lost the active name and its stack entry to the panel, but its object
  // stays active until its closing animation ends.
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shown("PopUpGate"));
  h->TapObject("Canvas/PopUps/PopUpParents/AnimationHolder/Body/ButtonPrivacyPage");
  EXPECT_EQ(opened(), game::scenes::kPrivacyPolicyURL);
  // The sink writes into the local trace by reference, so the earlier sink must be back before
  // this test returns.
  engine::Trace::SetSink(sink);
  int refused = 0, passed = 0;
  for (auto& l : trace) {
    refused += l.find(R"("event":"gate","passed":false)") != std::string::npos;
    passed += l.find(R"("event":"gate","passed":true)") != std::string::npos;
  }
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(passed, 1);
}

TEST_F(Menus, OnlyPlainHttpsAddressesLeaveTheGame) {
  // The refused rows cover other schemes, a missing host, a space and a quote.
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://candyworks.example/privacy", true},
               {"http://candyworks.example/", false},
               {"https://", false},
               {"https:///etc/passwd", false},
               {"file:///etc/passwd", false},
               {"https://a.example/x y", false},
               {"javascript:alert(1)", false},
               {"https://a.example/\"", false}};
  for (const Case& c : cases) EXPECT_EQ(game::IsSafeLink(c.url), c.ok) << c.url;
  menus().privacyPolicyURL = "http://candyworks.example/privacy";
  // Called directly, without the gate, so the check on the address is all that can stop it.
  menus().OpenPrivacyPage();
  EXPECT_EQ(opened(), "") << "refused even past the gate";
}

TEST_F(Menus, TheBackKeyClosesTheTopPopUpThenLeaves) {
  h->TapObject("ButtonPrivacy");
  h->StepSeconds(0.5);
  h->Back();
  h->Step();
  EXPECT_EQ(MenuManager::activeMenu(), "");
  EXPECT_EQ(stack(), (Stack{"ExitGame"}));
  h->StepSeconds(0.4);
  EXPECT_FALSE(Shown("PopUpGate"));
  // About 0.4 s after the first press, so "ExitGame", now on top, must neither run nor leave the
  // stack.
  h->Back();
  h->Step();
  EXPECT_EQ(stack(), (Stack{"ExitGame"})) << "the key rests for 2 s after a press";
  EXPECT_FALSE(e().quitRequested());
}

TEST_F(Menus, TheStackAndTheActiveMenu) {
  MenuManager& m = menus();
  engine::SceneObject* message = PopUp("PopUpMessage");
  engine::SceneObject* gate = PopUp("PopUpGate");

  m.ShowPopUpMenu(message);
  m.ShowPopUpMenu(gate);
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpGate");
  // The name is cleared only when it matches the closed menu, but the stack drops its top whatever
  // that is. The gate stays active while the message's entry remains.
  m.ClosePopUpMenu(message);  // not the one shown last
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpGate");
  EXPECT_EQ(stack(), (Stack{"ExitGame", "ClosePopUpMenuEsc*PopUpMessage"})) << "the top entry goes";
  m.ClosePopUpMenu(gate);
  EXPECT_EQ(MenuManager::activeMenu(), "");
  EXPECT_EQ(stack(), (Stack{"ExitGame"}));

  m.ShowPopUpMenu(gate);
  m.ShowPopUpMenu(gate);
  EXPECT_EQ(stack().size(), 3u) << "twice shown, twice on the stack";
  m.ClosePopUpMenu(gate);
  EXPECT_EQ(stack().size(), 2u);
  // Two entries are left for three closes: the gate's second, then "ExitGame", then none.
  m.ClosePopUpMenu(gate);
  m.ClosePopUpMenu(gate);
  m.ClosePopUpMenu(gate);
  EXPECT_TRUE(stack().empty()) << "closing with an empty stack removes nothing more";
  h->StepSeconds(0.5);
  EXPECT_FALSE(gate->activeSelf());
  EXPECT_FALSE(Blocked());

  // The message pop-up can be filled while hidden; the title alone does not show it.
  m.ShowPopUpMessageTitleText("Hello");
  EXPECT_FALSE(message->activeSelf());
  m.ShowPopUpMessage("Hello", "A message");
  EXPECT_TRUE(message->activeSelf());
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpMessage");
}

TEST_F(Menus, TheFirstHomeDisplayPausesOnlyOnce) {
  EXPECT_FALSE(MenuManager::bFirstLoadMainScene());
  h->TapObject("ButtonPlay");
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 5));
  h->StepSeconds(1.5);
  h->TapObject("ButtonHome");
  ASSERT_TRUE(h->StepUntilScene("HomeScene", 5));
  // Looked at as soon as home is back, while a pause started again would still be running.
  EXPECT_FALSE(menus().IsRoutineRunning("DelayStartMainScene"));
}

}  // namespace
