// A small stage for the decorating parts: a camera, a canvas, a candy holder with a stick and
// a round cotton body, and the five outline objects, with the decorating parts built on it.
// The workshop's own calls (showing the menu, enabling selection, switching outlines) are made
// by the fixture; everything a child does goes through taps and drags at screen positions.
#pragma once

#include <string>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/decorating/decoration.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "game/scenes/art.h"
#include "game/scenes/decorating_parts.h"
#include "game/ui/widgets.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

class DecoratingTest : public GameTest {
 public:
  static constexpr float kCottonSize = 640;

 protected:
  void SetUpStage(HarnessDef def = {}) {
    Launch(def);
    e().RegisterScene("DecoratingStage", [](engine::Engine& en) {
      game::scenes::BuildDecoratingStage(
          en, {.cottonPicture = game::art::kPlayButton, .cottonSize = kCottonSize});
    });
    ASSERT_TRUE(e().LoadScene("DecoratingStage"));
    ASSERT_TRUE(h->StepUntilScene("DecoratingStage", 2));
    h->Step();
    menu = e().FindObjectOfType<game::DecorationsMenuScript>();
    tool = e().FindObjectOfType<game::DecorationTransform>();
    ASSERT_TRUE(menu && tool);
    h->StepSeconds(1.0);
    ASSERT_TRUE(tool->bMoveDecoratins);
  }

  engine::SceneObject& Outline(int i) {
    return h->Require("Canvas/Outlines/ShapeEdgeCollider" + std::to_string(i + 1));
  }
  engine::SceneObject& Holder() { return h->Require("Canvas/DecorationsHolder"); }
  engine::SceneObject& Toys() { return h->Require("Canvas/DecorationsHolder/ToysHolder"); }

  static engine::Vec2 Screen(engine::Vec2 world) {
    return engine::Camera::Main()->WorldToScreen(world);
  }
  static engine::Vec2 World(engine::Vec2 screen) {
    return engine::Camera::Main()->ScreenToWorld(screen);
  }

  void TapAt(engine::Vec2 world) { h->Tap(Screen(world)); }
  // Picks a group, waits for the row, taps its picture `i` (scrolling the row by the
  // arrow if it is out of view is left to the caller) and lets the blocker release.
  void PickGroup(int group) {
    const char* strip = group > 3 ? "Decorations2" : "Decorations1";
    h->TapObject(std::string("Canvas/DecorationsMenu/UIFooterHolder1/") + strip +
                 "/ButtonDecoration" + std::to_string(group));
    h->StepSeconds(0.6);
  }
  engine::SceneObject& RowButton(int i) {
    engine::SceneObject* b = menu->DecorationsButtonsHolder->child(i);
    if (!b) throw std::runtime_error("no button " + std::to_string(i) + " in the row");
    return *b;
  }
  void TapPicture(int i) {
    h->Tap(h->ScreenPointOf(RowButton(i)));
    h->StepSeconds(0.6);
  }
  engine::SceneObject& Place(int group, int picture = 0) {
    if (menu->selectedGroup != group) PickGroup(group);
    TapPicture(picture);
    return *menu->decorationTransform->ActiveDecoration;
  }

  // A finger going down at `from`, moving to `to` in `steps` frames, held `hold` seconds, lifted.
  void Drag(engine::Vec2 fromWorld, engine::Vec2 toWorld, int steps = 20, double hold = 0.3) {
    const engine::Vec2 a = Screen(fromWorld), b = Screen(toWorld);
    h->Press(a);
    h->Step();
    for (int i = 1; i <= steps; ++i) {
      h->Move(a + (b - a) * (static_cast<float>(i) / steps));
      h->Step();
    }
    h->StepSeconds(hold);
    h->Release(b);
    h->Step();
  }

  float FrameSide() { return tool->BoxImage->GetComponent<engine::RectTransform>()->sizeDelta().x; }
  static engine::Vec2 SizeOf(engine::SceneObject& o) {
    return o.GetComponent<engine::RectTransform>()->sizeDelta();
  }
  float ToolAlpha() { return tool->canvasGroup->alpha(); }

  game::DecorationsMenuScript* menu = nullptr;
  game::DecorationTransform* tool = nullptr;
};

}  // namespace testing_support
