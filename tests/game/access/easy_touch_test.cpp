// Easy touch as a child uses it: every step that wants a drag takes a tap, and with the choice
// off the same taps do what they always did.
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "game/decorating/easy_touch.h"
#include "tests/game/decorating/decorating_fixture.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Vec2;
using testing_support::DecoratingTest;
using testing_support::WorkshopTest;

// ---- Where a tapped piece lands --------------------------------------------------------------

TEST(FreeSpots, DeepInsideAndAwayFromThePiecesThere) {
  const std::vector<Vec2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  struct Case {
    const char* name;
    std::vector<Vec2> taken;
    float margin;
    bool found;
  };
  const Case cases[] = {
      {"empty: the middle", {}, 0.3f, true},
      {"one piece in the middle: a corner", {{0, 0}}, 0.3f, true},
      {"two pieces", {{0, 0}, {0.7f, 0.7f}}, 0.3f, true},
      {"too big to fit anywhere", {}, 1.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto spot = game::FreeSpot(square, c.taken, c.margin);
    ASSERT_EQ(spot.has_value(), c.found);
    if (!spot) continue;
    EXPECT_TRUE(game::InsidePolygon(square, *spot));
    EXPECT_GE(game::DistanceToEdge(square, *spot), c.margin - 1e-4f);
    if (c.taken.empty()) {
      EXPECT_LT(Vec2::Distance(*spot, {0, 0}), 0.05f);
    }
    for (Vec2 t : c.taken) EXPECT_GT(Vec2::Distance(*spot, t), 0.8f);
  }
}

class EasyDecorating : public DecoratingTest {
 protected:
  void SetUp() override { SetUpStage({.extraArgs = {"--easy-touch"}}); }
  float PieceSide(engine::SceneObject& p) { return SizeOf(p).x; }
};

TEST_F(EasyDecorating, TappedPicturesLandInsideTheOutlineApart) {
  std::vector<engine::SceneObject*> pieces;
  for (int i = 0; i < 3; ++i) pieces.push_back(&Place(1 + i));
  const std::vector<Vec2> outline = game::ActiveOutline(e());
  ASSERT_GE(outline.size(), 3u);
  const float radius = game::PieceRadius(*pieces[0]);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Vec2 at = pieces[i]->position();
    EXPECT_TRUE(game::InsidePolygon(outline, at)) << i;
    EXPECT_GE(game::DistanceToEdge(outline, at), radius - 1e-3f) << i << ": wholly inside";
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Vec2::Distance(at, pieces[j]->position()), 2 * radius) << i << " on " << j;
  }
}

TEST_F(EasyDecorating, ATapOnTheCandyMovesTheSelectedPieceAndOneOffItDoesNot) {
  engine::SceneObject& a = Place(1);
  h->StepSeconds(0.4);
  const std::vector<Vec2> outline = game::ActiveOutline(e());
  // A spot of the candy clear of the piece and of the frame's handles.
  const Vec2 spot = a.position() + Vec2{a.position().x > 0 ? -0.9f : 0.9f, -0.3f};
  ASSERT_TRUE(game::InsidePolygon(outline, spot));
  TapAt(spot);
  h->StepSeconds(0.3);
  EXPECT_LT(Vec2::Distance(a.position(), spot), 1e-3f);
  EXPECT_EQ(tool->ActiveDecoration.Get(), &a);
  EXPECT_LT(Vec2::Distance(tool->gameObject().position(), spot), 1e-3f) << "the frame follows";

  // Off the candy: the frame goes, the piece stays.
  TapAt({3.0f, spot.y});
  h->StepSeconds(0.5);
  EXPECT_LT(Vec2::Distance(a.position(), spot), 1e-3f);
  EXPECT_LT(ToolAlpha(), 0.01f);
  // Hidden, a tap on the candy moves nothing; a tap on the piece selects it again.
  TapAt(spot + Vec2{0, 0.5f});
  h->StepSeconds(0.3);
  EXPECT_LT(Vec2::Distance(a.position(), spot), 1e-3f);
  TapAt(a.position());
  h->StepSeconds(0.4);
  EXPECT_GT(ToolAlpha(), 0.99f);
}

