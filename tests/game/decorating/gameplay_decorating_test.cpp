// Decorating in the real workshop scene, reached by the child's own road: the outline of the
// chosen shape holds the pieces, Next and Back switch the menus and outlines, and the second
// Next hands the dressed candy to the eating scene.
#include <cmath>

#include "engine/physics/collider.h"
#include "game/decorating/decoration.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "game/eating/eat_cotton.h"
#include "game/scenes/workshop_art.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Vec2;
using testing_support::WorkshopTest;

// Each test plays the real workshop up to decorating through ToDecorating, which must come first
// because it fills menu and tool; the helpers then tap and drag at screen positions worked out
// from world ones. ToDecorating launches anew on each call and looks both pointers up again, so a
// test may call it repeatedly, as the loop over shapes does.
class Decorating : public WorkshopTest {
 protected:
  void ToDecorating(int shape, int flavor = 1) {
    LaunchWorkshop();
    PlayToDecorating(shape, 2, flavor);
    menu = e().FindObjectOfType<game::DecorationsMenuScript>();
    tool = e().FindObjectOfType<game::DecorationTransform>();
    ASSERT_TRUE(menu && tool);
    h->StepSeconds(0.5);
  }
  engine::SceneObject& Outline(int i) { return *gp().shapeEdgeColliders[i]; }
  // Groups above 3 have their buttons in the second strip, so group 6 is tapped at
  // Decorations2/ButtonDecoration6. The wait gives the row time to show before a picture in it is
  // tapped.
  void PickGroup(int group) {
    h->TapObject(std::string("Canvas/DecorationsMenu/UIFooterHolder1/") +
                 (group > 3 ? "Decorations2" : "Decorations1") + "/ButtonDecoration" +
                 std::to_string(group));
    h->StepSeconds(0.6);
  }
  void Pick(int group, int picture) {
    if (menu->selectedGroup != group) PickGroup(group);
    h->Tap(h->ScreenPointOf(*menu->DecorationsButtonsHolder->child(picture)));
    h->StepSeconds(0.6);
  }
  // Only for groups that put down a piece (1, 2, 3 and 6 in these tests), since it dereferences
  // the active decoration. The bag, bow and background groups go through Pick.
  engine::SceneObject& Place(int group, int picture) {
    Pick(group, picture);
    return *tool->ActiveDecoration;
  }
  Vec2 Screen(Vec2 world) { return engine::Camera::Main()->WorldToScreen(world); }
  // Finger from the piece out to `far` and held there.
  void DragOut(engine::SceneObject& piece, Vec2 far) {
    // Both ends are fixed before the press: the piece moves during the drag, so its position is
    // read while it still rests.
    const Vec2 a = Screen(piece.position()), b = Screen(far);
    h->Press(a);
    h->Step();
    for (int i = 1; i <= 30; ++i) {
      // At i = 15 the finger is halfway, and at i = 30 it is at `far`, so the later hold and
      // release happen at the same point.
      h->Move(a + (b - a) * (i / 30.0f));
      h->Step();
    }
    h->StepSeconds(0.8);
    h->Release(b);
    h->Step();
  }
  // Whether a world point lies inside the closed outline (even-odd rule).
  static bool Inside(engine::SceneObject& outline, Vec2 p) {
    const auto& pts = outline.GetComponent<engine::EdgeCollider>()->points();
    bool in = false;
    // j starts at the last point, so the first edge tested is the one that closes the outline, and
    // then trails i by one. With no points the loop body never runs and the answer is false.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Vec2 a = outline.TransformPoint(pts[i]), b = outline.TransformPoint(pts[j]);
      // An edge flips the answer when it crosses the horizontal through p to the right of p. For p
      // = (0, 0), an edge from (1, -1) to (1, 1) crosses at x = 1 and flips it. The first half
      // also keeps level edges, where b.y - a.y is 0, away from the division.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
        in = !in;
    }
    return in;
  }
  game::DecorationsMenuScript* menu = nullptr;
  game::DecorationTransform* tool = nullptr;
};

TEST_F(Decorating, EachShapesOutlineHoldsAPieceDraggedFarOutside) {
  for (int shape = 1; shape <= 4; ++shape) {
    SCOPED_TRACE("shape " + std::to_string(shape));
    ToDecorating(shape, shape == 4 ? 4 : 1);
    // Shape 1 uses outline 0 and shape 4 uses outline 3; outline 4 is the toys box and must stay
    // off here.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Outline(i).activeSelf(), i == shape - 1);
    engine::SceneObject& outline = Outline(shape - 1);
    auto* edge = outline.GetComponent<engine::EdgeCollider>();
    ASSERT_GE(edge->points().size(), 32u) << "traced from the cotton body's picture";
    // Shapes 1 to 4 take groups 2, 3, 1 and 2, so each of the three candy groups is tried at least
    // once.
    engine::SceneObject& piece = Place(1 + shape % 3, 0);
    EXPECT_TRUE(Inside(outline, piece.position())) << "a new piece lands on the candy";
    // The same piece goes left, right and down in turn, each drag starting from where the last one
    // left it.
    for (Vec2 far : {Vec2{-4, 0.5f}, Vec2{4, -0.5f}, Vec2{0.3f, -4}}) {
      DragOut(piece, far);
      EXPECT_TRUE(Inside(outline, piece.position())) << far.x << "," << far.y;
      EXPECT_LE(piece.position().y, game::Decoration::kCeiling + 1e-4f);
    }
  }
}

