// A child pulls a piece down from the row onto the candy: the drag makes the piece as a tap
// would and carries it under the finger; a drag along the row still scrolls it. Real drags at
// the real pictures' screen positions in the workshop.
#include <string>

#include "engine/ui/scroll_view.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Vec2;
using testing_support::WorkshopTest;

class PickUpFromRow : public WorkshopTest {
 protected:
  game::DecorationsMenuScript& menu() {
    return *e().FindObjectOfType<game::DecorationsMenuScript>();
  }
  engine::SceneObject* Active() { return menu().decorationTransform->ActiveDecoration.Get(); }
  size_t Pieces() { return menu().decorationsGroup1.size(); }
  // Screen pixels per canvas unit: the canvas is 1920 units tall.
  float Pixels(float canvasUnits) { return canvasUnits * float(height_) / 1920; }
  void ToRow(int width, int height) {
    height_ = height;
    LaunchWorkshop({.width = width, .height = height});
    PlayToDecorating(1, 2, 3);
    h->StepSeconds(1);
    TapAt(*menu().gameObject().Find("UIFooterHolder1/Decorations1/ButtonDecoration2"));
    h->StepSeconds(1);
  }
  Vec2 Picture(int i) { return h->ScreenPointOf(*menu().DecorationsButtonsHolder->child(i)); }
  Vec2 CandyMiddle() { return h->ScreenPointOf(stick().CottonShape->gameObject()); }
  int height_ = 1920;
};

TEST_F(PickUpFromRow, ADragDownFromThePictureCarriesTheNewPieceUnderTheFinger) {
  for (auto [width, height] : {std::pair{540, 1260}, std::pair{900, 1200}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ToRow(width, height);
    ASSERT_EQ(Pieces(), 0u);
    const Vec2 from = Picture(2), to = CandyMiddle() + Vec2{30, 40};
    h->Drag(from, to, 20, /*release=*/false);
    ASSERT_EQ(Pieces(), 1u) << "made as the tap makes it";
    engine::SceneObject* piece = Active();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetComponent<engine::Image>()->picture(), menu().FruitsCakes[2]);
    // Under the finger on the way, not where the tap would have put it.
    EXPECT_LT(Vec2::Distance(h->ScreenOfWorld(piece->position()), to), 2.0f);
    h->Move(to + Vec2{-50, -30});
    h->Step();
    EXPECT_LT(Vec2::Distance(h->ScreenOfWorld(piece->position()), to + Vec2{-50, -30}), 2.0f);
    h->Release(to + Vec2{-50, -30});
    h->StepSeconds(0.6);
    EXPECT_EQ(Pieces(), 1u) << "the lift of the finger is no tap on the picture";
    EXPECT_LT(Vec2::Distance(h->ScreenOfWorld(piece->position()), to + Vec2{-50, -30}), 2.0f)
        << "it stays where it was dropped on the candy";
    EXPECT_EQ(Active(), piece) << "and is the active piece";
  }
}

TEST_F(PickUpFromRow, OnlyALongEnoughDragDownMakesAPieceAndADragAlongTheRowScrolls) {
  struct Case {
    const char* name;
    Vec2 way;  // canvas units from the picture; y up
    size_t pieces;
    bool scrolls;
  };
  const Case cases[] = {
      {"down by 30: not yet off the row", {0, -30}, 0, false},
      {"down by 60", {0, -60}, 1, false},
      {"down and a little sideways", {-25, -70}, 1, false},
      {"along the row", {-260, -10}, 0, true},
      {"up, away from the candy", {0, 70}, 0, false},
  };
  ToRow(540, 1260);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Pieces();
    menu().scrollRect->SetNormalizedPosition(0);
    h->Step();
    const Vec2 from = Picture(1);
    h->Drag(from, from + Vec2{Pixels(c.way.x), Pixels(c.way.y)}, 12);
    h->StepSeconds(0.6);
    EXPECT_EQ(Pieces() - before, c.pieces);
    EXPECT_EQ(menu().scrollRect->normalizedPosition() > 0.05f, c.scrolls);
  }
  // The picture still answers a plain tap.
  const size_t before = Pieces();
  h->Tap(Picture(1));
  h->StepSeconds(0.6);
  EXPECT_EQ(Pieces(), before + 1);
}

TEST_F(PickUpFromRow, APieceDroppedOffTheCandyGoesWhereTheTapPutsIt) {
  ToRow(540, 1260);
  const Vec2 corner{20, 20};
  h->Drag(Picture(0), corner, 20);
  h->StepSeconds(0.6);
  ASSERT_EQ(Pieces(), 1u);
  // A tap places a piece within 50 canvas units of the candy's holder's middle.
  engine::SceneObject* piece = Active();
  const Vec2 local = piece->parent()->InverseTransformPoint(piece->position());
  EXPECT_LT(local.Length(), 51.0f);
}

}  // namespace
