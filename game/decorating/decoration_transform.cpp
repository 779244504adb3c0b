/*
 * Selects a decoration piece, shows a frame around it and copies the frame's size and angle to the
 * piece. Update sorts each press: the tool's own colliders first, then pieces, then empty space.
 * Link gives a piece the reference that Decoration needs before it can be dragged. Showing and
 * hiding run as one named routine, "Fade", and the scale handle does nothing until FadeIn has
 * finished and made canvasGroup interactable.
 */
#include "game/decorating/decoration_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/decorating/decoration.h"
#include "game/decorating/decorations_menu.h"
#include "game/decorating/easy_touch.h"
#include "game/ui/access_choices.h"
#include "game/ui/menu_manager.h"
#include "game/ui/sound_manager.h"

namespace game {
using engine::Vec2;

namespace {
engine::RectTransform* RectOf(const engine::Ref<engine::Image>& image) {
  return image ? image->GetComponent<engine::RectTransform>() : nullptr;
}
engine::RectTransform* RectOf(engine::SceneObject& object) {
  return object.GetComponent<engine::RectTransform>();
}
void PlayClick() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}
bool MenuOpen() {
  return !MenuManager::activeMenu().empty();
}
// A tap meant for a button (the row, Next) never moves a piece, even over the candy.
bool OnAButton(engine::Engine& e, Vec2 screen) {
  auto* events = e.GetSystem<engine::EventSystem>();
  engine::SceneObject* top = events ? events->RaycastTop(e, screen) : nullptr;
  // The topmost hit may be something inside a button, so its parents are searched too.
  for (engine::SceneObject* o = top; o; o = o->parent())
    if (o->GetComponent<engine::Button>()) return true;
  return false;
}
}  // namespace

void DecorationTransform::Awake() {
  canvasGroup = GetComponent<engine::Group>();
  if (auto* g = canvasGroup.Get()) {
    g->SetAlpha(0);
    g->SetInteractable(false);
  }
  // Remembers the laid-out size, which ResetDecorationTransform restores and new pieces are sized
  // from.
  if (auto* rt = RectOf(BoxImage)) startSizeDelta = rt->sizeDelta();
}

void DecorationTransform::Start() {
  bDecorationTransformButtonDown = false;
  const float width = RectOf(BoxImage) ? RectOf(BoxImage)->sizeDelta().x : startSizeDelta.x;
  const float dx = ButtonScale && BoxImage
                       ? ButtonScale->position().x - BoxImage->gameObject().position().x
                       : 0.0f;
  // Half the width times 1.41 is the distance from the frame's centre to its corner. A width of
  // 200 with dx = 1 gives 141 canvas units per world unit, so a pointer at the corner, 1.41 units
  // away, asks for about 199, nearly the same size. A zero dx gives 0 instead of dividing by zero.
  WorldToCanvasPercent = dx != 0 ? width * 0.5f * 1.41f / dx : 0.0f;
}

void DecorationTransform::Update() {
  if (!bMoveDecoratins) return;
  auto* input = engine().GetSystem<engine::Input>();
  if (!input || !input->pointerPressed()) return;
  // With a menu open, a press hides the tool and can select nothing beneath the menu.
  if (MenuOpen()) {
    HideDecorationTransformTool();
    return;
  }
  auto* physics = engine().GetSystem<engine::PhysicsSystem>();
  engine::Camera* cam = engine::Camera::Main();
  if (!physics || !cam) return;
  const Vec2 point = cam->ScreenToWorld(input->pointerPosition());
  // Handles are tested before pieces because they can lie over one. The flag set here makes
  // Decoration::OnDrag ignore the drag, and it stays set after release, until a later press
  // reaches the line that clears it.
  if (!physics->OverlapCircleAll(point, kPickRadius, engine::LayerMask::Of({"DecorationTransform"}))
           .empty()) {
    bDecorationTransformButtonDown = true;
    return;
  }
  bDecorationTransformButtonDown = false;
  const std::vector<engine::Collider*> hits =
      physics->OverlapCircleAll(point, kPickRadius, engine::LayerMask::Of({"Decoration"}));
  if (hits.empty()) {
    // With easy touch, a press on a free spot of the candy moves the active piece there. The
    // button test comes first, so a tap on a button is never taken as a move.
    if (EasyTouch(engine()) && !OnAButton(engine(), input->pointerPosition()) &&
        MoveActiveTo(point))
      return;
    // Hiding keeps ActiveDecoration, so pressing the same piece again takes the short path below
    // instead of going through Select.
    HideDecorationTransformTool();
    return;
  }
  // The active piece keeps the selection even with other pieces under the finger.
  engine::SceneObject* active = ActiveDecoration.Get();
  for (engine::Collider* c : hits) {
    if (&c->gameObject() == active) {
      // A piece just placed by the menu is active but not yet linked, so its first press links it
      // here.
      Link(*active, true);
      ShowDecorationTransformTool();
      return;
    }
  }
  Select(hits.front()->gameObject());
}

