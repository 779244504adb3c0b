// Rect layout: where a UI piece sits inside its parent's rectangle, in canvas units.
//
// Anchors (anchorMin, anchorMax, 0..1 of the parent's rectangle) say which part of the parent
// the piece follows: equal anchors pin the piece to one point (a corner, an edge's middle, the
// centre); different ones stretch it with the parent. The pivot (0..1 of the piece) is the
// point that stands at anchoredPosition from the anchor point, and the point the piece turns
// and scales about. sizeDelta is the size beyond what the anchors span (the size itself for
// pinned pieces). offsetMin and offsetMax are the corners' distances from their anchors.
//
// Clips move UI pieces by AnimationClip::AnchoredPosition and SizeDelta; a clip on the local
// position would put an edge-anchored piece elsewhere on another aspect ratio.
//
// The object's local position stays the truth: code may move a UI piece by its position, and
// when the parent's rectangle changes (another aspect ratio) the piece keeps its anchored
// position. A bar anchored to the top edge stays on the top edge from 9:21 to 3:4.
//
//   auto& bar = engine::CreateUIObject(engine, "TopBar", &canvas, {
//       .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 200}});
#pragma once

#include <string>

#include "engine/anim/animated_properties.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/graphic.h"

namespace engine {

struct RectDef {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
};

class RectTransform : public Component, public AnimatedProperties {
 public:
  RectTransform() = default;
  explicit RectTransform(const RectDef& def);

  Vec2 anchorMin() const { return def_.anchorMin; }
  Vec2 anchorMax() const { return def_.anchorMax; }
  Vec2 pivot() const { return def_.pivot; }
  Vec2 sizeDelta() const { return def_.sizeDelta; }
  // These keep the anchored position (the piece moves with its new anchor point).
  void SetAnchorMin(Vec2 a);
  void SetAnchorMax(Vec2 a);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s) { SetDef(def_.anchorMin, def_.anchorMax, def_.pivot, s); }

  // Pivot position relative to the anchor point, in the parent's units.
  Vec2 anchoredPosition();
  void SetAnchoredPosition(Vec2 p);
  Vec2 offsetMin();
  Vec2 offsetMax();
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // The piece's size in its own units (the layout size). SetSize changes sizeDelta so that
  // size() becomes `s` with the parent's size as it is now.
  Vec2 size() const;
  void SetSize(Vec2 s);
  // Its rectangle in its own local space (the pivot at the origin).
  Rect rect() const { return Rect::AroundPivot(size(), def_.pivot); }

  // Brings the local position up to date with the parent's rectangle. The renderer and the
  // event system call it top-down every time they walk the scene; getters call it too.
  void Sync();

  void OnCopied(const CopyMap&) override {}

  // Clips animate the anchored position and sizeDelta (AnimationClip::AnchoredPosition and
  // SizeDelta), so a slide ends at the same place against its anchors on every screen.
  bool Animates(ClipProperty p) const override {
    return p == ClipProperty::AnchoredPosition || p == ClipProperty::SizeDelta;
  }
  void SetAnimated(ClipProperty p, const AnimatedValue& v) override;

 protected:
  void Awake() override { Sync(); }

 private:
  Vec2 AnchorReference() const;
  Vec2 ParentSize() const;
  void Rebase();
  // Every change of the layout values goes through here, so cached sizes below stay true.
  void SetDef(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta);
  // Brings the cached size and anchor reference up to date with the parent's rectangle.
  void Measure() const;

  RectDef def_;
  // Size and anchor reference as last measured; they hold while the layout stamp does, which
  // moves with any change of layout values, parents or components anywhere.
  mutable Vec2 size_{};
  mutable Vec2 reference_{};
  mutable tree_stamps::Stamp measured_;
  Vec2 anchorRef_{};
  Handle syncedParent_{};
  bool synced_ = false;
};

// A new object with a rect layout (a UI piece). Place it under a canvas or another UI piece.
SceneObject& CreateUIObject(Engine& engine, std::string name, SceneObject* parent,
                            const RectDef& def = {});

// The rectangles for common placements.
namespace layout {
// Fills the parent, inset by `inset` canvas units on every side.
inline RectDef Stretch(float inset = 0) {
  return {.anchorMin = {0, 0},
          .anchorMax = {1, 1},
          .pivot = {0.5f, 0.5f},
          .anchoredPosition = {0, 0},
          .sizeDelta = {-2 * inset, -2 * inset}};
}
// Pinned to a point of the parent (anchor 0..1), with its pivot at the same point.
inline RectDef Pin(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0}) {
  return {.anchorMin = anchor,
          .anchorMax = anchor,
          .pivot = anchor,
          .anchoredPosition = offset,
          .sizeDelta = size};
}
}  // namespace layout

}  // namespace engine
