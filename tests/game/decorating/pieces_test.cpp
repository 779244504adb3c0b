// Pieces under the finger: selection, dragging against the candy's outline, the ceiling and
// the toys box, and the frame's handles.
#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "game/ui/menu_manager.h"
#include "tests/game/decorating/decorating_fixture.h"

namespace {
using engine::Vec2;
using testing_support::DecoratingTest;
using testing_support::LogCapture;

// How far from the holder's middle the enabled outline lies in the direction of `dir`.
float EdgeDistance(engine::SceneObject& outline, Vec2 dir) {
  const auto* edge = outline.GetComponent<engine::EdgeCollider>();
  const auto& pts = edge->points();
  dir = dir.Normalized();
  const Vec2 o = outline.position();
  float best = 1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 p = outline.TransformPoint(pts[i]) - o;
    const Vec2 q = outline.TransformPoint(pts[(i + 1) % pts.size()]) - o;
    // Ray o + t dir against segment p..q.
    const Vec2 e = q - p;
    const float den = dir.x * e.y - dir.y * e.x;
    if (std::fabs(den) < 1e-9f) continue;
    const float t = (p.x * e.y - p.y * e.x) / den;
    const float u = (p.x * dir.y - p.y * dir.x) / den;
    if (t > 0 && u >= 0 && u <= 1) best = std::min(best, t);
  }
  return best;
}
constexpr float kPieceRadiusWorld = 0.45f * 160 * 10.0f / 1920;

Vec2 HandleWorld(game::DecorationTransform& tool) {
  return tool.ButtonScale->position();
}
Vec2 DeleteWorld(game::DecorationTransform& tool) {
  return tool.ButtonDelete->position();
}

TEST_F(DecoratingTest, APressOnAHandleNeverMovesAPiece) {
  SetUpStage();
  engine::SceneObject& piece = Place(1);
  const Vec2 start = piece.position();
  // The finger goes down on the scale handle, which lies partly over the piece, and sweeps
  // across the piece: the frame turns, the piece stays.
  Drag(HandleWorld(*tool), start + Vec2{-0.6f, 0.3f});
  EXPECT_LT(Vec2::Distance(piece.position(), start), 1e-4f);
  EXPECT_TRUE(tool->bDecorationTransformButtonDown);
  // The next press that is not on a handle drags it again.
  Drag(start, start + Vec2{0.3f, 0.1f});
  EXPECT_FALSE(tool->bDecorationTransformButtonDown);
  // It follows the finger from where the drag began, ten pixels out.
  EXPECT_GT(piece.position().x - start.x, 0.2f);
  // A hidden tool's handles still count as handles.
  const Vec2 hiddenDelete = DeleteWorld(*tool);
  TapAt({-1.9f, 2.5f});  // empty space hides the tool
  h->StepSeconds(0.5);
  ASSERT_FLOAT_EQ(ToolAlpha(), 0);
  TapAt(hiddenDelete);
  EXPECT_TRUE(tool->bDecorationTransformButtonDown);
  EXPECT_FLOAT_EQ(ToolAlpha(), 0) << "neither shown nor hidden by a press on a handle";
  EXPECT_FALSE(piece.isDestroyed()) << "a hidden delete handle takes no clicks";
}

TEST_F(DecoratingTest, APressOnTheActivePieceOverOthersKeepsIt) {
  SetUpStage();
  engine::SceneObject& a = Place(1);
  Drag(a.position(), {-0.3f, 0});
  engine::SceneObject& b = Place(2);
  Drag(b.position(), {0.05f, 0});
  const Vec2 overlap = (a.position() + b.position()) * 0.5f;
  const Vec2 onlyA = a.position() + Vec2{-0.25f, 0};
  struct Step {
    Vec2 at;
    engine::SceneObject* active;
  };
  const Step steps[] = {
      {overlap, &b}, {onlyA, &a}, {overlap, &a}, {b.position() + Vec2{0.25f, 0}, &b}};
  for (const Step& st : steps) {
    TapAt(st.at);
    EXPECT_EQ(tool->ActiveDecoration.Get(), st.active);
    EXPECT_FLOAT_EQ(st.active->depth(), -1);
    EXPECT_FLOAT_EQ((st.active == &a ? b : a).depth(), 0);
    EXPECT_EQ(st.active->siblingIndex(), static_cast<int>(Holder().childCount()) - 5);
  }
}