// The phases run 10, 11, back to 10, 11 again and then 12. Outline 1 belongs to shape 2 and
// outline 4 to the toys, and just one of the two may be on at a time.
TEST_F(Decorating, NextAndBackSwitchMenusAndOutlinesAndTheSecondNextHandsOver) {
  ToDecorating(2);
  engine::SceneObject& pearl = Place(1, 1);
  const Vec2 pearlAt = pearl.position();
  h->TapObject("ButtonNext");
  EXPECT_EQ(phase(), 11);
  EXPECT_EQ(menu->MenuNo, 2);
  EXPECT_FALSE(Outline(1).activeSelf());
  EXPECT_TRUE(Outline(4).activeSelf());
  EXPECT_EQ(tool->ActiveDecoration.Get(), nullptr);
  EXPECT_FALSE(menu->decorationsGroup1[0]->enabled());
  h->StepSeconds(1.1);

  engine::SceneObject& toy = Place(6, 2);
  EXPECT_EQ(toy.parent()->name(), "ToysHolder");
  // The target lies past both the left and the lower side of the box, so x and y are each stopped
  // by their own side.
  DragOut(toy, {-4, -4});
  EXPECT_NEAR(toy.position().x, -1.6f, 0.05f) << "held in the toys box";
  EXPECT_NEAR(toy.position().y, -1.1f, 0.05f);
  EXPECT_EQ(pearl.position(), pearlAt) << "the candy's pieces rest meanwhile";

  h->TapObject("ButtonBack");
  EXPECT_EQ(phase(), 10);
  EXPECT_TRUE(Outline(1).activeSelf());
  EXPECT_FALSE(Outline(4).activeSelf());
  EXPECT_TRUE(menu->decorationsGroup1[0]->enabled());
  EXPECT_FALSE(menu->decorationsGroup2[0]->enabled());
  h->StepSeconds(1.1);
  h->TapObject("ButtonNext");
  h->StepSeconds(1.1);

  // These three groups dress the scene instead of placing a piece. The picture numbers 1, 0 and 2
  // are the indexes expected in the sprite lists below.
  Pick(4, 1);
  Pick(5, 0);
  Pick(7, 2);
  h->StepSeconds(0.6);
  // What the eating scene is handed: the pictures on show now.
  EXPECT_EQ(menu->CottonBag->picture(), menu->CottonBagSpites[1]);
  EXPECT_EQ(menu->Bow->picture(), menu->BowSpites[0]);
  EXPECT_EQ(menu->Background->picture(), menu->BackgroundSpites[2]);
  // Kept in locals because menu was found in the workshop scene, and the comparison comes after
  // the eating scene has loaded.
  const engine::PictureRef bag = menu->CottonBag->picture(), bow = menu->Bow->picture(),
                           background = menu->Background->picture();
  h->TapObject("ButtonNext");
  EXPECT_EQ(phase(), 12);
  ASSERT_TRUE(h->StepUntilScene("Gameplay2", 6));
  EXPECT_EQ(game::GamepalyEatCotton::CottonBagSprite(), bag);
  EXPECT_EQ(game::GamepalyEatCotton::BowSprite(), bow);
  EXPECT_EQ(game::GamepalyEatCotton::BackgroundSprite(), background);
}

}  // namespace

namespace {
// A selected piece shows its frame; a tap on the candy away from it puts the frame away,
// wherever on the candy the tap lands.
TEST_F(Decorating, ATapOnTheCandyAwayFromThePieceDeselectsIt) {
  ToDecorating(1);
  engine::SceneObject& piece = Place(1, 0);
  engine::SceneObject& outline = Outline(0);
  int tried = 0;
  // Tries a grid of points 0.4 apart around the outline's centre, skipping those off the candy or
  // within 0.8 of the piece, where a tap could land on the piece itself.
  for (float dx = -2; dx <= 2; dx += 0.4f)
    for (float dy = -2; dy <= 2; dy += 0.4f) {
      const Vec2 at = outline.position() + Vec2{dx, dy};
      if (!Inside(outline, at) || Vec2::Distance(at, piece.position()) < 0.8f) continue;
      ++tried;
      // Every round selects the piece again, so the frame is known to be up before the tap that
      // should put it away.
      h->Tap(Screen(piece.position()));
      h->StepSeconds(0.6);
      ASSERT_FLOAT_EQ(tool->canvasGroup->alpha(), 1) << "the frame shows on the piece";
      h->Tap(Screen(at));
      h->StepSeconds(0.6);
      EXPECT_FLOAT_EQ(tool->canvasGroup->alpha(), 0) << "tapped at " << at.x << ", " << at.y;
    }
  // Without this the test would pass even if the grid had skipped every point.
  EXPECT_GE(tried, 4) << "taps on the candy away from the piece";
}
}  // namespace
