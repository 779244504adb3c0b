/*
 * Works out a UI piece's size and anchor point from its parent's rectangle and keeps the object's
 * local position in step with them. Measure caches both until the layout stamp moves, and SetDef
 * moves that stamp when a layout value changes. Sync compares the measured anchor point with
 * anchorRef_, the one the position was last set against, and shifts the object by the difference.
 * After the first Sync the anchored position is not stored: it is read back as local position
 * minus anchorRef_.
 */
#include "engine/ui/rect_transform.h"

#include <cstring>

#include "engine/core/scene_object.h"

namespace engine {

RectTransform::RectTransform(const RectDef& def) : def_(def) {}

void RectTransform::Measure() const {
  if (measured_.Holds(tree_stamps::kLayout)) return;
  SceneObject* p = gameObject().parent();
  RectTransform* rt = p ? p->GetComponent<RectTransform>() : nullptr;
  // Without a parent rect layout these stay zero, so the size is sizeDelta alone and the anchor
  // point is the parent's origin.
  Vec2 ps{};
  Rect pr{};
  if (rt) {
    ps = rt->size();
    pr = Rect::AroundPivot(ps, rt->def_.pivot);
  }
  // A parent 1000 wide, anchors 0 to 1 and sizeDelta -40 give 1000 * 1 - 40 = 960.
  size_ = {ps.x * (def_.anchorMax.x - def_.anchorMin.x) + def_.sizeDelta.x,
           ps.y * (def_.anchorMax.y - def_.anchorMin.y) + def_.sizeDelta.y};
  Vec2 lo{pr.x + def_.anchorMin.x * pr.w, pr.y + def_.anchorMin.y * pr.h};
  Vec2 hi{pr.x + def_.anchorMax.x * pr.w, pr.y + def_.anchorMax.y * pr.h};
  // With stretched anchors the pivot picks the point between them: lo -500, hi 500 and pivot 0.25
  // give -250.
  reference_ = {lo.x + (hi.x - lo.x) * def_.pivot.x, lo.y + (hi.y - lo.y) * def_.pivot.y};
  measured_.Take(tree_stamps::kLayout);
}

void RectTransform::SetDef(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta) {
  // Bit for bit, so that even a zero's sign reaches what is measured next.
  const Vec2 next[4] = {anchorMin, anchorMax, pivot, sizeDelta};
  const Vec2 now[4] = {def_.anchorMin, def_.anchorMax, def_.pivot, def_.sizeDelta};
  // Moving the stamp makes every cached measurement stale, so setting the same values again must
  // not do it.
  if (std::memcmp(next, now, sizeof next) == 0) return;
  def_.anchorMin = anchorMin;
  def_.anchorMax = anchorMax;
  def_.pivot = pivot;
  def_.sizeDelta = sizeDelta;
  tree_stamps::Move(tree_stamps::kLayout);
}

Vec2 RectTransform::ParentSize() const {
  SceneObject* p = gameObject().parent();
  RectTransform* rt = p ? p->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->size() : Vec2{};
}

Vec2 RectTransform::size() const {
  Measure();
  return size_;
}

void RectTransform::SetSize(Vec2 s) {
  // Solves Measure's size formula for sizeDelta: size 300 in a parent of 1000 with anchors 0 to
  // 0.5 needs 300 - 500 = -200.
  Vec2 ps = ParentSize();
  SetDef(def_.anchorMin, def_.anchorMax, def_.pivot,
         {s.x - ps.x * (def_.anchorMax.x - def_.anchorMin.x),
          s.y - ps.y * (def_.anchorMax.y - def_.anchorMin.y)});
}

Vec2 RectTransform::AnchorReference() const {
  Measure();
  return reference_;
}

void RectTransform::Sync() {
  SceneObject& o = gameObject();
  Handle parent = o.parent() ? o.parent()->GetHandle() : Handle{};
  // The only place where def_.anchoredPosition is used; later calls start from the object's local
  // position.
  if (!synced_) {
    anchorRef_ = AnchorReference();
    o.SetLocalPosition(anchorRef_ + def_.anchoredPosition);
    syncedParent_ = parent;
    synced_ = true;
    return;
  }
  if (parent != syncedParent_) {
    // Re-parented (keeping its place): the anchored position is measured afresh from here.
    anchorRef_ = AnchorReference();
    syncedParent_ = parent;
    return;
  }
  Vec2 ref = AnchorReference();
  if (ref != anchorRef_) {
    // Adding the difference, not setting a stored place, keeps any move made directly through the
    // local position.
    o.SetLocalPosition(o.localPosition() + (ref - anchorRef_));
    anchorRef_ = ref;
  }
}

Vec2 RectTransform::anchoredPosition() {
  Sync();
  return gameObject().localPosition() - anchorRef_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Sync();
  gameObject().SetLocalPosition(anchorRef_ + p);
}

void RectTransform::Rebase() {
  anchorRef_ = AnchorReference();
}

void RectTransform::SetAnchorMin(Vec2 a) {
  SetAnchors(a, def_.anchorMax);
}
void RectTransform::SetAnchorMax(Vec2 a) {
  SetAnchors(def_.anchorMin, a);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Must be read before SetDef, while anchorRef_ still belongs to the old anchors.
  Vec2 ap = anchoredPosition();
  SetDef(min, max, def_.pivot, def_.sizeDelta);
  Rebase();
  gameObject().SetLocalPosition(anchorRef_ + ap);
}

void RectTransform::SetPivot(Vec2 p) {
  Vec2 ap = anchoredPosition();
  SetDef(def_.anchorMin, def_.anchorMax, p, def_.sizeDelta);
  Rebase();
  gameObject().SetLocalPosition(anchorRef_ + ap);
}

// The lower corner lies sizeDelta * pivot before the pivot: anchored at 10 with sizeDelta 100 and
// pivot 0.5, it is -40.
Vec2 RectTransform::offsetMin() {
  Vec2 ap = anchoredPosition();
  return {ap.x - def_.sizeDelta.x * def_.pivot.x, ap.y - def_.sizeDelta.y * def_.pivot.y};
}

Vec2 RectTransform::offsetMax() {
  Vec2 ap = anchoredPosition();
  return {ap.x + def_.sizeDelta.x * (1 - def_.pivot.x),
          ap.y + def_.sizeDelta.y * (1 - def_.pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // The opposite corner is read first because the new sizeDelta would move it. The position is
  // then worked out from the new sizeDelta, which holds that corner still.
  Vec2 hi = offsetMax();
  SetSizeDelta(hi - v);
  SetAnchoredPosition(
      {v.x + def_.sizeDelta.x * def_.pivot.x, v.y + def_.sizeDelta.y * def_.pivot.y});
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 lo = offsetMin();
  SetSizeDelta(v - lo);
  SetAnchoredPosition(
      {lo.x + def_.sizeDelta.x * def_.pivot.x, lo.y + def_.sizeDelta.y * def_.pivot.y});
}

void RectTransform::SetAnimated(ClipProperty p, const AnimatedValue& v) {
  if (p == ClipProperty::AnchoredPosition)
    SetAnchoredPosition({v[0], v[1]});
  else if (p == ClipProperty::SizeDelta)
    SetSizeDelta({v[0], v[1]});
}

SceneObject& CreateUIObject(Engine& engine, std::string name, SceneObject* parent,
                            const RectDef& def) {
  SceneObject& o = engine.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>(def).Sync();
  return o;
}

}  // namespace engine
