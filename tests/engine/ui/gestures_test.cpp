// The harness's gestures as a scene sees them: a drag arrives as down, begin, moves and end
// along the straight line; a hold keeps the finger down for its time; a world point is
// pressed where the camera shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/pointer_events.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/support/harness.h"

namespace {
using engine::Vec2;

// A bare harness with only what a gesture needs: the event system, a main camera, and a canvas
// with one 200-unit piece. The piece's trigger callbacks write down what happened, where and when.
struct Board {
  Board() : h(testing_support::Harness::Bare()) {
    h->engine().AddSystem<engine::EventSystem>();
    auto& cam = h->engine().CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>().isMain = true;
    canvas = &engine::CreateCanvas(h->engine(), "Canvas");
    auto& o = engine::CreateUIObject(h->engine(), "Piece", canvas,
                                     engine::layout::Pin({0.5f, 0.5f}, {200, 200}, {0, -300}));
    o.AddComponent<engine::Image>();
    auto& t = o.AddComponent<engine::PointerTrigger>();
    // The callbacks keep a pointer to this Board, so it must stay where it was built and must not
    // be moved.
    auto note = [this](const char* what) {
      return [this, what](const engine::PointerEvent& e) {
        log.push_back(what);
        at.push_back(e.position);
        times.push_back(h->engine().time());
      };
    };
    t.down = {note("down")};
    t.beginDrag = {note("begin")};
    t.drag = {note("drag")};
    t.endDrag = {note("end")};
    t.up = {note("up")};
    t.click = {note("click")};
    piece = &o;
    // Runs one frame so that the piece is laid out before a test asks for its screen point.
    h->Step();
  }
  std::unique_ptr<testing_support::Harness> h;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* piece = nullptr;
  std::vector<std::string> log;
  // Entries of at and times match those of log by index as long as none of the three is cleared
  // alone.
  std::vector<Vec2> at;
  std::vector<double> times;
};

TEST(HarnessGestures, DragMovesAlongTheLineFrameByFrame) {
  Board b;
  const Vec2 from = b.h->ScreenPointOf(*b.piece);
  const Vec2 to = from + Vec2{0, 400};
  b.h->Drag(from, to, 4);
  EXPECT_EQ(b.log, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "drag", "up",
                                             "end"}));
  // Four moves over 400 pixels make 100 each. The first one yields both begin and drag, so 100
  // appears twice; the last drag, up and end all report 400.
  const std::vector<float> ys = {0, 100, 100, 200, 300, 400, 400, 400};
  ASSERT_EQ(b.at.size(), ys.size());
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(b.at[i].y - from.y, ys[i], 0.01f) << i;

  // Only log is emptied, so from here its indexes no longer match those of at.
  b.log.clear();
  b.h->Drag(b.h->ScreenPointOf(*b.piece), to, 3, /*release=*/false);
  EXPECT_EQ(b.log.back(), "drag") << "the finger stays down";
  EXPECT_TRUE(b.h->engine().GetSystem<engine::EventSystem>()->pointerDown());
  b.h->Release(to);
  b.h->Step();
  EXPECT_EQ(b.log.back(), "end");
}

TEST(HarnessGestures, HoldKeepsTheFingerDownForItsTime) {
  Board b;
  b.h->Hold(b.h->ScreenPointOf(*b.piece), 0.5);
  // No begin or drag may appear, as the finger stays still. Stopping on a mismatch also protects
  // the reads of times below.
  ASSERT_EQ(b.log, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_NEAR(b.times[1] - b.times[0], 0.5, 1e-6);
}

TEST(HarnessGestures, PressAtAWorldPointHitsWhatIsShownThere) {
  Board b;
  const Vec2 world = b.piece->position();
  // These offsets are in world units, not pixels: 0.1 is still on the piece, while the 3 used
  // further down is clear of it.
  b.h->PressWorld(world + Vec2{0.1f, 0});
  b.h->Step();
  b.h->ReleaseWorld(world + Vec2{0.1f, 0});
  b.h->Step();
  EXPECT_EQ(b.log, (std::vector<std::string>{"down", "up", "click"}));
  b.log.clear();
  b.h->PressWorld(world + Vec2{0, 3});  // well above the piece
  b.h->Step();
  EXPECT_TRUE(b.log.empty());
}

}  // namespace
