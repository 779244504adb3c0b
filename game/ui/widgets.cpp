/*
 * Builds UI pieces by creating an object, adding its components and returning a reference for
 * further set-up. MakeButton and MakeBlockAll start from MakeImage, which makes pictures ignore
 * taps, and turn tap handling back on. Buttons share one press controller, while each bob or pulse
 * gets a clip of its own. These looping and press clips write absolute positions or scales, so
 * they should not share an object with other code that sets the same value. The two width
 * components recompute their scale every frame.
 */
#include "game/ui/widgets.h"

#include <algorithm>

#include "engine/ui/canvas.h"

#include "engine/fx/particle_system.h"
#include "engine/ui/group.h"
#include "game/ui/button_control.h"

namespace game::ui {
using engine::Color;
using engine::Ease;
using engine::Vec2;

engine::Camera& MakeMainCamera(engine::Engine& e, Color clear) {
  engine::SceneObject& o = e.CreateObject("Main Camera");
  auto& cam = o.AddComponent<engine::Camera>();
  cam.isMain = true;
  cam.clearColor = clear;
  return cam;
}

engine::Image& MakeImage(engine::Engine& e, std::string name, engine::SceneObject* parent,
                         const engine::RectDef& rect, std::string_view picture, Color color) {
  engine::SceneObject& o = engine::CreateUIObject(e, std::move(name), parent, rect);
  auto& img = o.AddComponent<engine::Image>();
  if (!picture.empty()) img.SetPicture(picture);
  img.SetColor(color);
  // Decoration must not swallow taps meant for what lies beneath; callers that want taps set this
  // afterwards.
  img.raycastTarget = false;
  return img;
}

// The named object carries no text itself: the lettering sits in its "Face" child, with an
// optional "Shadow" child made first. The returned Text is the face, so a later SetText on it
// leaves the shadow's words unchanged.
engine::Text& MakeText(engine::Engine& e, std::string name, engine::SceneObject* parent,
                       const engine::RectDef& rect, std::string text, float fontSize, Color color,
                       Color shadow) {
  engine::SceneObject& o = engine::CreateUIObject(e, std::move(name), parent, rect);
  // The default shadow colour is fully transparent, and then no shadow object is made.
  if (shadow.a > 0) {
    engine::RectDef s = engine::layout::Stretch();
    // The offset grows with the lettering: at size 100 the shadow sits 7 units lower.
    s.anchoredPosition = {0, -fontSize * 0.07f};
    engine::SceneObject& so = engine::CreateUIObject(e, "Shadow", &o, s);
    auto& st = so.AddComponent<engine::Text>();
    // Copied here, because the face takes the string by move further down.
    st.SetText(text);
    st.fontSize = fontSize;
    st.SetColor(shadow);
  }
  engine::SceneObject& fo = engine::CreateUIObject(e, "Face", &o, engine::layout::Stretch());
  auto& t = fo.AddComponent<engine::Text>();
  t.SetText(std::move(text));
  t.fontSize = fontSize;
  t.SetColor(color);
  return t;
}

// Built once and shared by the buttons. Pressed has two ways out when bPointerIn turns false:
// Cancelled, which also needs Highlighted, is listed before the plain Released. Both can return to
// Pressed before their clip ends, so a quick second press is not held up.
engine::ControllerRef ButtonPressController() {
  static const engine::ControllerRef controller = [] {
    auto idle = engine::AnimationClip::Make("ButtonNormal");
    idle->Scale("", {{0, {1, 1}}});
    auto press = engine::AnimationClip::Make("ButtonPressed");
    press->Scale("", {{0, {1, 1}}, {0.08f, {0.88f, 0.88f}, Ease::Out}});
    auto release = engine::AnimationClip::Make("ButtonReleased");
    // Starts at 0.88, where the press ended, so there is no jump; it overshoots to 1.08 at 0.1 s
    // and settles at 1 by 0.2 s. The cancel clip below has no overshoot.
    release->Scale(
        "", {{0, {0.88f, 0.88f}}, {0.1f, {1.08f, 1.08f}, Ease::Out}, {0.2f, {1, 1}, Ease::Smooth}});
    auto cancel = engine::AnimationClip::Make("ButtonCancelled");
    cancel->Scale("", {{0, {0.88f, 0.88f}}, {0.18f, {1, 1}, Ease::Smooth}});
    auto c = engine::AnimatorController::Make();
    c->AddBool("bPointerIn")
        .AddTrigger("Highlighted")
        .AddState({.name = "Normal", .clip = idle})
        .AddState({.name = "Pressed", .clip = press})
        .AddState({.name = "Released", .clip = release})
        .AddState({.name = "Cancelled", .clip = cancel})
        .AddTransition({.from = "Normal", .to = "Pressed", .when = {{"bPointerIn"}}})
        .AddTransition({.from = "Pressed",
                        .to = "Cancelled",
                        .when = {{"bPointerIn", false}, {"Highlighted"}}})
        .AddTransition({.from = "Pressed", .to = "Released", .when = {{"bPointerIn", false}}})
        .AddTransition({.from = "Released", .to = "Pressed", .when = {{"bPointerIn"}}})
        .AddTransition({.from = "Cancelled", .to = "Pressed", .when = {{"bPointerIn"}}})
        .AddTransition({.from = "Released", .to = "Normal", .exitTime = 1.0f})
        .AddTransition({.from = "Cancelled", .to = "Normal", .exitTime = 1.0f})
        // A slide-off that arrives after the release still clears its trigger.
        .AddTransition({.from = "Normal", .to = "Normal", .when = {{"Highlighted"}}});
    return engine::ControllerRef(c);
  }();
  return controller;
}

engine::Button& MakeButton(engine::Engine& e, std::string name, engine::SceneObject* parent,
                           const engine::RectDef& rect, ButtonDef def) {
  engine::Image& img = MakeImage(e, std::move(name), parent, rect, def.picture);
  img.raycastTarget = true;
  engine::SceneObject& o = img.gameObject();
  auto& button = o.AddComponent<engine::Button>();
  button.pressedScale = 1.0f;  // the animator squashes it instead
  button.pressedTint = Color{0.92f, 0.92f, 0.95f, 1};
  if (def.onClick) button.AddListener(std::move(def.onClick));
  // Without the press animation the button still has its pressed tint, but nothing squashes it.
  if (def.pressAnimation) {
    o.AddComponent<engine::Animator>(ButtonPressController());
    o.AddComponent<ButtonControll>();
  }
  return button;
}

engine::SceneObject& MakeBlockAll(engine::Engine& e, engine::SceneObject& canvas) {
  engine::Image& img =
      MakeImage(e, "BlockAll", &canvas, engine::layout::Stretch(), "", Color::Clear());
  // The layer is transparent but still a tap target, so it can catch taps once its group blocks
  // them. It starts with blocking off, letting taps through.
  img.raycastTarget = true;
  auto& group = img.gameObject().AddComponent<engine::Group>();
  group.SetBlocksRaycasts(false);
  return img.gameObject();
}

void AddBob(engine::SceneObject& object, float height, float period) {
  // Taken once, so the object must be in its place before the call. With a base y of 100, height
  // 12 and period 2, y is 100 at the start, 112 after 1 s and 100 again after 2 s; equal ends let
  // the loop repeat without a jump.
  Vec2 base = object.localPosition();
  auto clip = engine::AnimationClip::Make("Bob", period);
  clip->Position("", {{0, base},
                      {period * 0.5f, base + Vec2{0, height}, Ease::Smooth},
                      {period, base, Ease::Smooth}});
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = "Bob", .clip = clip, .loop = true});
  object.AddComponent<engine::Animator>(engine::ControllerRef(c));
}