// Decoration's drag handlers return early while this reference is unset, so linking is what lets a
// piece be dragged.
void DecorationTransform::Link(engine::SceneObject& piece, bool linked) {
  if (auto* d = piece.GetComponent<Decoration>()) d->decorationTransform = linked ? this : nullptr;
}

// Releases the old piece before taking the new one: its depth returns to 0 and it loses its link.
// ActiveDecoration must be set before ShowDecorationTransformTool, which does nothing without it.
void DecorationTransform::Select(engine::SceneObject& piece) {
  if (engine::SceneObject* old = ActiveDecoration.Get()) {
    old->SetDepth(0);
    Link(*old, false);
  }
  ActiveDecoration = &piece;
  // Lower depths are nearer the camera, so the selected piece stands in front of those at 0.
  piece.SetDepth(-1);
  const float angle = piece.localRotation();
  if (BoxImage) BoxImage->gameObject().SetLocalRotation(angle);
  if (ButtonDelete) ButtonDelete->SetRotation(0);
  gameObject().SetAsLastSibling();
  // A toy goes last among its siblings. Elsewhere the piece goes to childCount - 5, which leaves
  // four siblings after it: with 9 children it takes index 4. With fewer than five children the
  // order stays as it is.
  if (engine::SceneObject* parent = piece.parent()) {
    if (parent->name() == "ToysHolder")
      piece.SetAsLastSibling();
    else if (parent->childCount() >= 5)
      piece.SetSiblingIndex(static_cast<int>(parent->childCount()) - 5);
  }
  // The reverse of FitPieceToFrame: with the default offset of 20, a piece of 180 gets a frame of
  // 200.
  if (auto* frame = RectOf(BoxImage))
    if (auto* rt = RectOf(piece)) frame->SetSizeDelta(rt->sizeDelta() + offsetSizeDelta);
  if (BoxImage) BoxImage->gameObject().SetLocalRotation(angle);
  Link(piece, true);
  ShowDecorationTransformTool();
  if (engine::Trace::enabled()) {
    const auto* d = piece.GetComponent<Decoration>();
    engine::Trace::Emit("piece", {{"action", "select"},
                                  {"group", d ? d->group : 0},
                                  {"name", d ? d->pictureName : piece.name()}});
  }
}

void DecorationTransform::ShowDecorationTransformTool() {
  engine::SceneObject* piece = ActiveDecoration.Get();
  if (!piece) return;
  gameObject().SetPosition(piece->position() + posOffset);
  // A selected piece at depth -1 puts the tool at -6.
  gameObject().SetDepth(piece->depth() + posOffsetZ);
  gameObject().SetAsLastSibling();
  shown_ = true;
  // The running fade is stopped first, or FadeIn and FadeOut would both change the alpha.
  StopRoutine("Fade");
  StartRoutine("Fade", FadeIn());
}

void DecorationTransform::HideDecorationTransformTool() {
  shown_ = false;
  StopRoutine("Fade");
  // Switched off at once rather than after the fade, so the scale handle cannot act while the tool
  // is vanishing.
  if (auto* g = canvasGroup.Get()) g->SetInteractable(false);
  StartRoutine("Fade", FadeOut());
}

