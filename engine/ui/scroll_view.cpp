/*
 * Moves the content along one axis inside the viewport, by finger or by normalized position. Range
 * gives the content's local coordinate at the start and at the end. Dragging and
 * SetNormalizedPosition both turn their input into such a coordinate for Place, which clamps it
 * and records position_ and placedWidth_. Update sees from placedWidth_ that the content was
 * resized and places it again at position_.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float ScrollView::ContentWidth() const {
  SceneObject* c = content.Get();
  auto* crt = c ? c->GetComponent<RectTransform>() : nullptr;
  if (!crt) return 0;
  return vertical ? crt->size().y * c->localScale().y : crt->size().x * c->localScale().x;
}

float ScrollView::At() const {
  const Vec2 p = content->localPosition();
  return vertical ? p.y : p.x;
}

bool ScrollView::Range(float& startX, float& endX) const {
  SceneObject* c = content.Get();
  auto* view = GetComponent<RectTransform>();
  auto* crt = c ? c->GetComponent<RectTransform>() : nullptr;
  if (!c || !view || !crt) return false;
  Rect v = view->rect();
  float cw = ContentWidth();
  if (vertical) {
    // The column's top on the view's top, then its bottom on the view's bottom.
    float below = crt->pivot().y * cw;
    startX = v.y + v.h - (cw - below);
    endX = cw > v.h ? v.y + below : startX;
    return true;
  }
  float px = crt->pivot().x * cw;
  startX = v.x + px;
  // A view from -200, 400 wide, with a 1000-wide row and pivot 0 starts at -200 and ends at -200 +
  // 400 - 1000 = -800.
  endX = cw > v.w ? v.x + v.w - cw + px : startX;
  return true;
}

float ScrollView::normalizedPosition() const {
  float s, e;
  if (!Range(s, e) || s == e) return 0;
  // Resized since it was placed: it goes back to that position at the next update.
  if (ContentWidth() != placedWidth_ && placedWidth_ >= 0) return position_;
  // With start -200 and end -800, content at -500 gives 300 / 600 = 0.5.
  return std::clamp((s - At()) / (s - e), 0.0f, 1.0f);
}

void ScrollView::Place(float x) {
  float s, e;
  if (!Range(s, e)) return;
  Vec2 p = content->localPosition();
  // A row's end lies below its start but a column's above it, and std::clamp needs its bounds in
  // order.
  const float at = std::clamp(x, std::min(s, e), std::max(s, e));
  (vertical ? p.y : p.x) = at;
  content->SetLocalPosition(p);
  // A row narrower than the view keeps the position it had, for when it grows again.
  if (s != e) position_ = (s - at) / (s - e);
  placedWidth_ = ContentWidth();
}

void ScrollView::SetNormalizedPosition(float n) {
  float s, e;
  if (!Range(s, e)) return;
  position_ = std::clamp(n, 0.0f, 1.0f);
  Place(s + (e - s) * position_);
}

void ScrollView::Update() {
  if (!content.Get()) return;
  // The first placement keeps the content where the scene put it, within range, instead of jumping
  // to position_.
  if (placedWidth_ < 0) {
    Place(At());
  } else if (ContentWidth() != placedWidth_) {
    SetNormalizedPosition(position_);
  }
}

bool ScrollView::SubtreeClip(Rect& world) const {
  auto* view = GetComponent<RectTransform>();
  if (!view) return false;
  const Rect r = view->rect();
  const Affine m = gameObject().WorldMatrix();
  const Vec2 c[4] = {m.Apply(r.min()), m.Apply({r.x + r.w, r.y}), m.Apply(r.max()),
                     m.Apply({r.x, r.y + r.h})};
  Vec2 lo = c[0], hi = c[0];
  // A turned viewport has no upright rectangle of its own, so the box around its four corners is
  // used.
  for (const Vec2& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  world = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
  dragging_ = draggable && isActiveAndEnabled();
}

void ScrollView::OnDrag(const PointerEvent& e) {
  float s, end;
  if (!dragging_ || !Range(s, end)) return;
  SceneObject* c = content.Get();
  SceneObject* parent = c->parent();
  // The local position is in the parent's units: under a parent scaled by 0.01, a world move of
  // 0.5 becomes 50.
  Vec2 d = parent ? parent->WorldMatrix().Inverse().ApplyVector(e.worldDelta) : e.worldDelta;
  Place(At() + (vertical ? d.y : d.x));
}

void ScrollView::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
}

}  // namespace engine