TEST_F(EasyDecorating, TheHandlesHalvesTurnAndGrow) {
  engine::SceneObject& a = Place(2);
  h->StepSeconds(0.4);
  ASSERT_TRUE(tool->canvasGroup->interactable());
  auto tapHalf = [&](bool outer) {
    const Vec2 c = tool->gameObject().position(), handle = tool->ButtonScale->position();
    const Vec2 out = handle - c;
    TapAt(handle +
          out * ((outer ? 0.4f : -0.4f) * game::PieceRadius(*tool->ButtonScale) / out.Length()));
    h->StepSeconds(0.1);
  };
  const float angle0 = a.localRotation(), side0 = FrameSide();
  tapHalf(false);
  EXPECT_NEAR(a.localRotation(), angle0 + 15, 1e-3f);
  EXPECT_NEAR(FrameSide(), side0, 1e-3f) << "a turn keeps the size";
  tapHalf(true);
  EXPECT_NEAR(FrameSide(), side0 * 1.1f, 1e-2f);
  EXPECT_NEAR(PieceSide(a), FrameSide() - 20, 1e-2f);
  EXPECT_NEAR(a.localRotation(), angle0 + 15, 1e-3f) << "growing keeps the angle";
  // Up to the largest frame, then round to the smallest.
  for (int i = 0; i < 10 && FrameSide() < game::DecorationTransform::kMaxFrame - 0.5f; ++i)
    tapHalf(true);
  EXPECT_NEAR(FrameSide(), game::DecorationTransform::kMaxFrame, 1e-2f);
  tapHalf(true);
  EXPECT_NEAR(FrameSide(), game::DecorationTransform::kMinFrame, 1e-2f);
  EXPECT_EQ(tool->ActiveDecoration.Get(), &a) << "the handle never deselects";
}

// With the choice off (the default), a tap on the candy hides the frame and moves nothing.
// A tap on an arrow is enough to bring the next picture in: the row glides on until a whole
// picture stands at the edge it came from, one per tap, and stops at the ends.
TEST_F(EasyDecorating, ATapOnAnArrowGlidesTheRowOnToTheNextWholePicture) {
  PickGroup(1);
  const size_t n = menu->DecorationsButtonsHolder->childCount();
  ASSERT_GE(n, 5u);
  const engine::SceneObject& view =
      h->Require("Canvas/DecorationsMenu/UIHeaderHolder/TopMenu/Scroll");
  const Vec2 right = h->ScreenPointOf(h->Require("ButtonRight"));
  const Vec2 left = h->ScreenPointOf(h->Require("ButtonLeft"));
  // The first picture wholly inside the view, and the view's own left edge.
  auto firstWhole = [&] {
    const auto in = testing_support::ScreenBox(view);
    for (size_t i = 0; i < n; ++i) {
      const auto box = testing_support::ScreenBox(*menu->DecorationsButtonsHolder->child(i));
      if (box[0] >= in[0] - 1 && box[2] <= in[2] + 1) return static_cast<int>(i);
    }
    return -1;
  };
  const struct {
    Vec2 at;
    int first;  // the first whole picture once the row is still
  } taps[] = {{right, 1}, {right, 2}, {left, 1}, {left, 0}, {left, 0}};
  for (const auto& tap : taps) {
    h->Press(tap.at);
    h->Step();
    h->Release(tap.at);
    h->StepSeconds(1);
    EXPECT_EQ(firstWhole(), tap.first);
    EXPECT_NEAR(menu->scrollRect->normalizedPosition() * float(n - 3), float(tap.first), 1e-3f);
  }
  // Taps faster than the row glides each still count.
  for (size_t i = 0; i < n; ++i) h->Tap(right);
  h->StepSeconds(double(n) / 3);
  EXPECT_FLOAT_EQ(menu->scrollRect->normalizedPosition(), 1.0f) << "the last picture, no further";
}

TEST_F(DecoratingTest, WithoutEasyTouchATapOnTheCandyMovesNothing) {
  SetUpStage();
  engine::SceneObject& a = Place(1);
  h->StepSeconds(0.4);
  const Vec2 before = a.position();
  const Vec2 spot = before + Vec2{before.x > 0 ? -0.9f : 0.9f, -0.3f};
  TapAt(spot);
  h->StepSeconds(0.5);
  EXPECT_LT(Vec2::Distance(a.position(), before), 1e-3f);
  EXPECT_LT(ToolAlpha(), 0.01f);
}

// ---- The stick ---------------------------------------------------------------------------

class EasyStick : public WorkshopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EasyStick, ATapOnTheHangingStickFillsItAsASweepWould) {
  const bool easy = GetParam();
  LaunchWorkshop(
      {.extraArgs = easy ? std::vector<std::string>{"--easy-touch"} : std::vector<std::string>{}});
  ChooseShape(1);
  ChooseStick(2);
  ChooseFlavor(3);
  SwitchOn();
  WaitForStick();
  h->StepSeconds(0.5);
  TapAt(*stick().gameObject().Find("Stick"));
  double gathering = 0;
  const double took = StepUntil(
      [&] {
        if (stick().bAddCotton) gathering += e().deltaTime();
        return stick().bFinished;
      },
      14);
  if (!easy) {
    EXPECT_FALSE(stick().bFinished) << "a tap alone gathers nothing";
    EXPECT_FLOAT_EQ(stick().percent, 0.3f);
    return;
  }
  ASSERT_TRUE(stick().bFinished);
  EXPECT_NEAR(gathering, 9.33, 0.2) << "the gathering's own pace";
  EXPECT_LT(took, 12.0);
  EXPECT_FALSE(stick().sweepingByItself());
  ASSERT_LT(StepUntil([&] { return phase() == 10; }, 8), 8);
}

INSTANTIATE_TEST_SUITE_P(Choice, EasyStick, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Easy" : "Off"; });

}  // namespace