engine::Routine DecorationTransform::FadeIn() {
  co_await engine::NextFrame();
  engine::Group* g = canvasGroup.Get();
  if (!g) co_return;
  // Alpha rises by 4 a second, a quarter of a second from nothing. It starts from the present
  // value, so a fade-out cut short turns back without a jump.
  while (g->alpha() < 1) {
    g->SetAlpha(g->alpha() + engine().deltaTime() * 4);
    if (g->alpha() >= 1) break;
    co_await engine::NextFrame();
  }
  g->SetAlpha(1);
  g->SetInteractable(true);
}

engine::Routine DecorationTransform::FadeOut() {
  co_await engine::NextFrame();
  engine::Group* g = canvasGroup.Get();
  if (!g) co_return;
  // Falls by 3 a second, about a third of a second from full.
  while (g->alpha() > 0) {
    g->SetAlpha(g->alpha() - engine().deltaTime() * 3);
    if (g->alpha() <= 0) break;
    co_await engine::NextFrame();
  }
  g->SetAlpha(0);
}

void DecorationTransform::ResetDecorationTransform() {
  if (BoxImage) BoxImage->gameObject().SetLocalRotation(0);
  if (auto* rt = RectOf(BoxImage)) rt->SetSizeDelta(startSizeDelta);
}

void DecorationTransform::ButtonScale_PointerDown(const engine::PointerEvent& data) {
  PlayClick();
  // Without easy touch the press only clicks; turning and sizing then come from the drag.
  if (EasyTouch(engine())) TapHandle(data.worldPosition);
}

bool DecorationTransform::MoveActiveTo(Vec2 world) {
  engine::SceneObject* piece = ActiveDecoration.Get();
  // An enabled collider shows that the piece belongs to the current bottom menu, since
  // ChangeBottomMenu disables those of the other group.
  auto* col = piece ? piece->GetComponent<engine::CircleCollider>() : nullptr;
  // Only a piece the child sees selected, of the bottom menu on show.
  if (!piece || !shown_ || !col || !col->enabled()) return false;
  if (!InsidePolygon(ActiveOutline(engine()), world)) return false;
  // The same bounds a dragged piece keeps.
  Vec2 p = world;
  if (piece->parent() && piece->parent()->name() == "ToysHolder") {
    p.x = std::clamp(p.x, Decoration::kToysMinX, Decoration::kToysMaxX);
    p.y = std::clamp(p.y, Decoration::kToysMinY, Decoration::kToysMaxY);
  }
  p.y = std::min(p.y, Decoration::kCeiling);
  piece->SetPosition(p);
  // If a drag were still driving the piece, Decoration::Update would otherwise pull it back to the
  // old target.
  if (auto* d = piece->GetComponent<Decoration>()) d->destintaion = p;
  Link(*piece, true);
  ShowDecorationTransformTool();
  if (engine::Trace::enabled()) {
    const auto* d = piece->GetComponent<Decoration>();
    engine::Trace::Emit("piece", {{"action", "move"},
                                  {"group", d ? d->group : 0},
                                  {"name", d ? d->pictureName : piece->name()}});
  }
  return true;
}

