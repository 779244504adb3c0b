// Scroll view: a row of content wider than its own rectangle (or, `vertical`, a column taller
// than it), moved by a finger.
//
// The view's object is the viewport (its rectangle is the visible part); `content` is a
// UI piece below it whose width is the row's width (pivot and anchors on the left are
// expected, as layout::Pin({0, 0.5f}, ...) gives; a column hangs from the top,
// layout::Pin({0.5f, 1}, ...)). normalizedPosition 0 shows the row's start (a column's top),
// 1 its end; a row narrower than the view stays at its start. Dragging moves the row with the
// finger, clamped to its ends. When the row's width changes it is placed again at the same
// normalized position, so a shrinking row never sits out of view.
//
// What the content draws outside the viewport is clipped away and takes no taps.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public SubtreeClipper {
 public:
  Ref<SceneObject> content;
  bool draggable = true;
  bool vertical = false;  // scrolls up and down instead of sideways

  float normalizedPosition() const;
  void SetNormalizedPosition(float n);

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  bool SubtreeClip(Rect& world) const override;

 protected:
  void Update() override;

 private:
  // Content x (a column's y) for the row's start and for its end.
  bool Range(float& startX, float& endX) const;
  // The row's width (a column's height).
  float ContentWidth() const;
  // The content's place along the scrolling axis.
  float At() const;
  // Moves the content to x (clamped) and remembers where that is along the row.
  void Place(float x);
  bool dragging_ = false;
  float position_ = 0;      // the normalized position last placed
  float placedWidth_ = -1;  // the row's width then (-1: not placed yet)
};

}  // namespace engine
