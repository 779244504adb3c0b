// Pointer events and the handler interfaces that components implement to receive them.
//
// The event system finds a handler by looking from the object under the pointer up through
// its parents, and delivers to the components of the first object that has one:
//
//   class Stick : public engine::Component, public engine::BeginDragHandler,
//                 public engine::DragHandler, public engine::EndDragHandler { ... };
//
// Sequence of one press (touch model: there is no hovering without a finger down):
//   enter (objects under the press), down, [begin drag, drag..., end drag], up, [click], exit
// Sliding off an object while pressed sends it exit (and enter to what is now under the
// finger); up, drag and end drag still go to the object that took the press; a click needs
// the release over the same object that took the press and no drag taken by another object.
//
// PointerTrigger binds any of these to functions, for scene builders.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
  Vec2 position;       // screen pixels from the bottom-left corner
  Vec2 worldPosition;  // through the main camera (depth 0)
  Vec2 delta;          // screen pixels moved since the previous event of this press
  Vec2 worldDelta;     // the same in world units
  Vec2 pressPosition;  // where the press began, screen pixels
  int pointerId = 0;
  bool dragging = false;
  Ref<SceneObject> pressed;  // the object that took the press
  Ref<SceneObject> current;  // the object under the pointer now (null: nothing)
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEvent& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEvent& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};

// Refuses hits on the graphics of its object and of the objects below it where
// AcceptsHit is false (a round button ignoring its corners, a piece ignoring its outline).
class HitFilter {
 public:
  virtual ~HitFilter() = default;
  virtual bool AcceptsHit(Vec2 screenPosition, Vec2 worldPosition) const = 0;
};

// Functions bound to pointer events of its object. An empty list does not take the event,
// so a trigger with only `down` set leaves drags to the parents.
class PointerTrigger : public Component,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler {
 public:
  using Fn = std::function<void(const PointerEvent&)>;
  std::vector<Fn> down, up, click, beginDrag, drag, endDrag;

  void OnPointerDown(const PointerEvent& e) override { Call(down, e); }
  void OnPointerUp(const PointerEvent& e) override { Call(up, e); }
  void OnPointerClick(const PointerEvent& e) override { Call(click, e); }
  void OnBeginDrag(const PointerEvent& e) override { Call(beginDrag, e); }
  void OnDrag(const PointerEvent& e) override { Call(drag, e); }
  void OnEndDrag(const PointerEvent& e) override { Call(endDrag, e); }

  // Whether this trigger takes the event of a kind (the event system asks).
  enum class Kind { Down, Up, Click, BeginDrag, Drag, EndDrag };
  bool Handles(Kind k) const;

 private:
  static void Call(const std::vector<Fn>& fns, const PointerEvent& e) {
    auto copy = fns;  // a handler may rebind the trigger
    for (auto& f : copy)
      if (f) f(e);
  }
};

}  // namespace engine