void DecorationTransform::TapHandle(Vec2 world) {
  engine::Group* g = canvasGroup.Get();
  engine::SceneObject* frame = BoxImage ? &BoxImage->gameObject() : nullptr;
  engine::RectTransform* rt = RectOf(BoxImage);
  if (!g || !g->interactable() || !frame || !rt || !ButtonScale) return;
  const Vec2 centre = gameObject().position();
  const Vec2 handle = ButtonScale->position();
  const Vec2 out = handle - centre, at = world - handle;
  // The sign of the dot product tells on which side of the handle's centre the tap fell. With the
  // frame's centre at (0, 0), the handle at (1, -1) and a tap at (1.2, -1.1), it is 0.2 + 0.1 =
  // 0.3, so the piece grows. Zero or less turns it.
  const bool grow = at.x * out.x + at.y * out.y > 0;
  if (grow) {
    const float now = rt->sizeDelta().x;
    // From 200 a tap gives 220, the next is capped at 230 and the one after starts again at 150.
    // The half unit of slack keeps rounding from hiding that the maximum was reached.
    const float s = now >= kMaxFrame - 0.5f ? kMinFrame : std::min(now * kTapGrow, kMaxFrame);
    rt->SetSizeDelta({s, s});
  } else {
    frame->SetLocalRotation(frame->localRotation() + kTapTurn);
  }
  FitPieceToFrame();
  if (engine::Trace::enabled()) {
    engine::SceneObject* piece = ActiveDecoration.Get();
    const auto* d = piece ? piece->GetComponent<Decoration>() : nullptr;
    engine::Trace::Emit("piece", {{"action", grow ? "grow" : "turn"},
                                  {"group", d ? d->group : 0},
                                  {"name", d ? d->pictureName : ""}});
  }
}

// Copies the frame to the piece, so the frame must be changed first. A frame of 230 gives a piece
// of 210 with the default offset. Turning the frame may tilt the delete handle, so its rotation is
// set back to 0.
void DecorationTransform::FitPieceToFrame() {
  if (ButtonDelete) ButtonDelete->SetRotation(0);
  engine::SceneObject* piece = ActiveDecoration.Get();
  engine::RectTransform* frame = RectOf(BoxImage);
  if (!piece || !frame) return;
  if (auto* rt = RectOf(*piece)) rt->SetSizeDelta(frame->sizeDelta() - offsetSizeDelta);
  piece->SetLocalRotation(BoxImage->gameObject().localRotation());
}

void DecorationTransform::ButtonScale_PointerDrag(const engine::PointerEvent& data) {
  engine::Group* g = canvasGroup.Get();
  if (!g || !g->interactable() || data.delta == Vec2{}) return;
  const Vec2 m = data.worldPosition;
  const Vec2 c = gameObject().position();
  // Subtracting 135 makes the lower-right diagonal the zero angle: a pointer one unit right of and
  // one below the centre gives atan2(1, -1), which is 135 degrees, so the frame stands unrotated.
  const float angle = std::atan2(c.y - m.y, c.x - m.x) * 57.29578f - 135;
  // Distance sets the side, held between 150 and 230; at 141 units per world unit, a pointer 2
  // units away asks for 282 and gets 230.
  float s = WorldToCanvasPercent * Vec2::Distance(m, c);
  if (s > kMaxFrame)
    s = kMaxFrame;
  else if (s < kMinFrame)
    s = kMinFrame;
  if (BoxImage) BoxImage->gameObject().SetLocalRotation(angle);
  if (auto* rt = RectOf(BoxImage)) rt->SetSizeDelta({s, s});
  if (ButtonDelete) ButtonDelete->SetRotation(0);
  if (engine::SceneObject* piece = ActiveDecoration.Get()) {
    if (auto* rt = RectOf(*piece)) rt->SetSizeDelta(Vec2{s, s} - offsetSizeDelta);
    piece->SetLocalRotation(angle);
  }
}

void DecorationTransform::ButtonDeleteClicked() {
  PlayClick();
  HideDecorationTransformTool();
  engine::SceneObject* piece = ActiveDecoration.Get();
  if (!piece) return;
  // Traced before Destroy, while the piece's group and name can still be read.
  if (engine::Trace::enabled()) {
    const auto* d = piece->GetComponent<Decoration>();
    engine::Trace::Emit("piece", {{"action", "delete"},
                                  {"group", d ? d->group : 0},
                                  {"name", d ? d->pictureName : piece->name()}});
  }
  // The list entry is found by comparing collider pointers, so it is removed while the piece still
  // has its collider.
  if (auto* menu = decorationsMenu.Get())
    menu->RemoveFromDecorationsList(piece->GetComponent<engine::CircleCollider>());
  Link(*piece, false);
  engine().Destroy(*piece);
  ActiveDecoration = nullptr;
}

}  // namespace game
