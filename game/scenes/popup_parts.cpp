/*
 * Builds the pop-up layer of a canvas and the frame that its pop-ups share. AddPopUps comes first:
 * it puts the MenuManager on the canvas and creates the "PopUps" object, under which
 * MakePopUpPanel hangs each panel. A panel holds a backdrop and an animated holder with the card
 * inside; builders receive the card, fill it and climb two parents when they need the panel
 * itself. AddPrivacyButton relies on that layer, since it adds the gate and the parents' panel to
 * it before placing its own button.
 */
#include "game/scenes/popup_parts.h"

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group.h"
#include "game/scenes/art.h"
#include "game/scenes/eating_art.h"
#include "game/ui/menu.h"
#include "game/ui/menu_manager.h"
#include "game/ui/widgets.h"

namespace game::scenes {
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::SceneObject;
namespace layout = engine::layout;

namespace {
constexpr Color kPlum = Color::Hex(0x6b2f63);
// The open clip ends on this colour and the close clip starts from it, so the dimming doesn't jump
// between them.
constexpr Color kBackdrop = Color::Hex(0x6b2f63, 0.45f);

// Pop in with a little overshoot; shrink away. Each clip ends in the event that lets taps
// through again.
engine::ControllerRef PopUpController() {
  // Built on the first call and then shared by every pop-up, so a change to a clip here changes
  // them all.
  static const engine::ControllerRef controller = [] {
    auto hidden = engine::AnimationClip::Make("PopUpHidden", 0.01f);
    hidden->Scale("AnimationHolder", {{0, {0.6f, 0.6f}}}).Tint("Backdrop", {{0, Color::Clear()}});
    auto open = engine::AnimationClip::Make("PopUpOpen");
    // The card passes its full size before settling: one 780 wide starts at 468, reaches about 827
    // at 0.25 s and rests at 780 at 0.35 s. The event sits on that last key; move both together.
    open->Scale(
            "AnimationHolder",
            {{0, {0.6f, 0.6f}}, {0.25f, {1.06f, 1.06f}, Ease::Out}, {0.35f, {1, 1}, Ease::Smooth}})
        .Tint("Backdrop", {{0, Color::Clear()}, {0.25f, kBackdrop}})
        .Event(0.35f, "MenuOpened");
    auto close = engine::AnimationClip::Make("PopUpClose");
    close
        ->Scale("AnimationHolder",
                {{0, {1, 1}}, {0.08f, {1.05f, 1.05f}, Ease::Out}, {0.25f, {0.5f, 0.5f}, Ease::In}})
        .Tint("Backdrop", {{0, kBackdrop}, {0.25f, Color::Clear()}})
        .Event(0.25f, "MenuClosed");
    auto c = engine::AnimatorController::Make();
    c->AddTrigger("tOpen")
        .AddTrigger("tClose")
        .AddState({.name = "Hidden", .clip = hidden})
        .AddState({.name = "Open", .clip = open})
        .AddState({.name = "Close", .clip = close})
        .AddTransition({.from = engine::kAnyState, .to = "Open", .when = {{"tOpen"}}})
        .AddTransition({.from = engine::kAnyState, .to = "Close", .when = {{"tClose"}}});
    return engine::ControllerRef(c);
  }();
  return controller;
}

}  // namespace

engine::Button& MakeCloseButton(Engine& e, SceneObject& body, MenuManager& menus,
                                SceneObject& panel, engine::Vec2 offset) {
  // The tap handler looks both up again at tap time; once the manager is gone, a tap does nothing.
  engine::Ref<MenuManager> m(menus);
  engine::Ref<SceneObject> p(panel);
  engine::Button& b =
      ui::MakeButton(e, "ButtonClose", &body, layout::Pin({1, 1}, {150, 150}, offset),
                     {.picture = art::kButtonBase, .onClick = [m, p] {
                        if (auto* menus = m.Get()) menus->ClosePopUpMenu(p.Get());
                      }});
  ui::MakeImage(e, "Icon", &b.gameObject(), layout::Stretch(), art::kCloseIcon);
  // It stands out past the panel's corner, where a narrow screen cuts it: it takes taps
  // further in.
  b.gameObject().GetComponent<engine::Image>()->hitMargins = {.left = 20, .bottom = 20};
  return b;
}

SceneObject& MakePopUpPanel(Engine& e, MenuManager& menus, const std::string& name,
                            engine::Vec2 cardSize, const char* card) {
  // Found by name, so "PopUps" must already exist under the manager's object.
  SceneObject* popUps = menus.gameObject().Find("PopUps");
  SceneObject& panel = engine::CreateUIObject(e, name, popUps, layout::Stretch());
  panel.AddComponent<engine::Animator>(PopUpController());
  panel.AddComponent<Menu>();
  // The backdrop takes the taps that miss the card, so nothing behind it reacts.
  ui::MakeImage(e, "Backdrop", &panel, layout::Stretch(-400), "", Color::Clear()).raycastTarget =
      true;
  SceneObject& holder =
      engine::CreateUIObject(e, "AnimationHolder", &panel, layout::Pin({0.5f, 0.5f}, cardSize));
  SceneObject& body =
      ui::MakeImage(e, "Body", &holder, layout::Stretch(), card ? card : art::kPopUpPanel)
          .gameObject();
  body.GetComponent<engine::Image>()->raycastTarget = true;
  // Callers add the card's contents after this, while the panel is inactive.
  panel.SetActive(false);
  return body;
}

MenuManager& AddPopUps(Engine& e, SceneObject& canvas) {
  auto& menus = canvas.AddComponent<MenuManager>();
  menus.privacyPolicyURL = kPrivacyPolicyURL;
  engine::CreateUIObject(e, "PopUps", &canvas, layout::Stretch());

  // The message pop-up, filled by its callers.
  SceneObject& message = MakePopUpPanel(e, menus, "PopUpMessage");
  SceneObject& header = engine::CreateUIObject(e, "HeaderHolder", &message,
                                               layout::Pin({0.5f, 1}, {700, 150}, {0, -20}));
  ui::MakeText(e, "TextHeader", &header, layout::Stretch(), "", 76, Color::White(), kPlum);
  SceneObject& content = engine::CreateUIObject(e, "ContentHolder", &message,
                                                layout::Pin({0.5f, 0}, {700, 500}, {0, 50}));
  SceneObject& textBg = engine::CreateUIObject(e, "TextBG", &content, layout::Stretch());
  ui::MakeText(e, "TextMessage", &textBg, layout::Stretch(), "", 56, kPlum);
  // The card's parent is the animated holder, and the holder's parent is the panel to close.
  MakeCloseButton(e, message, menus, *message.parent()->parent());

  return menus;
}

void AddPrivacyButton(Engine& e, SceneObject& canvas, MenuManager& menus) {
  AddGateAndParents(e, menus);
  engine::Ref<MenuManager> m(menus);
  engine::Button& b =
      ui::MakeButton(e, "ButtonPrivacy", &canvas, layout::Pin({1, 1}, {120, 120}, {-36, -36}),
                     {.picture = art::kPrivacyButton, .onClick = [m] {
                        if (auto* menus = m.Get()) menus->OpenPrivacyPolicyLink();
                      }});
  // The art is small beside the game's other buttons; a finger needs more.
  b.gameObject().GetComponent<engine::Image>()->hitMargins = {12, 12, 12, 12};
  // Under the pop-ups, so the gate covers it.
  if (SceneObject* popUps = canvas.Find("PopUps"))
    b.gameObject().SetSiblingIndex(popUps->siblingIndex());
}

}  // namespace game::scenes