TEST_F(DecoratingTest, ADraggedPieceSlidesAlongTheOutlineAndPushesNoRestingPiece) {
  SetUpStage();
  engine::SceneObject& resting = Place(1);
  // Move the first one aside to the right, then place a second and take it far out.
  Drag(resting.position(), {0.8f, 0.2f});
  h->StepSeconds(0.3);
  const Vec2 restAt = resting.position();
  engine::SceneObject& piece = Place(2);
  LogCapture log;
  const Vec2 s = piece.position();
  const Vec2 a = Screen(s);
  h->Press(a);
  h->Step();
  // Out to the left far beyond the candy, then round over the top and down the right side,
  // across the resting piece's spot.
  engine::SceneObject& outline = Outline(0);
  ASSERT_GE(outline.GetComponent<engine::EdgeCollider>()->points().size(), 32u);
  const Vec2 middle = Holder().position();
  auto distance = [&] { return (piece.position() - middle).Length(); };
  auto edge = [&] { return EdgeDistance(outline, piece.position() - middle); };
  float worst = -1;
  float maxOut = 0;
  const Vec2 path[] = {{-4.0f, 0},   {-3.0f, 3.0f}, {0, 4.0f},
                       {3.0f, 3.0f}, {4.0f, 0.2f},  {0.8f, 0.2f}};
  Vec2 from = s;
  for (const Vec2& to : path) {
    for (int i = 1; i <= 30; ++i) {
      h->Move(Screen(from + (to - from) * (i / 30.0f)));
      h->Step();
      maxOut = std::max(maxOut, distance());
      worst = std::max(worst, distance() - edge());
    }
    from = to;
    h->StepSeconds(0.3);
    if (to.x < -3.5f) {
      EXPECT_NEAR(distance(), edge() - kPieceRadiusWorld, 0.03f) << "pressed against the left edge";
      EXPECT_LT(piece.position().x, -0.5f);
    }
  }
  h->Release(Screen(from));
  h->Step();
  EXPECT_LT(worst, -kPieceRadiusWorld + 0.03f) << "the piece never crossed the candy's edge";
  EXPECT_GT(maxOut, 0.8f);
  EXPECT_LT(Vec2::Distance(resting.position(), restAt), 1e-4f) << "the resting piece never moved";
  EXPECT_EQ(log.Count("now controll decorationMen"), 1);
  // The game's own line, as it stands: no module prefix before the piece's name.
  const std::string said = piece.name() + " now controll decorationMen";
  EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), said), 1);
  auto* body = piece.GetComponent<engine::Rigidbody>();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(body->IsAwake());
  EXPECT_TRUE(piece.GetComponent<engine::CircleCollider>()->isTrigger());
}

TEST_F(DecoratingTest, TheCeilingHoldsEveryPieceAndTheToysStayInTheirBox) {
  SetUpStage();
  // Without an outline a piece on the candy meets only the ceiling.
  Outline(0).SetActive(false);
  engine::SceneObject& piece = Place(1);
  Drag(piece.position(), {0.3f, 4.0f}, 20, 0.8);
  EXPECT_NEAR(piece.position().y, game::Decoration::kCeiling, 1e-4f);
  EXPECT_NEAR(piece.position().x, 0.3f, 0.05f);

  menu->ChangeBottomMenu(2);
  h->StepSeconds(1);
  struct Case {
    Vec2 finger;
    Vec2 expected;
  };
  const Case cases[] = {{{4.0f, 0.5f}, {1.6f, 0.5f}},
                        {{-4.0f, 0.5f}, {-1.6f, 0.5f}},
                        {{0.5f, 4.5f}, {0.5f, 2.2f}},
                        {{0.5f, -1.9f}, {0.5f, -1.1f}}};
  engine::SceneObject& toy = Place(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.finger.x) + "," + std::to_string(c.finger.y));
    const Vec2 grab = toy.position();
    Drag(grab, c.finger, 20, 1.0);
    // The clamped axis holds exactly; the other follows the finger.
    if (std::fabs(c.expected.x) == 1.6f)
      EXPECT_NEAR(toy.position().x, c.expected.x, 0.01f);
    else
      EXPECT_NEAR(toy.position().y, c.expected.y, 0.01f);
  }
}

