// Sections: art and layout tables · holder children · transform tool · template · menu ·
// clips · outlines.
#include "game/scenes/decorating_parts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/decorating/button_row.h"
#include "game/decorating/candy_outline.h"
#include "game/decorating/decoration.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "game/decorating/row_pick_up.h"
#include "game/scenes/decorating_art.h"
#include "game/scenes/workshop_art.h"
#include "game/ui/widgets.h"

namespace game::scenes {
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
namespace layout = engine::layout;

namespace {
// ---- Art and layout tables ----------------------------------------------------------------

struct Art {
  std::vector<std::string> pearls, fruitsCakes, heartsFlowers, bags, bows, toys, backgrounds;
  std::string groupIcons[7];
  std::string buttonOn, buttonOff, tile, arrowLeft, arrowRight, rowFrame;
  std::string frame, scaleHandle, deleteHandle;
};

template <size_t N>
std::vector<std::string> Paths(const char* const (&table)[N]) {
  return {std::begin(table), std::end(table)};
}

Art DecoratingArt() {
  namespace d = art::decorating;
  Art a;
  a.pearls = Paths(d::kPearls);
  a.fruitsCakes = Paths(d::kFruitsCakes);
  a.heartsFlowers = Paths(d::kHeartsFlowers);
  a.bags = Paths(d::kBags);
  a.bows = Paths(d::kBows);
  a.toys = Paths(d::kToys);
  a.backgrounds = Paths(d::kBackgrounds);
  for (int i = 0; i < 7; ++i) a.groupIcons[i] = d::kGroupIcons[i];
  a.buttonOn = d::kGroupButtonOn;
  a.buttonOff = d::kGroupButtonOff;
  a.tile = d::kItemBase;
  a.arrowLeft = d::kArrowLeft;
  a.arrowRight = d::kArrowRight;
  a.rowFrame = d::kRowFrame;
  a.frame = d::kTransformFrame;
  a.scaleHandle = d::kHandleScale;
  a.deleteHandle = d::kHandleDelete;
  return a;
}

// Canvas units. The group buttons stand on the bottom edge; the row of pictures hangs below
// the button bar at the top, above the highest a piece may go, so nothing covers the candy.
constexpr float kFooterHeight = 250;
constexpr float kGroupButton = 180;
// The least room between two targets' hit areas, for a finger between them (2 mm).
constexpr float kTouchGap = 26;
constexpr float kGroupButtonY = 125;  // centre above the bottom edge
constexpr float kGroupPitch1 = 220;   // three groups of pieces, 40 apart
constexpr float kGroupPitch2 = 200;   // four groups of dressing, 20 apart
constexpr Vec2 kRowFrame{820, 200};
constexpr float kRowTop = 235;  // the row frame's top edge below the screen's top
// Between the arrows, over the frame's inner panel: three of the menu's buttons exactly, so
// that a row at rest shows only whole tiles, with 2 mm between the end ones and the arrows.
constexpr Vec2 kRowView{3 * DecorationsMenuScript::kButtonPitch, 148};
constexpr float kTile = 140;  // a picture button, in a slot of the menu's pitch
constexpr float kTilePicture = 112;
constexpr float kArrow = 130;
// Arrow centres from the middle: on the frame's ends, and inside the narrowest screen (823).
constexpr float kArrowX = 345;
// How far the menus wait out of sight before they come in.
constexpr float kFooterDrop = 320;

// Bag and bow at their natural size: the bag's top edge on the cotton body's middle, its neck
// 300 below on the stick, the bow's knot on the neck.
constexpr Vec2 kBagSize{520, 380};
constexpr Vec2 kBagPivot{0.5f, 1 - 300.0f / 380};
constexpr float kBagNeckBelowMiddle = 300;
constexpr Vec2 kBowSize{320, 220};
constexpr Vec2 kBowPivot{0.5f, 1 - 84.0f / 220};
// World units per canvas unit of the main camera's canvas.
constexpr float kWorldPerCanvas = 10.0f / 1920;
constexpr Vec2 kToysOrigin{0, 0};

constexpr Vec2 kFrame{180, 180};
// The handles take taps a little around their art, so that the delete handle still fits a
// finger as it shrinks under it (to 0.9); no more, or on the smallest frame (150) the two would
// come within 2 mm of each other across its diagonal, turned or not. The delete handle stands
// out from its corner for the room between them.
constexpr float kHandle = 130;
constexpr float kHandleReach = 8;
constexpr Vec2 kDeleteOut{-20, 20};
constexpr float kHandleRadius = 60;
constexpr Vec2 kPiece{160, 160};
constexpr float kPieceRadius = 0.45f * 160;

// The toys area, world units: the stage between the row and the group buttons, inside the
// narrowest screen.
constexpr engine::Rect kToysArea{-2.05f, -3.6f, 4.1f, 6.2f};

std::vector<engine::PictureRef> Load(const std::vector<std::string>& paths) {
  std::vector<engine::PictureRef> out;
  out.reserve(paths.size());
  for (const auto& p : paths) out.push_back(engine::LoadPicture(p));
  return out;
}

// ---- Transform tool -------------------------------------------------------------------------

DecorationTransform& BuildTool(Engine& e, SceneObject& holder, const Art& art) {
  SceneObject& tool =
      engine::CreateUIObject(e, "DecorationTransform", &holder, layout::Pin({0.5f, 0.5f}, {0, 0}));
  tool.AddComponent<engine::Group>();
  engine::Image& frame =
      ui::MakeImage(e, "Frame", &tool, layout::Pin({0.5f, 0.5f}, kFrame), art.frame);
  engine::Image& scale = ui::MakeImage(e, "ButtonScale", &frame.gameObject(),
                                       {.anchorMin = {1, 0},
                                        .anchorMax = {1, 0},
                                        .pivot = {0.5f, 0.5f},
                                        .sizeDelta = {kHandle, kHandle}},
                                       art.scaleHandle);
  engine::Image& del = ui::MakeImage(e, "ButtonDelete", &frame.gameObject(),
                                     {.anchorMin = {0, 1},
                                      .anchorMax = {0, 1},
                                      .pivot = {0.5f, 0.5f},
                                      .anchoredPosition = kDeleteOut,
                                      .sizeDelta = {kHandle, kHandle}},
                                     art.deleteHandle);
  for (engine::Image* handle : {&scale, &del}) {
    handle->raycastTarget = true;
    handle->hitMargins = {kHandleReach, kHandleReach, kHandleReach, kHandleReach};
    auto& col = handle->gameObject().AddComponent<engine::CircleCollider>();
    col.SetRadius(kHandleRadius);
    col.SetLayer("DecorationTransform");
    // Handles take presses but never stop a dragged piece.
    col.SetTrigger(true);
  }
  auto& transform = tool.AddComponent<DecorationTransform>();
  transform.BoxImage = &frame;
  transform.ButtonScale = &scale.gameObject();
  transform.ButtonDelete = &del.gameObject();
  Ref<DecorationTransform> ref(transform);
  auto& trigger = scale.gameObject().AddComponent<engine::PointerTrigger>();
  trigger.down.push_back([ref](const engine::PointerEvent& ev) {
    if (auto* t = ref.Get()) t->ButtonScale_PointerDown(ev);
  });
  trigger.drag.push_back([ref](const engine::PointerEvent& ev) {
    if (auto* t = ref.Get()) t->ButtonScale_PointerDrag(ev);
  });
  auto& button = del.gameObject().AddComponent<engine::Button>();
  button.pressedScale = 0.9f;
  button.AddListener([ref] {
    if (auto* t = ref.Get()) t->ButtonDeleteClicked();
  });
  return transform;
}

// ---- Decoration template --------------------------------------------------------------------

SceneObject& BuildTemplate(Engine& e, SceneObject& parent) {
  SceneObject& piece =
      engine::CreateUIObject(e, "_prefabDecoration", &parent, layout::Pin({0.5f, 0.5f}, kPiece));
  auto& img = piece.AddComponent<engine::Image>();
  img.preserveAspect = true;
  img.raycastTarget = false;  // pieces are found by their colliders
  auto& col = piece.AddComponent<engine::CircleCollider>();
  col.SetRadius(kPieceRadius);
  col.SetLayer("Decoration");
  col.SetTrigger(true);
  auto& body = piece.AddComponent<engine::Rigidbody>();
  body.SetKinematic(true);
  body.SetGravityScale(0);
  body.SetFixedRotation(true);
  piece.AddComponent<Decoration>();
  piece.SetActive(false);
  return piece;
}

// ---- Menu -----------------------------------------------------------------------------------

engine::Button& PictureButton(Engine& e, SceneObject& parent, const Art& art, int n,
                              Ref<DecorationsMenuScript> menu) {
  engine::Button& b = ui::MakeButton(e, "ButtonPicture" + std::to_string(n), &parent,
                                     {.anchorMin = {0, 0.5f},
                                      .anchorMax = {0, 0.5f},
                                      .pivot = {0.5f, 0.5f},
                                      .sizeDelta = {kTile, kTile}},
                                     {.picture = art.tile});
  engine::Image& face = ui::MakeImage(e, "Picture", &b.gameObject(),
                                      layout::Pin({0.5f, 0.5f}, {kTilePicture, kTilePicture}), "");
  face.preserveAspect = true;
  b.gameObject().AddComponent<RowPickUp>().menu = menu;
  return b;
}

void GroupButtons(Engine& e, SceneObject& strip, int first, int last, float pitch, const Art& art,
                  Ref<DecorationsMenuScript> menu) {
  const int n = last - first + 1;
  for (int g = first; g <= last; ++g) {
    const float x = (static_cast<float>(g - first) - (n - 1) * 0.5f) * pitch;
    engine::Button& b = ui::MakeButton(e, "ButtonDecoration" + std::to_string(g), &strip,
                                       {.anchorMin = {0.5f, 0},
                                        .anchorMax = {0.5f, 0},
                                        .pivot = {0.5f, 0.5f},
                                        .anchoredPosition = {x, kGroupButtonY},
                                        .sizeDelta = {kGroupButton, kGroupButton}},
                                       {.picture = art.buttonOff, .onClick = [menu, g] {
                                          if (auto* m = menu.Get())
                                            m->ButtonDecorationsGroupClicked(g);
                                        }});
    // Side by side they may stand closer than 2 mm; each gives up a little of its sides.
    const float give = std::max(0.0f, (kTouchGap - (pitch - kGroupButton)) * 0.5f);
    b.gameObject().GetComponent<engine::Image>()->hitMargins = {.left = -give, .right = -give};
    // The icons are drawn at the button's own size with their margin inside, lying over the base.
    ui::MakeImage(e, "Icon", &b.gameObject(), layout::Stretch(), art.groupIcons[g - 1])
        .preserveAspect = true;
  }
}

// ---- Clips ----------------------------------------------------------------------------------

engine::ControllerRef MenuController() {
  const Vec2 shown{0, -960}, hidden{0, -960 - kFooterDrop};
  auto hiddenClip = engine::AnimationClip::Make("DecorationsHidden", 0.05f);
  hiddenClip->Position("UIFooterHolder1", {{0, hidden}})
      .Active("UIHeaderHolder/TopMenu", {{0, false}});
  auto bottom = engine::AnimationClip::Make("ShowDecorationsBottom");
  bottom
      ->Position(
          "UIFooterHolder1",
          {{0, hidden}, {0.4f, shown + Vec2{0, 18}, Ease::Out}, {0.55f, shown, Ease::Smooth}})
      .Active("UIFooterHolder1/Decorations1", {{0, true}})
      .Active("UIFooterHolder1/Decorations2", {{0, false}})
      .Active("UIHeaderHolder/TopMenu", {{0, false}});
  auto bottomN = [&](int n) {
    const std::string on = "UIFooterHolder1/Decorations" + std::to_string(n);
    const std::string off = "UIFooterHolder1/Decorations" + std::to_string(3 - n);
    auto clip = engine::AnimationClip::Make("ShowDecorationsBottom" + std::to_string(n));
    clip->Position("UIFooterHolder1", {{0, shown}})
        .Active(on, {{0, true}})
        .Active(off, {{0, false}})
        .Active("UIHeaderHolder/TopMenu", {{0, false}})
        .Scale(
            on,
            {{0, {0.6f, 0.6f}}, {0.22f, {1.06f, 1.06f}, Ease::Out}, {0.35f, {1, 1}, Ease::Smooth}})
        .Opacity(on, {{0, 0}, {0.2f, 1}});
    return clip;
  };
  // The row is filled while it is still transparent, then pops up.
  auto top = engine::AnimationClip::Make("ShowDecorationsTop");
  top->Active("UIHeaderHolder/TopMenu", {{0, true}})
      .Opacity("UIHeaderHolder/TopMenu", {{0, 0}, {0.25f, 1}})
      .Scale(
          "UIHeaderHolder/TopMenu",
          {{0, {0.85f, 0.6f}}, {0.22f, {1.03f, 1.05f}, Ease::Out}, {0.35f, {1, 1}, Ease::Smooth}})
      .Event(0, "CreateDecorations");
  auto swap = engine::AnimationClip::Make("HideAndShowDecorationsTop");
  swap->Active("UIHeaderHolder/TopMenu", {{0, true}})
      .Opacity("UIHeaderHolder/TopMenu", {{0, 1}, {0.15f, 0}, {0.4f, 1}})
      .Scale("UIHeaderHolder/TopMenu", {{0, {1, 1}},
                                        {0.15f, {0.92f, 0.8f}, Ease::In},
                                        {0.32f, {1.03f, 1.04f}, Ease::Out},
                                        {0.45f, {1, 1}, Ease::Smooth}})
      .Event(0.15f, "CreateDecorations");
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = "DecorationsHidden", .clip = hiddenClip})
      .AddState({.name = "ShowDecorationsBottom", .clip = bottom})
      .AddState({.name = "ShowDecorationsBottom1", .clip = bottomN(1)})
      .AddState({.name = "ShowDecorationsBottom2", .clip = bottomN(2)})
      .AddState({.name = "ShowDecorationsTop", .clip = top})
      .AddState({.name = "HideAndShowDecorationsTop", .clip = swap});
  return engine::ControllerRef(c);
}

