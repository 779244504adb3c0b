// Nothing looks disabled that works: a button that the child has just used (tapped, held,
// dragged across) keeps its plain look, and the next tap on it does what it did before. Read
// from the drawn frames of the real scenes.
#include <functional>
#include <string>

#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "game/decorating/decorations_menu.h"
#include "game/scenes/popup_parts.h"
#include "game/ui/grown_up_gate.h"
#include "game/ui/menu_manager.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::TextureRef;
using engine::Vec2;
using testing_support::WorkshopTest;

class ButtonLooks : public WorkshopTest {
 protected:
  TextureRef Shot() { return e().GetSystem<engine::RenderSystem>()->CaptureScreen(e()); }
  // How many pixels of the frame the button's state look changes: none when it is drawn
  // plain, as a button that takes taps is.
  int Dimmed(engine::Button& button) {
    auto* graphic = button.GetComponent<engine::Graphic>();
    const engine::Color state = graphic->stateTint();
    TextureRef as = Shot();
    graphic->SetStateTint(engine::Color::White());
    TextureRef plain = Shot();
    graphic->SetStateTint(state);
    int n = 0;
    for (int y = 0; y < as->height(); ++y)
      for (int x = 0; x < as->width(); ++x) n += !(as->GetPixel32(x, y) == plain->GetPixel32(x, y));
    return n;
  }
  game::DecorationsMenuScript& menu() {
    return *e().FindObjectOfType<game::DecorationsMenuScript>();
  }
  engine::Button& RowArrow(const char* name) {
    return *menu()
                .gameObject()
                .Find(std::string("UIHeaderHolder/TopMenu/") + name)
                ->GetComponent<engine::Button>();
  }
  void ToDecoratingRow() {
    LaunchWorkshop({.width = 540, .height = 1260});
    PlayToDecorating(1, 1, 1);
    h->StepSeconds(1);
    TapAt(*menu().gameObject().Find("UIFooterHolder1/Decorations1/ButtonDecoration1"));
    h->StepSeconds(1);
  }
};

TEST_F(ButtonLooks, AButtonJustUsedKeepsItsPlainLookAndWorksAgain) {
  struct Case {
    const char* name;
    // Brings the scene to the button and uses it as a child does; returns the button.
    std::function<engine::Button&()> use;
    // Taps it again and tells whether it answered.
    std::function<bool(engine::Button&)> works;
  };
  const Case cases[] = {
      {"a row picture after a drag along the row",
       [&]() -> engine::Button& {
         ToDecoratingRow();
         engine::SceneObject& item = *menu().DecorationsButtonsHolder->child(1);
         const Vec2 at = h->ScreenPointOf(item);
         h->Drag(at, at + Vec2{-110, 0}, 10);
         h->StepSeconds(0.5);
         EXPECT_GT(menu().scrollRect->normalizedPosition(), 0.02f) << "the drag scrolled";
         return *item.GetComponent<engine::Button>();
       },
       [&](engine::Button& b) {
         TapAt(b.gameObject());
         h->StepSeconds(0.6);
         return menu().decorationsGroup1.size() == 1;
       }},
      {"the row's arrow while there is more to scroll",
       [&]() -> engine::Button& {
         ToDecoratingRow();
         engine::Button& right = RowArrow("ButtonRight");
         h->Hold(h->ScreenPointOf(right.gameObject()), 0.15);
         h->StepSeconds(0.3);
         EXPECT_LT(menu().scrollRect->normalizedPosition(), 0.9f) << "more to scroll";
         return right;
       },
       [&](engine::Button& b) {
         const float before = menu().scrollRect->normalizedPosition();
         h->Hold(h->ScreenPointOf(b.gameObject()), 0.1);
         return menu().scrollRect->normalizedPosition() > before;
       }},
      {"the Next arrow of the second decorating step",
       [&]() -> engine::Button& {
         LaunchWorkshop({.width = 540, .height = 1260});
         PlayToDecorating(2, 3, 4);
         h->StepSeconds(1.5);
         TapAt(*gp().ButtonNext);
         EXPECT_LT(StepUntil([&] { return phase() == 11; }, 3), 3);
         h->StepSeconds(1.5);
         return *gp().ButtonNext->GetComponent<engine::Button>();
       },
       [&](engine::Button& b) {
         TapAt(b.gameObject());
         return phase() == 12;
       }},
      {"the grown-up button once the gate has let a grown-up through",
       [&]() -> engine::Button& {
         Launch();
         ToHome();
         h->StepSeconds(0.6);
         h->TapObject("ButtonPrivacy");
         h->StepSeconds(0.6);
         const std::string gate = "Canvas/PopUps/PopUpGate/AnimationHolder/Body";
         for (int d : h->Require(gate).GetComponent<game::GrownUpGate>()->digits())
           h->TapObject(gate + "/Keypad/Key" + std::to_string(d));
         EXPECT_EQ(game::MenuManager::activeMenu(), "PopUpParents") << "past the gate";
         h->StepSeconds(0.6);
         h->Back();  // and out of the parents' panel again
         h->StepSeconds(1);
         EXPECT_EQ(game::MenuManager::activeMenu(), "");
         return *h->Require("ButtonPrivacy").GetComponent<engine::Button>();
       },
       [&](engine::Button& b) {
         TapAt(b.gameObject());
         return h->Require("Canvas/PopUps/PopUpGate").activeSelf();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Button& button = c.use();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Dimmed(button), 0) << "it looks disabled";
    EXPECT_TRUE(c.works(button)) << "it answers the next tap";
  }
}

}  // namespace