TEST_F(DecoratingTest, TheHandleSizesAndTurnsTheFrameAndThePieceFollows) {
  SetUpStage();
  engine::SceneObject& piece = Place(1);
  const Vec2 c = tool->gameObject().position();
  struct Case {
    Vec2 offset;  // pointer from the centre, world units
    float side;
    float angle;
  };
  const float d = 0.6f;
  const Case cases[] = {
      {{0.01f, -0.01f}, 150, 0},  // very close: the smallest frame
      {{3.0f, -3.0f}, 230, 0},    // very far: the largest
      {{-d, -d}, 0, -90},         // down-left
      {{d, -d}, 0, 0},            // down-right
      {{d, d}, 0, 90},            // up-right
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.offset.x) + "," + std::to_string(k.offset.y));
    Drag(HandleWorld(*tool), c + k.offset, 12, 0.05);
    const float expectedSide =
        k.side ? k.side
               : std::clamp(tool->WorldToCanvasPercent * k.offset.Length(), 150.0f, 230.0f);
    EXPECT_NEAR(FrameSide(), expectedSide, 0.01f);
    EXPECT_NEAR(SizeOf(piece).x, expectedSide - 20, 0.01f);
    EXPECT_NEAR(engine::WrapDegrees(tool->BoxImage->gameObject().localRotation() - k.angle), 0,
                0.5f);
    EXPECT_NEAR(piece.localRotation(), tool->BoxImage->gameObject().localRotation(), 1e-4f);
    EXPECT_NEAR(tool->ButtonDelete->rotation(), 0, 1e-3f) << "the delete handle stays upright";
    // Put the handle back within reach.
    Drag(HandleWorld(*tool), c + Vec2{d, -d}, 12, 0.05);
  }
  // While the tool is still fading in, the handle does nothing.
  TapAt({-1.9f, 2.5f});
  h->StepSeconds(0.5);
  TapAt(piece.position());
  const float side = FrameSide();
  Drag(HandleWorld(*tool), c + Vec2{3, -3}, 3, 0);
  EXPECT_EQ(FrameSide(), side);
}

TEST_F(DecoratingTest, DeleteRemovesExactlyTheActivePiece) {
  SetUpStage();
  engine::SceneObject& a = Place(1, 0);
  Drag(a.position(), {-0.9f, 0.3f});
  engine::SceneObject& b = Place(2, 1);
  Drag(b.position(), {0.9f, 0.3f});
  engine::SceneObject& c = Place(3, 2);
  Drag(c.position(), {0, -0.8f});
  TapAt(b.position());
  ASSERT_EQ(tool->ActiveDecoration.Get(), &b);
  h->StepSeconds(0.4);
  engine::Ref<engine::SceneObject> gone(&b);
  engine::CircleCollider* bCol = b.GetComponent<engine::CircleCollider>();
  h->Tap(Screen(DeleteWorld(*tool)));
  h->Step();
  EXPECT_FALSE(gone.IsAlive());
  EXPECT_FALSE(a.isDestroyed());
  EXPECT_FALSE(c.isDestroyed());
  EXPECT_EQ(tool->ActiveDecoration.Get(), nullptr);
  ASSERT_EQ(menu->decorationsGroup1.size(), 2u);
  for (auto& ref : menu->decorationsGroup1) EXPECT_NE(ref.Get(), bCol);
  h->StepSeconds(0.4);
  EXPECT_FLOAT_EQ(ToolAlpha(), 0);
}

TEST_F(DecoratingTest, APressWhileAPopUpIsOpenOnlyHidesTheTool) {
  SetUpStage();
  engine::SceneObject& a = Place(1);
  Drag(a.position(), {-0.9f, -0.4f});  // well clear of the next piece's handles
  engine::SceneObject& b = Place(2);
  game::MenuManager::activeMenu() = "PopUpMessage";
  TapAt(a.position());
  h->StepSeconds(0.5);
  EXPECT_EQ(tool->ActiveDecoration.Get(), &b) << "nothing is selected under a pop-up";
  EXPECT_FLOAT_EQ(ToolAlpha(), 0);
  game::MenuManager::activeMenu().clear();
  TapAt(a.position());
  EXPECT_EQ(tool->ActiveDecoration.Get(), &a);
}

}  // namespace
