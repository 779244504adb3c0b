// Calls that hand a small struct over by value as their last step, as the scene code does with
// names (string_view) and points (Vec2) everywhere. The page's compiler, asked for tail calls,
// once made such calls jumps that left the struct's copy in the caller's frame just given up,
// where the callee's own frame wrote over it: a capture then took every child of a holder for a
// decoration piece. Kept out of line here, as a build for size keeps them.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/math.h"

namespace by_value_calls {
constexpr std::string_view kName = "_prefabDecoration";
constexpr engine::Vec2 kPoint{120, -300};

// Each fills a frame of its own before it reads what it was handed.
[[gnu::noinline]] size_t LengthAfterWork(std::string_view name) {
  volatile char scratch[64];
  for (size_t i = 0; i < sizeof scratch; ++i) scratch[i] = char(0xA5);
  return name.data() == kName.data() ? name.size() : 0;
}
[[gnu::noinline]] float SumAfterWork(engine::Vec2 p) {
  volatile char scratch[64];
  for (size_t i = 0; i < sizeof scratch; ++i) scratch[i] = char(0xA5);
  return p.x + p.y;
}
// The struct is copied from a constant in the caller's frame, as a call with a named prefix is.
[[gnu::noinline]] size_t LengthOfTheName() {
  return LengthAfterWork(kName);
}
[[gnu::noinline]] float SumOfThePoint() {
  return SumAfterWork(kPoint);
}
}  // namespace by_value_calls

namespace {
TEST(ByValueCalls, AStructHandedOnInALastCallArrivesWhole) {
  EXPECT_EQ(by_value_calls::LengthOfTheName(), 17u);
  EXPECT_EQ(by_value_calls::SumOfThePoint(), -180.0f);
}
}  // namespace
