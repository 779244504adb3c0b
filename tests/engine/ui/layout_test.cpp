/*
 * Checks that anchored UI rectangles land where their anchors, pivots and offsets say, across
 * screen shapes and after a resize. Each test builds its own headless UiWorld, creates objects
 * under its canvas, usually steps frames, then compares canvas-unit layout with screen pixels or
 * world units. The expected numbers rest on a canvas 1920 units tall at any resolution, so height
 * sets the scale and width only changes how many units fit across.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/group.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::Vec2;
using ui_test::UiWorld;

struct Aspect {
  // Becomes the test's name suffix, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  int width, height;
};

class LayoutAtAspect : public ::testing::TestWithParam<Aspect> {};

// Where a canvas-space point lands on screen, through the object's world matrix and camera.
Vec2 ScreenOf(UiWorld& w, const engine::SceneObject& o, Vec2 local) {
  return w.camera->WorldToScreen(o.TransformPoint(local));
}

TEST_P(LayoutAtAspect, BarsHugTheirEdgesAndContentStaysCentred) {
  const Aspect a = GetParam();
  UiWorld w(a.width, a.height);
  auto& top = engine::CreateUIObject(
      *w.engine, "TopBar", w.canvas,
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 200}});
  auto& corner = engine::CreateUIObject(*w.engine, "Home", w.canvas,
                                        engine::layout::Pin({1, 0}, {150, 150}, {-20, 20}));
  auto& middle = engine::CreateUIObject(*w.engine, "Play", w.canvas,
                                        engine::layout::Pin({0.5f, 0.5f}, {400, 400}));
  w.Step();

  // 1.3125 for the 1080x2520 screen, whose width is then about 823 units; 1 for the two screens
  // 1920 high.
  const float px = a.height / 1920.0f;  // screen pixels per canvas unit
  auto* topRt = top.GetComponent<engine::RectTransform>();
  EXPECT_NEAR(topRt->size().x, a.width / px, 0.5f) << "a stretched bar spans the width";
  // The rect is relative to the pivot, here the middle of the top edge, so min() is the
  // bottom-left corner and adding the height gives the top-left. Screen y grows upwards, hence the
  // top is at a.height.
  Vec2 topLeft = ScreenOf(w, top, topRt->rect().min() + Vec2{0, topRt->rect().h});
  EXPECT_NEAR(topLeft.x, 0, 0.5f);
  EXPECT_NEAR(topLeft.y, a.height, 0.5f);

  auto* cornerRt = corner.GetComponent<engine::RectTransform>();
  Vec2 br = ScreenOf(w, corner, {cornerRt->rect().x + cornerRt->rect().w, cornerRt->rect().y});
  EXPECT_NEAR(br.x, a.width - 20 * px, 0.5f);
  EXPECT_NEAR(br.y, 20 * px, 0.5f);

  Vec2 c = ScreenOf(w, middle, {0, 0});
  EXPECT_NEAR(c.x, a.width / 2.0f, 0.5f);
  EXPECT_NEAR(c.y, a.height / 2.0f, 0.5f);
  // 200 units is half the piece's width: 262.5 pixels on the tallest screen, 200 on the others.
  EXPECT_NEAR(ScreenOf(w, middle, {200, 0}).x - c.x, 200 * px, 0.5f) << "scaled by height";
}

// A shelf pinned to the right edge slides in from beyond it and grows a tray, as a menu does;
// on a tall phone and a wide tablet it stops the same 200 units in from the edge.
TEST_P(LayoutAtAspect, ClipOnTheAnchoredPositionEndsAtTheSameEdgeOffset) {
  const Aspect a = GetParam();
  UiWorld w(a.width, a.height);
  // UiWorld does not add this system itself, and the clip needs it to advance.
  w.engine->AddSystem<engine::AnimationSystem>();
  auto& menu = engine::CreateUIObject(*w.engine, "Menu", w.canvas, engine::layout::Stretch());
  auto& shelf = engine::CreateUIObject(*w.engine, "Shelf", &menu,
                                       {.anchorMin = {1, 0.5f},
                                        .anchorMax = {1, 0.5f},
                                        .pivot = {0.5f, 0.5f},
                                        .sizeDelta = {200, 600}});
  // Anchored across the shelf's full width, so its width is the shelf's 200 plus sizeDelta.x; the
  // height is sizeDelta.y alone.
  auto& tray = engine::CreateUIObject(
      *w.engine, "Tray", &shelf,
      {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, 0}});
  menu.AddComponent<engine::Group>();
  auto slide = engine::AnimationClip::Make("SlideIn");
  // Paths start at the object holding the Animator, so the empty one is the menu itself, whose
  // Group takes the opacity.
  slide->AnchoredPosition("Shelf", {{0, {300, 0}}, {0.5f, {-200, 0}}})
      .SizeDelta("Shelf/Tray", {{0, {0, 0}}, {0.5f, {-40, 120}}})
      .Opacity("", {{0, 0}, {0.5f, 1}});
  auto ctl = engine::AnimatorController::Make();
  ctl->AddState({.name = "SlideIn", .clip = slide});
  menu.AddComponent<engine::Animator>(ctl);

  const float px = a.height / 1920.0f;
  auto* shelfRt = shelf.GetComponent<engine::RectTransform>();
  auto* trayRt = tray.GetComponent<engine::RectTransform>();
  // 15 frames of 1/60 s reach the midpoint of 300 and -200, which is 50 units beyond the right
  // edge.
  w.Step(15);  // a quarter of a second: half-way
  EXPECT_NEAR(w.camera->WorldToScreen(shelf.position()).x, a.width + 50 * px, 1.0f);
  // 45 frames in all, 0.75 s, so the half-second clip has ended and must hold its last keys.
  w.Step(30);
  EXPECT_NEAR(w.camera->WorldToScreen(shelf.position()).x, a.width - 200 * px, 1.0f)
      << "200 units in from the right edge, whatever the width";
  EXPECT_EQ(shelfRt->anchoredPosition(), (Vec2{-200, 0}));
  EXPECT_EQ(trayRt->size(), (Vec2{160, 120})) << "the stretched tray keeps following the shelf";
  EXPECT_FLOAT_EQ(menu.GetComponent<engine::Group>()->alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutAtAspect,
                         ::testing::Values(Aspect{"9x21", 1080, 2520}, Aspect{"9x16", 1080, 1920},
                                           Aspect{"3x4", 1440, 1920}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, CanvasUnitsBecomeWorldUnitsThroughTheCanvasScale) {
  UiWorld w;
  w.Step();
  auto* canvas = w.canvas->GetComponent<engine::Canvas>();
  EXPECT_FLOAT_EQ(canvas->canvasScale(), 10.0f / 1920.0f);
  // No frame runs after this, so the position has to be right on the first read: 192 * 10 / 1920 =
  // 1 world unit.
  auto& piece = engine::CreateUIObject(*w.engine, "Piece", w.canvas,
                                       engine::layout::Pin({0.5f, 0.5f}, {100, 100}, {192, 0}));
  EXPECT_NEAR(piece.position().x, 1.0f, 1e-4f);
}

TEST(Layout, CodeMovedPieceKeepsItsAnchoredPlaceWhenTheScreenChanges) {
  UiWorld w(1080, 1920);
  auto& piece =
      engine::CreateUIObject(*w.engine, "Piece", w.canvas, engine::layout::Pin({1, 1}, {100, 100}));
  w.Step();
  // Moving the transform directly must feed back into the anchored position, which is read before
  // any further frame.
  piece.SetLocalPosition(piece.localPosition() + Vec2{-50, -30});
  auto* rt = piece.GetComponent<engine::RectTransform>();
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{-50, -30}));
  w.screen->SetSize(1440, 1920);
  w.Step();
  EXPECT_NEAR(rt->anchoredPosition().x, -50, 1e-3f);
  // Local x counts from the canvas centre, so the right edge moves from 540 to 720 and the piece
  // from 490 to 670.
  EXPECT_NEAR(piece.localPosition().x, 720 - 50, 1e-3f) << "still 50 units in from the right";
}

TEST(Layout, OffsetsAndSizeDeltaAgree) {
  UiWorld w;
  auto& panel = engine::CreateUIObject(*w.engine, "Panel", w.canvas, engine::layout::Stretch());
  auto* rt = panel.GetComponent<engine::RectTransform>();
  rt->SetOffsetMin({40, 100});
  // The max offset runs from the top-right anchor, so insets are negative. Setting it must leave
  // the min corner alone: 40 + 40 comes off the width and 100 + 300 off the height, giving 1000 by
  // 1520.
  rt->SetOffsetMax({-40, -300});
  EXPECT_EQ(rt->size(), (Vec2{1080 - 80, 1920 - 400}));
  EXPECT_EQ(rt->offsetMin(), (Vec2{40, 100}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{-40, -300}));
}

}  // namespace