// Where the middle of the full candy's cotton body rests, in the holder's units: the stick
// comes to rest at `stickRest` and the body stands on it as laid out.
Vec2 CottonMiddleAtRest(const DecoratingAttach& at) {
  Vec2 inStick{};
  if (at.cotton)
    if (auto* rt = at.cotton->GetComponent<engine::RectTransform>())
      inStick =
          rt->anchoredPosition() + Vec2::Scale(Vec2{0.5f, 0.5f} - rt->pivot(), rt->sizeDelta());
  return at.stickRest / kWorldPerCanvas + inStick;
}

// ---- Outlines -------------------------------------------------------------------------------

void BuildOutlines(const DecoratingAttach& at) {
  for (size_t i = 0; i < at.outlines.size(); ++i) {
    SceneObject* o = at.outlines[i];
    if (!o) continue;
    auto& outline = o->AddComponent<CandyOutline>();
    if (i < 4)
      outline.cotton = at.cotton;
    else
      outline.area = kToysArea;
    auto& edge = o->AddComponent<engine::EdgeCollider>();
    edge.SetLayer("Default");
    // The workshop switches on the one that fits the phase.
    o->SetActive(false);
  }
}
// Plays the workshop's part on the stage: the bottom menu comes up and selection begins.
class StageStarter : public engine::Component {
 public:
  Ref<DecorationsMenuScript> menu;
  Ref<DecorationTransform> tool;
  Ref<SceneObject> outline;

