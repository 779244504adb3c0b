/*
 * Checks how pointer and back-key events turn into per-frame state. Events given to the input
 * become visible when Step runs, and the tests read the state after a step. A press and release
 * that come together, or two back presses, are spread over successive frames, while moves collapse
 * into the last position.
 */
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {
using engine::Vec2;
using testing_support::Harness;

TEST(Input, PressAndReleaseInOneFrameAreBothSeen) {
  auto h = Harness::Bare();
  auto& in = h->input();
  in.PressPointer({10, 20});
  in.ReleasePointer({12, 22});
  h->Step();
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_FALSE(in.pointerReleased());
  EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
  h->Step();
  EXPECT_FALSE(in.pointerPressed());
  EXPECT_TRUE(in.pointerReleased());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), Vec2(12, 22));
  h->Step();
  EXPECT_FALSE(in.pointerReleased());
}

TEST(Input, MovesFollowThePrimaryPointer) {
  auto h = Harness::Bare();
  auto& in = h->input();
  in.PressPointer({0, 0});
  h->Step();
  in.MovePointer({5, 5});
  in.MovePointer({7, 9});
  h->Step();
  EXPECT_EQ(in.pointerPosition(), Vec2(7, 9));
  // Two moves in one step still give a single touch, in phase Moved.
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, engine::Input::Phase::Moved);
}

TEST(Input, MultiTouchOffTracksOnlyTheFirstFinger) {
  for (bool multi : {false, true}) {
    auto h = Harness::Bare();
    auto& in = h->input();
    in.SetMultiTouch(multi);
    in.PressPointer({1, 1}, 1);
    h->Step();
    in.PressPointer({2, 2}, 2);
    h->Step();
    // Without multi-touch the second finger leaves no touch at all, and its release below must not
    // end the first finger's hold.
    EXPECT_EQ(in.touches().size(), multi ? 2u : 1u);
    EXPECT_FALSE(in.pointerPressed()) << "the second finger never becomes the primary pointer";
    in.ReleasePointer({2, 2}, 2);
    h->Step();
    EXPECT_TRUE(in.pointerHeld()) << "the first finger is still down";
  }
}

TEST(Input, BackKeyOncePerFrame) {
  auto h = Harness::Bare();
  auto& in = h->input();
  in.PressBack();
  in.PressBack();
  h->Step();
  EXPECT_TRUE(in.backPressed());
  h->Step();
  EXPECT_TRUE(in.backPressed()) << "the second press is kept for the next frame";
  h->Step();
  EXPECT_FALSE(in.backPressed());
}

}  // namespace
