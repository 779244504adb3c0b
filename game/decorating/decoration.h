// A decoration piece on the candy or among the toys. Only the piece linked to the transform
// tool can be dragged: while dragged it is a solid dynamic body pushed toward the finger by its
// velocity, so the outline of the candy (or of the toys area) stops it and it slides along that
// edge; released, it is a motionless trigger again, so resting pieces never push each other.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/pointer_events.h"

namespace game {

class DecorationTransform;

class Decoration : public engine::Component,
                   public engine::BeginDragHandler,
                   public engine::DragHandler,
                   public engine::EndDragHandler {
 public:
  // No piece rests or is driven above this height (world units).
  static constexpr float kCeiling = 2.2f;
  // The box a toy's target point stays in (world units).
  static constexpr float kToysMinX = -1.6f, kToysMaxX = 1.6f;
  static constexpr float kToysMinY = -1.1f, kToysMaxY = 2.2f;
  // The driving velocity never exceeds this (world units per second).
  static constexpr float kMaxSpeed = 10;

  // Pointer world point minus the piece's position at the start of the drag (z is 0).
  engine::Vec2 dragOffset{};
  // A drag can only begin while it is true; nothing in the game sets it false. One value for
  // all pieces, kept by the running engine.
  static bool& bEnableDrag() { return engine::Engine::Current().Local<DragSwitch>().on; }
  // Set by the tool while this piece is the active piece and linked to it.
  engine::Ref<DecorationTransform> decorationTransform;
  // The world point the piece is driven toward (z is 0).
  engine::Vec2 destintaion{};
  // World units per second of velocity per world unit of distance to `destintaion`.
  float sens = 10;
  engine::Ref<engine::Rigidbody> rigdbody;
  engine::Ref<engine::Collider> collider;
  // A drag is driving the piece.
  bool bMove = false;

  // The decoration group the piece was picked from (1 to 3 on the candy, 6 for toys) and its
  // picture's name, for the trace and the robot.
  int group = 0;
  std::string pictureName;

  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool InToysHolder() const;
  void HoldBelowCeiling();
  void MoveToolHere();
  struct DragSwitch {
    bool on = true;
  };
};

}  // namespace game