 protected:
  void Start() override { StartRoutine("Begin", Begin()); }

 private:
  // A frame later, once every part has started.
  engine::Routine Begin() {
    co_await engine::NextFrame();
    if (auto* m = menu.Get()) m->ShowBotttomMenu();
    if (auto* t = tool.Get()) t->bMoveDecoratins = true;
    if (auto* o = outline.Get()) o->SetActive(true);
  }
};
}  // namespace

DecoratingParts BuildDecoratingParts(Engine& e, const DecoratingAttach& at) {
  const Art art = DecoratingArt();
  SceneObject& canvas = *at.canvas;
  SceneObject& holder = *at.decorationsHolder;

  engine::Image* background = at.background;
  if (!background) {
    background = &ui::MakeImage(e, "Background", &canvas, layout::Pin({0.5f, 0.5f}, {1440, 1920}),
                                art.backgrounds.front());
    background->gameObject().SetAsFirstSibling();
  }

  BuildOutlines(at);

  // The holder's four fixed top children: the bag over the candy, the bow on it, the toys,
  // and the tool drawn above everything.
  const Vec2 neck = CottonMiddleAtRest(at) - Vec2{0, kBagNeckBelowMiddle};
  engine::Image& bag =
      ui::MakeImage(e, "CottonBag", &holder,
                    {.pivot = kBagPivot, .anchoredPosition = neck, .sizeDelta = kBagSize}, "");
  engine::Image& bow = ui::MakeImage(
      e, "Bow", &holder, {.pivot = kBowPivot, .anchoredPosition = neck, .sizeDelta = kBowSize}, "");
  SceneObject& toys = engine::CreateUIObject(e, "ToysHolder", &holder,
                                             layout::Pin({0.5f, 0.5f}, {0, 0}, kToysOrigin));
  DecorationTransform& tool = BuildTool(e, holder, art);

  SceneObject& menuObj = engine::CreateUIObject(e, "DecorationsMenu", &canvas, layout::Stretch());
  menuObj.AddComponent<engine::Animator>(MenuController());
  auto& menu = menuObj.AddComponent<DecorationsMenuScript>();
  Ref<DecorationsMenuScript> menuRef(menu);

  // Bottom: the group buttons of the two bottom menus.
  SceneObject& footer = engine::CreateUIObject(e, "UIFooterHolder1", &menuObj,
                                               {.anchorMin = {0, 0},
                                                .anchorMax = {1, 0},
                                                .pivot = {0.5f, 0},
                                                .sizeDelta = {0, kFooterHeight}});
  for (int m = 1; m <= 2; ++m) {
    SceneObject& strip =
        engine::CreateUIObject(e, "Decorations" + std::to_string(m), &footer, layout::Stretch());
    strip.AddComponent<engine::Group>();
    if (m == 1)
      GroupButtons(e, strip, 1, 3, kGroupPitch1, art, menuRef);
    else
      GroupButtons(e, strip, 4, 7, kGroupPitch2, art, menuRef);
    if (m == 2) strip.SetActive(false);
  }

  // Top: the scrolling row of pictures with its arrows.
  SceneObject& header = engine::CreateUIObject(e, "UIHeaderHolder", &menuObj,
                                               {.anchorMin = {0, 1},
                                                .anchorMax = {1, 1},
                                                .pivot = {0.5f, 1},
                                                .sizeDelta = {0, kRowTop + kRowFrame.y}});
  SceneObject& topMenu =
      engine::CreateUIObject(e, "TopMenu", &header, layout::Pin({0.5f, 0}, kRowFrame));
  topMenu.AddComponent<engine::Group>();
  ui::MakeImage(e, "Frame", &topMenu, layout::Stretch(), art.rowFrame);
  SceneObject& view =
      engine::CreateUIObject(e, "Scroll", &topMenu, layout::Pin({0.5f, 0.5f}, kRowView));
  SceneObject& row = engine::CreateUIObject(e, "DecorationsButtonsHolder", &view,
                                            {.anchorMin = {0, 0.5f},
                                             .anchorMax = {0, 0.5f},
                                             .pivot = {0, 0.5f},
                                             .sizeDelta = {0, DecorationsMenuScript::kRowHeight}});
  row.AddComponent<ButtonRow>().pitch = DecorationsMenuScript::kButtonPitch;
  auto& scroll = view.AddComponent<engine::ScrollView>();
  scroll.content = &row;
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    engine::Button& arrow =
        ui::MakeButton(e, left ? "ButtonLeft" : "ButtonRight", &topMenu,
                       layout::Pin({0.5f, 0.5f}, {kArrow, kArrow}, {left ? -kArrowX : kArrowX, 0}),
                       {.picture = left ? art.arrowLeft : art.arrowRight});
    auto& trigger = arrow.gameObject().AddComponent<engine::PointerTrigger>();
    const std::string direction = left ? "MoveLeft" : "MoveRight";
    trigger.down.push_back([menuRef, direction](const engine::PointerEvent&) {
      if (auto* m = menuRef.Get()) m->ButtonPointerDown(direction);
    });
    trigger.up.push_back([menuRef](const engine::PointerEvent&) {
      if (auto* m = menuRef.Get()) m->ButtonPointerUp();
    });
  }

  // Spare picture buttons: enough for the largest group.
  SceneObject& pool =
      engine::CreateUIObject(e, "HiddenButtonsHolder", &menuObj, layout::Pin({0.5f, 0.5f}, {0, 0}));
  const size_t most =
      std::max({art.pearls.size(), art.fruitsCakes.size(), art.heartsFlowers.size(),
                art.bags.size(), art.bows.size(), art.toys.size(), art.backgrounds.size()});
  for (size_t i = 0; i < most; ++i) PictureButton(e, pool, art, static_cast<int>(i), menuRef);
  pool.SetActive(false);

  SceneObject& templ = BuildTemplate(e, menuObj);

  menu.buttonOnSprite = engine::LoadPicture(art.buttonOn);
  menu.buttonOffSprite = engine::LoadPicture(art.buttonOff);
  menu.Pearls = Load(art.pearls);
  menu.FruitsCakes = Load(art.fruitsCakes);
  menu.HeartsFlowers = Load(art.heartsFlowers);
  menu.Background = background;
  menu.BackgroundSpites = Load(art.backgrounds);
  menu.CottonBag = &bag;
  menu.CottonBagSpites = Load(art.bags);
  menu.Bow = &bow;
  menu.BowSpites = Load(art.bows);
  menu.ToysHolder = &toys;
  menu.ToysSpites = Load(art.toys);
  menu.DecorationsButtonsHolder = &row;
  menu.HiddenButtonsHolder = &pool;
  menu.scrollRect = &scroll;
  menu.decorationTransform = &tool;
  menu.prefabDecoration = &templ;
  menu.StickDecorationsHolder = &holder;
  tool.decorationsMenu = &menu;
  return {&menu, &tool};
}

