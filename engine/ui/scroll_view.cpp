#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool ScrollView::Range(float& startX, float& endX) const {
  SceneObject* c = content.Get();
  auto* view = GetComponent<RectTransform>();
  auto* crt = c ? c->GetComponent<RectTransform>() : nullptr;
  if (!c || !view || !crt) return false;
  Rect v = view->rect();
  float cw = crt->size().x * c->localScale().x;
  float px = crt->pivot().x * cw;
  startX = v.x + px;
  endX = cw > v.w ? v.x + v.w - cw + px : startX;
  return true;
}

float ScrollView::normalizedPosition() const {
  float s, e;
  if (!Range(s, e) || s == e) return 0;
  return std::clamp((s - content->localPosition().x) / (s - e), 0.0f, 1.0f);
}

void ScrollView::SetNormalizedPosition(float n) {
  float s, e;
  if (!Range(s, e)) return;
  Vec2 p = content->localPosition();
  p.x = s + (e - s) * std::clamp(n, 0.0f, 1.0f);
  content->SetLocalPosition(p);
}

void ScrollView::OnBeginDrag(const PointerEvent&) { dragging_ = draggable && isActiveAndEnabled(); }

void ScrollView::OnDrag(const PointerEvent& e) {
  float s, end;
  if (!dragging_ || !Range(s, end)) return;
  SceneObject* c = content.Get();
  SceneObject* parent = c->parent();
  Vec2 d = parent ? parent->WorldMatrix().Inverse().ApplyVector(e.worldDelta) : e.worldDelta;
  Vec2 p = c->localPosition();
  p.x = std::clamp(p.x + d.x, end, s);
  c->SetLocalPosition(p);
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

}  // namespace engine
