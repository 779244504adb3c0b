// A picture of the decorations row that a child can pull down onto the candy: a drag that
// leaves the row toward the candy (down, across the row's scroll direction, by more than
// kLift canvas units) makes the piece as a tap on the picture would and keeps it under the
// finger until it lifts; there the piece stays if it is on the candy (or in the toys area),
// else it goes back where the tap would have put it. A drag along the row scrolls the row, as
// it does from anywhere on it. A drag is never a tap: the picture takes no click from it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class ScrollView;
}

namespace game {

class DecorationsMenuScript;

class RowPickUp : public engine::Component,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler {
 public:
  // Canvas units the finger must go down from the row before the piece is made.
  static constexpr float kLift = 40;

  engine::Ref<DecorationsMenuScript> menu;

  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

 private:
  enum class Mode { None, Undecided, Scrolling, Lifting, Holding };
  // The finger's way from where it pressed, in the row's units (canvas units).
  engine::Vec2 Travel(const engine::PointerEvent& e) const;
  engine::ScrollView* View() const;
  void Lift();
  void Follow(engine::Vec2 world);
  // Whether a world point lies inside the edge that keeps pieces in place now.
  bool OnItsPlace(engine::Vec2 world) const;

  Mode mode_ = Mode::None;
  engine::Ref<engine::SceneObject> piece_;
  engine::Vec2 tapSpot_{};
};

}  // namespace game
