// Colliders as pointer targets: a press on a piece's collider reaches the drag handlers of the
// piece's holder, in the same drawing order as the pictures, so a blocker drawn above it wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/pointer_events.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::Vec2;

// Writes down which handlers were called and in what order. It sits on the holder, not on the
// piece with the collider, so an entry shows that the event was passed up to the parent.
struct DragProbe : engine::Component,
                   engine::PointerDownHandler,
                   engine::BeginDragHandler,
                   engine::DragHandler,
                   engine::EndDragHandler {
  std::vector<std::string> calls;
  void OnPointerDown(const engine::PointerEvent&) override { calls.push_back("down"); }
  void OnBeginDrag(const engine::PointerEvent&) override { calls.push_back("begin"); }
  void OnDrag(const engine::PointerEvent&) override {
    // Folds a run of drags into one entry, so the expected list does not depend on how many moves
    // count as drags. It reads the last entry, so a down or begin must have been logged before.
    if (calls.back() != "drag") calls.push_back("drag");
  }
  void OnEndDrag(const engine::PointerEvent&) override { calls.push_back("end"); }
};

// Where the full-screen image is drawn relative to the piece. The test gets this from the order of
// creation: made before the holder it lies below, made after the piece it lies above.
enum class Blocker { None, Below, Above };

TEST(ColliderRaycast, PressOnAChildColliderReachesTheParentUnlessABlockerIsDrawnAbove) {
  struct Case {
    Blocker blocker;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> dragged = {"down", "begin", "drag", "end"};
  for (const Case& c :
       {Case{Blocker::None, dragged}, Case{Blocker::Below, dragged}, Case{Blocker::Above, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.blocker));
    ui_test::UiWorld w;
    // Colliders become pointer targets through this source; it is added to the event system beside
    // the canvas pictures.
    w.events->AddRaycastSource(&w.engine->AddSystem<engine::PhysicsSystem>().raycastSource());
    const Vec2 fullScreen{4000, 4000};
    if (c.blocker == Blocker::Below) w.AddImage("Blocker", {}, fullScreen);
    auto& holder = engine::CreateUIObject(*w.engine, "Holder", w.canvas,
                                          engine::layout::Pin({0.5f, 0.5f}, {400, 400}, {100, 0}));
    auto& probe = holder.AddComponent<DragProbe>();
    auto& piece = engine::CreateUIObject(*w.engine, "Piece", &holder,
                                         engine::layout::Pin({0.5f, 0.5f}, {120, 120}));
    piece.AddComponent<engine::CircleCollider>().SetRadius(60);  // canvas units
    if (c.blocker == Blocker::Above) w.AddImage("Blocker", {}, fullScreen);
    w.Step();

    // The pointer works in screen pixels, while the piece's position is in world units.
    const Vec2 at = w.camera->WorldToScreen(piece.position());
    w.input->PressPointer(at);
    w.Step();
    for (int i = 1; i <= 3; ++i) {
      w.input->MovePointer(at + Vec2{20.0f * i, 0});
      w.Step();
    }
    // The same point as the last move, so letting go adds no further movement.
    w.input->ReleasePointer(at + Vec2{60, 0});
    w.Step();
    // With the blocker above, the list must be empty: not even the press gets through to the
    // holder.
    EXPECT_EQ(probe.calls, c.expected);
  }
}

// Outside the collider's radius (in canvas units, through the canvas scale) nothing is hit.
TEST(ColliderRaycast, HitFollowsTheColliderShapeOnTheCanvas) {
  ui_test::UiWorld w;
  w.events->AddRaycastSource(&w.engine->AddSystem<engine::PhysicsSystem>().raycastSource());
  auto& piece = engine::CreateUIObject(*w.engine, "Piece", w.canvas,
                                       engine::layout::Pin({0.5f, 0.5f}, {120, 120}));
  piece.AddComponent<engine::CircleCollider>().SetRadius(60);
  w.Step();
  // The piece is centred with a radius of 60 canvas units, so 50 to the right is a hit and 70 a
  // miss. Px turns these offsets into screen points.
  EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({50, 0})), &piece);
  EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({70, 0})), nullptr);
  piece.GetComponent<engine::CircleCollider>()->SetEnabled(false);
  // No step runs in between: a disabled collider stops being hit straight away.
  EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({50, 0})), nullptr);
}

}  // namespace
