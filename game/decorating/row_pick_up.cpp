/*
 * Sorts one drag on a row picture into a scroll or a carried piece and holds that choice in mode_
 * until the drag ends. OnBeginDrag resets the state and passes its own event to OnDrag, where the
 * direction is settled at once. A scroll is handed on to the enclosing scroll view. A downward
 * pull waits for enough travel, then Lift has the menu make the piece, Follow moves it, and
 * OnEndDrag keeps it or sends it back.
 */
#include "game/decorating/row_pick_up.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "game/decorating/candy_outline.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"

namespace game {
using engine::Vec2;

Vec2 RowPickUp::Travel(const engine::PointerEvent& e) const {
  engine::Camera* cam = engine::Camera::Main();
  const engine::SceneObject* row = gameObject().parent();
  if (!cam || !row) return {};
  // Both ends are converted with the row as it stands now, so the row's own scrolling since the
  // press does not count as travel.
  return row->InverseTransformPoint(e.worldPosition) -
         row->InverseTransformPoint(cam->ScreenToWorld(e.pressPosition));
}

engine::ScrollView* RowPickUp::View() const {
  for (engine::SceneObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* view = o->GetComponent<engine::ScrollView>()) return view;
  return nullptr;
}

void RowPickUp::OnBeginDrag(const engine::PointerEvent& e) {
  // Whichever way it goes, the press is no tap any more; the next press takes the picture
  // again (its press helper turns the flag back on).
  std::vector<engine::PointerUpHandler*> ups;
  for (auto& c : gameObject().components())
    if (auto* up = engine::ComponentCast<engine::PointerUpHandler>(c.get())) ups.push_back(up);
  // The handlers are gathered before they are called, so one that adds or removes components
  // cannot upset the loop over them.
  for (auto* up : ups) up->OnPointerUp(e);  // the press look springs back
  if (auto* button = GetComponent<engine::Button>()) button->SetInteractable(false);
  piece_ = nullptr;
  mode_ = Mode::Undecided;
  OnDrag(e);
}

void RowPickUp::OnDrag(const engine::PointerEvent& e) {
  if (mode_ == Mode::Undecided || mode_ == Mode::Lifting) {
    const Vec2 way = Travel(e);
    if (mode_ == Mode::Undecided) {
      // Ties scroll: a way of (5, -5) goes to the scroll view, while (5, -6) starts a lift.
      if (std::fabs(way.x) >= std::fabs(way.y)) {
        mode_ = Mode::Scrolling;
        if (auto* view = View()) view->OnBeginDrag(e);
      } else {
        mode_ = Mode::Lifting;
      }
    }
    // y points up, so a way of -41 lifts and -40 does not. Lift may set mode_ to Holding, and the
    // checks below then carry the piece on this same event.
    if (mode_ == Mode::Lifting && -way.y > kLift) Lift();
  }
  if (mode_ == Mode::Scrolling) {
    if (auto* view = View()) view->OnDrag(e);
  } else if (mode_ == Mode::Holding) {
    Follow(e.worldPosition);
  }
}

void RowPickUp::OnEndDrag(const engine::PointerEvent& e) {
  if (mode_ == Mode::Scrolling) {
    if (auto* view = View()) view->OnEndDrag(e);
  } else if (mode_ == Mode::Holding) {
    if (!OnItsPlace(e.worldPosition)) Follow(tapSpot_);
    if (auto* m = menu.Get())
      if (auto* tool = m->decorationTransform.Get()) tool->ShowDecorationTransformTool();
  }
  mode_ = Mode::None;
  piece_ = nullptr;
}

void RowPickUp::Lift() {
  DecorationsMenuScript* m = menu.Get();
  engine::SceneObject* row = gameObject().parent();
  // Outside the menu's row holder the sibling index would not name this picture, so the drag is
  // dropped.
  if (!m || !row || row != m->DecorationsButtonsHolder.Get()) {
    mode_ = Mode::None;
    return;
  }
  // The picture's place in the row is its index, as for its tap.
  DecorationTransform* tool = m->decorationTransform.Get();
  engine::SceneObject* before = tool ? tool->ActiveDecoration.Get() : nullptr;
  m->ButtonSelectDecoration(gameObject().siblingIndex());
  engine::SceneObject* made = tool ? tool->ActiveDecoration.Get() : nullptr;
  // A bag, a bow or a background is dressed at once; there is nothing to carry.
  if (!made || made == before) {
    mode_ = Mode::None;
    return;
  }
  piece_ = made;
  // Saved before the first Follow moves the piece, since OnEndDrag may need this spot to return it
  // to.
  tapSpot_ = made->position();
  mode_ = Mode::Holding;
}

void RowPickUp::Follow(Vec2 world) {
  engine::SceneObject* piece = piece_.Get();
  if (!piece) return;
  piece->SetPosition(world);
  if (DecorationsMenuScript* m = menu.Get())
    if (DecorationTransform* tool = m->decorationTransform.Get())
      tool->gameObject().SetPosition(piece->position() + tool->posOffset);
}

bool RowPickUp::OnItsPlace(Vec2 world) const {
  auto* outline = engine().FindObjectOfType<CandyOutline>();
  auto* edge = outline ? outline->GetComponent<engine::EdgeCollider>() : nullptr;
  // Without a usable outline the answer is no, so OnEndDrag returns the piece to its tap spot.
  if (!edge || !edge->closed() || edge->points().size() < 3) return false;
  // Even-odd crossings of a ray to the right.
  const std::vector<Vec2>& pts = edge->points();
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 a = outline->gameObject().TransformPoint(edge->offset() + pts[i]);
    const Vec2 b = outline->gameObject().TransformPoint(edge->offset() + pts[j]);
    if ((a.y > world.y) != (b.y > world.y) &&
        world.x < (b.x - a.x) * (world.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

}  // namespace game
