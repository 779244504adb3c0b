#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::Color;
using engine::Vec2;
using ui_test::UiWorld;

constexpr float kViewWidth = 600;  // centred on the canvas: -300 .. 300
constexpr float kPitch = 150;      // a button every 150 units, 140 wide

// A centred view with a row of red buttons, as the decorating menu makes them.
struct Row {
  Row(UiWorld& w, int buttons) {
    auto& viewObj = engine::CreateUIObject(*w.engine, "View", w.canvas,
                                           engine::layout::Pin({0.5f, 0.5f}, {kViewWidth, 200}));
    viewObj.AddComponent<engine::Image>().SetColor(Color::Hex(0xffffff, 0.1f));  // takes the finger
    view = &viewObj.AddComponent<engine::ScrollView>();
    row = &engine::CreateUIObject(*w.engine, "Row", &viewObj,
                                  engine::layout::Pin({0, 0.5f}, {0, 160}));
    view->content = row;
    for (int i = 0; i < buttons; ++i) {
      auto& b =
          engine::CreateUIObject(*w.engine, "Button" + std::to_string(i), row,
                                 engine::layout::Pin({0, 0.5f}, {140, 140}, {5 + kPitch * i, 0}));
      b.AddComponent<engine::Image>().SetColor(Color::Hex(0xff0000));
      b.AddComponent<engine::Button>().AddListener([this] { ++clicks; });
    }
    Resize(buttons);
  }
  void Resize(int buttons) {
    row->GetComponent<engine::RectTransform>()->SetSizeDelta({kPitch * buttons, 160});
  }
  // Where button i's centre is now, from the canvas centre (the row's origin is its left end).
  float ButtonX(int i) const { return row->localPosition().x + kPitch * i + 75; }

  engine::ScrollView* view = nullptr;
  engine::SceneObject* row = nullptr;
  int clicks = 0;
};

void Drag(UiWorld& w, Vec2 from, float dx, int steps = 6) {
  w.input->PressPointer(w.Px(from));
  w.Step();
  for (int i = 1; i <= steps; ++i) {
    w.input->MovePointer(w.Px({from.x + dx * i / steps, from.y}));
    w.Step();
  }
  w.input->ReleasePointer(w.Px({from.x + dx, from.y}));
  w.Step();
}

struct DragCase {
  const char* name;
  float startAt;  // normalized position before the drag
  float dx;       // finger movement in canvas units
  float expect;   // normalized position after
  bool onButton;  // pressed on a button in the view, not between buttons
};

class ScrollDrag : public ::testing::TestWithParam<DragCase> {};