void CoverCanvasWidth::Update() {
  engine::Canvas* canvas = engine::CanvasOf(gameObject());
  // Also keeps the division below from meeting a zero width.
  if (!canvas || halfWidth <= 0) return;
  // A little past the edge, so the last column of pixels is covered too.
  constexpr float kMargin = 16;
  // With halfWidth 720, a canvas 1920 wide gives (960 + 16) / 720, about 1.36; one 1080 wide gives
  // 0.77, which is raised to 1.
  float scale = std::max(1.0f, (canvas->size().x * 0.5f + kMargin) / halfWidth);
  // Checked every frame to follow window changes, but written only when the scale differs.
  if (gameObject().localScale().x != scale) gameObject().SetLocalScale(scale);
}

void FitCanvasWidth::Update() {
  engine::Canvas* canvas = engine::CanvasOf(gameObject());
  if (!canvas || halfWidth <= 0) return;
  // With the default 450 and 24, a canvas 800 wide gives (400 - 24) / 450, about 0.84; one 1080
  // wide gives 1.15, which is held at 1.
  const float scale = std::min(1.0f, (canvas->size().x * 0.5f - margin) / halfWidth);
  if (gameObject().localScale().x != scale) gameObject().SetLocalScale(scale);
}

engine::SceneObject& MakeSparkles(engine::Engine& e, std::string name, engine::SceneObject* parent,
                                  Vec2 offset, Vec2 size, float perSecond) {
  engine::SceneObject& o = engine::CreateUIObject(
      e, std::move(name), parent, engine::layout::Pin({0.5f, 0.5f}, {0, 0}, offset));
  // Size and opacity both begin and end at 0, so sparkles do not pop in or out. Lifetimes of 1.4
  // to 2.4 s mean that 10 per second keeps roughly 14 to 24 alive.
  o.AddComponent<engine::ParticleSystem>(
      engine::ParticleDef{.lifetime = {1.4f, 2.4f},
                          .startSpeed = {20, 60},
                          .startSize = {50, 90},
                          .startRotation = {0, 45},
                          .spin = {-40, 40},
                          .startColor = Color::White(),
                          .rateOverTime = perSecond,
                          .shape = {.type = engine::EmitterShape::Box, .box = size},
                          .sizeOverLife = {{0, 0}, {0.3f, 1}, {0.7f, 0.8f}, {1, 0}},
                          .colorOverLife = {{0, Color::White().WithAlpha(0)},
                                            {0.25f, Color::White()},
                                            {1, Color::White().WithAlpha(0)}},
                          .sprite = engine::LoadPicture("art/fx/sparkle.svg")});
  return o;
}

// The scale runs from 1 to `amount` and back whatever the object's own scale was, so
// FitCanvasWidth or CoverCanvasWidth on the same object would compete with it.
void AddPulse(engine::SceneObject& object, float amount, float period) {
  auto clip = engine::AnimationClip::Make("Pulse", period);
  clip->Scale("", {{0, {1, 1}},
                   {period * 0.5f, {amount, amount}, Ease::Smooth},
                   {period, {1, 1}, Ease::Smooth}});
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = "Pulse", .clip = clip, .loop = true});
  object.AddComponent<engine::Animator>(engine::ControllerRef(c));
}

}  // namespace game::ui