void BuildDecoratingStage(Engine& e, const DecoratingStageDef& def) {
  ui::MakeMainCamera(e, Color::Hex(0xffeef6));
  SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  SceneObject& holder = engine::CreateUIObject(e, "DecorationsHolder", &canvas,
                                               layout::Pin({0.5f, 0.5f}, {1080, 1920}));
  SceneObject& stick =
      engine::CreateUIObject(e, "StickHolder", &holder, layout::Pin({0.5f, 0.5f}, {0, 0}));
  engine::Image& cotton = ui::MakeImage(
      e, "Cotton", &stick, layout::Pin({0.5f, 0.5f}, {def.cottonSize, def.cottonSize}),
      def.cottonPicture ? def.cottonPicture : art::kShapeBodyWhite[0]);
  DecoratingAttach at;
  at.canvas = &canvas;
  at.decorationsHolder = &holder;
  at.cotton = &cotton;
  at.stickRest = {0, 0};
  SceneObject& outlines =
      engine::CreateUIObject(e, "Outlines", &canvas, layout::Pin({0.5f, 0.5f}, {1080, 1920}));
  for (int i = 0; i < 5; ++i)
    at.outlines[i] = &engine::CreateUIObject(e, "ShapeEdgeCollider" + std::to_string(i + 1),
                                             &outlines, layout::Pin({0.5f, 0.5f}, {1080, 1920}));
  DecoratingParts parts = BuildDecoratingParts(e, at);
  ui::MakeBlockAll(e, canvas);
  // What the workshop does when decorating begins, once everything is awake.
  auto& starter = canvas.AddComponent<StageStarter>();
  starter.menu = parts.menu;
  starter.tool = parts.tool;
  starter.outline = at.outlines[0];
}

}  // namespace game::scenes