// Twenty buttons: 3000 wide in a 600 view, so 2400 units of travel.
TEST_P(ScrollDrag, TheRowFollowsTheFingerUpToItsEnds) {
  UiWorld w;
  Row r(w, 20);
  r.view->SetNormalizedPosition(GetParam().startAt);
  w.Step();
  float from = 0;  // between two buttons at every position below
  if (GetParam().onButton)
    for (int i = 0; i < 20; ++i)
      if (std::abs(r.ButtonX(i)) < 200) from = r.ButtonX(i);
  Drag(w, {from, 0}, GetParam().dx);
  EXPECT_NEAR(r.view->normalizedPosition(), GetParam().expect, 1e-4f);
  EXPECT_EQ(r.clicks, 0) << "a drag is not a tap";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollDrag,
                         ::testing::Values(DragCase{"Left", 0, -300, 0.125f, false},
                                           DragCase{"RightFromMiddle", 0.5f, 600, 0.25f, false},
                                           DragCase{"ClampedAtTheStart", 0.125f, 900, 0, false},
                                           DragCase{"ClampedAtTheEnd", 0.875f, -900, 1, false},
                                           DragCase{"PressOnAButtonThenDrag", 0, -300, 0.125f,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollView, ATapOnAButtonClicksIt) {
  UiWorld w;
  Row r(w, 20);
  w.Step();
  const Vec2 at{r.ButtonX(1), 0};
  w.input->PressPointer(w.Px(at));
  w.Step();
  w.input->ReleasePointer(w.Px(at));
  w.Step();
  EXPECT_EQ(r.clicks, 1);
  EXPECT_EQ(r.view->normalizedPosition(), 0);
}

TEST(ScrollView, AButtonOutsideTheViewTakesNoTap) {
  UiWorld w;
  Row r(w, 20);
  w.Step();
  const Vec2 at{r.ButtonX(4), 0};  // 375: right of the view
  ASSERT_GT(at.x, kViewWidth / 2);
  w.input->PressPointer(w.Px(at));
  w.Step();
  w.input->ReleasePointer(w.Px(at));
  w.Step();
  EXPECT_EQ(r.clicks, 0);
}

struct ResizeCase {
  const char* name;
  int before;
  float startAt;
  int after;
  float expect;
};

class ScrollResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ScrollResize, TheRowKeepsItsPlaceAndStaysInView) {
  UiWorld w;
  Row r(w, GetParam().before);
  w.Step();
  r.view->SetNormalizedPosition(GetParam().startAt);
  w.Step();
  r.Resize(GetParam().after);
  EXPECT_NEAR(r.view->normalizedPosition(), GetParam().expect, 1e-4f) << "read before the update";
  w.Step();
  EXPECT_NEAR(r.view->normalizedPosition(), GetParam().expect, 1e-4f);
  // The row covers the view, or starts at its left edge when it is the narrower.
  const float left = r.row->localPosition().x;
  const float right = left + kPitch * GetParam().after;
  if (kPitch * GetParam().after > kViewWidth) {
    EXPECT_LE(left, -kViewWidth / 2 + 1e-3f);
    EXPECT_GE(right, kViewWidth / 2 - 1e-3f);
  } else {
    EXPECT_NEAR(left, -kViewWidth / 2, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollResize,
                         ::testing::Values(ResizeCase{"ShrinksAtTheEnd", 20, 1, 10, 1},
                                           ResizeCase{"ShrinksHalfway", 20, 0.5f, 8, 0.5f},
                                           ResizeCase{"ShrinksBelowTheView", 20, 1, 3, 0},
                                           ResizeCase{"Grows", 8, 1, 20, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wide tablet: the row of twenty is far wider than the screen's middle, and only the
// view's part of it may show.
TEST(ScrollView, ButtonsOutsideTheViewAreNotDrawn) {
  UiWorld w(1440, 1920, true);
  ASSERT_TRUE(w.render->ok());
  Row r(w, 20);
  r.view->SetNormalizedPosition(0.25f);
  w.Step();
  auto shot = w.render->CaptureScreen(*w.engine);
  ASSERT_TRUE(shot);
  auto red = [&](Vec2 canvas) {
    const Vec2 px = w.Px(canvas);
    const engine::Color32 c = shot->GetPixel32(int(px.x), int(px.y));
    return c.r > 200 && c.g < 60 && c.b < 60;
  };
  int inside = -1, outsideLeft = -1, outsideRight = -1;
  for (int i = 0; i < 20; ++i) {
    const float x = r.ButtonX(i);
    if (x > -250 && x < 250 && inside < 0) inside = i;
    if (x < -400 && x > -700) outsideLeft = i;
    if (x > 400 && x < 700 && outsideRight < 0) outsideRight = i;
  }
  ASSERT_GE(inside, 0);
  ASSERT_GE(outsideLeft, 0);
  ASSERT_GE(outsideRight, 0);
  EXPECT_TRUE(red({r.ButtonX(inside), 0})) << "a button in the view shows";
  EXPECT_FALSE(red({r.ButtonX(outsideLeft), 0})) << "button " << outsideLeft << " left of the view";
  EXPECT_FALSE(red({r.ButtonX(outsideRight), 0})) << "button " << outsideRight << " right of it";
  // The buttons cut by the view's edges show up to the edges and not past them.
  EXPECT_TRUE(red({kViewWidth / 2 - 10, 0}));
  EXPECT_FALSE(red({kViewWidth / 2 + 10, 0}));
  EXPECT_TRUE(red({-kViewWidth / 2 + 10, 0}));
  EXPECT_FALSE(red({-kViewWidth / 2 - 10, 0}));
}

}  // namespace

namespace {
// A column of ten buttons hanging from the top of a 600-tall view: 1500 tall, 900 of travel.
struct Column {
  static constexpr float kViewHeight = 600;
  explicit Column(UiWorld& w) {
    auto& viewObj = engine::CreateUIObject(*w.engine, "View", w.canvas,
                                           engine::layout::Pin({0.5f, 0.5f}, {200, kViewHeight}));
    viewObj.AddComponent<engine::Image>().SetColor(Color::Hex(0xffffff, 0.1f));
    view = &viewObj.AddComponent<engine::ScrollView>();
    view->vertical = true;
    column = &engine::CreateUIObject(*w.engine, "Column", &viewObj,
                                     engine::layout::Pin({0.5f, 1}, {160, kPitch * 10}));
    view->content = column;
  }
  // The column's top edge, from the view's middle.
  float Top() const { return column->localPosition().y; }
  engine::ScrollView* view = nullptr;
  engine::SceneObject* column = nullptr;
};

struct VerticalCase {
  const char* name;
  float startAt;
  float dy;  // finger movement, up is positive
  float expect;
};
class ScrollVertical : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(ScrollVertical, TheColumnFollowsTheFingerUpAndDownToItsEnds) {
  UiWorld w;
  Column c(w);
  w.Step();
  EXPECT_NEAR(c.Top(), Column::kViewHeight / 2, 1e-3f) << "it starts with its top in view";
  c.view->SetNormalizedPosition(GetParam().startAt);
  w.Step();
  const float dy = GetParam().dy;
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  for (int i = 1; i <= 6; ++i) {
    w.input->MovePointer(w.Px({0, dy * i / 6}));
    w.Step();
  }
  w.input->ReleasePointer(w.Px({0, dy}));
  w.Step();
  EXPECT_NEAR(c.view->normalizedPosition(), GetParam().expect, 1e-4f);
  // The top goes up by the travel covered: 900 units from the top to the bottom end.
  EXPECT_NEAR(c.Top(), Column::kViewHeight / 2 + 900 * GetParam().expect, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollVertical,
                         ::testing::Values(VerticalCase{"Up", 0, 300, 1.0f / 3},
                                           VerticalCase{"DownFromMiddle", 0.5f, -180, 0.3f},
                                           VerticalCase{"ClampedAtTheTop", 0.2f, -900, 0},
                                           VerticalCase{"ClampedAtTheBottom", 0.8f, 900, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
