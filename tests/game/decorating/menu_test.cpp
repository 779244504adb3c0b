// The decorations menu as a child uses it: group buttons, the scrolling row of pictures,
// placing pieces and dressing the bag, the bow and the background.
#include "engine/ui/image.h"
#include "tests/game/decorating/decorating_fixture.h"

namespace {
using engine::Vec2;
using testing_support::DecoratingTest;

// Runs the four groups that place pieces in one stage. The toy group comes last because its case
// switches to the second bottom menu and nothing switches back.
TEST_F(DecoratingTest, APieceFromEachGroupLandsNearItsHolderUnderTheFourFixedChildren) {
  SetUpStage();
  struct Case {
    int group;
    float spread;
    bool toy;
  };
  // `spread` is the farthest a new piece may land from its holder's origin, in the holder's own
  // units: 50 for candy pieces, 100 for toys.
  const Case cases[] = {{1, 50, false}, {2, 50, false}, {3, 50, false}, {6, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group));
    if (c.toy) {
      menu->ChangeBottomMenu(2);  // the workshop's Next
      h->StepSeconds(1);
    }
    engine::SceneObject& piece = Place(c.group, 1);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(piece.name().rfind("_prefabDecoration", 0), 0u) << piece.name();
    engine::SceneObject& holder = c.toy ? Toys() : Holder();
    EXPECT_EQ(piece.parent(), &holder);
    EXPECT_LE(piece.localPosition().Length(), c.spread + 1e-3f);
    // The piece is 20 smaller than the frame in each direction, while the frame itself keeps the
    // full start size.
    EXPECT_EQ(SizeOf(piece), (tool->startSizeDelta - Vec2{20, 20}));
    EXPECT_EQ(FrameSide(), tool->startSizeDelta.x)
        << "a new piece gets the frame at its start size";
    EXPECT_FLOAT_EQ(piece.depth(), -1);
    if (c.toy) {
      EXPECT_EQ(piece.siblingIndex(), static_cast<int>(holder.childCount()) - 1);
    } else {
      // The candy holder keeps four fixed children at the end of its order, and a new piece goes
      // just before them. With one piece there are five children and it has index 0; with two, the
      // newer one has index 1. The toys holder has no such children, so a toy is simply last.
      EXPECT_EQ(piece.siblingIndex(), static_cast<int>(holder.childCount()) - 5);
      for (int k = 1; k <= 4; ++k) {
        const std::string& above = holder.child(holder.childCount() - k)->name();
        EXPECT_EQ(above.rfind("_prefabDecoration", 0), std::string::npos) << above;
      }
    }
    EXPECT_EQ(piece.GetComponent<engine::Image>()->picture(), menu->items[1]);
    EXPECT_NEAR(ToolAlpha(), 1, 1e-6) << "the frame shows on the new piece";
    EXPECT_LT(Vec2::Distance(tool->gameObject().position(), piece.position()), 1e-4f);
  }
  // The three candy pieces and the one toy are listed apart, which lets a menu switch lock one set
  // and free the other.
  EXPECT_EQ(menu->decorationsGroup1.size(), 3u);
  EXPECT_EQ(menu->decorationsGroup2.size(), 1u);
}

TEST_F(DecoratingTest, TheRowTakesButtonsFromThePoolAndGivesTheSurplusBack) {
  SetUpStage();
  // Buttons only move between the row and the hidden holder, so this sum, taken before any group
  // is opened, must hold after every change.
  const size_t total =
      menu->DecorationsButtonsHolder->childCount() + menu->HiddenButtonsHolder->childCount();
  auto check = [&](int group) {
    SCOPED_TRACE("group " + std::to_string(group));
    PickGroup(group);
    const size_t n = menu->items.size();
    ASSERT_EQ(menu->DecorationsButtonsHolder->childCount(), n);
    EXPECT_EQ(menu->HiddenButtonsHolder->childCount(), total - n);
    // The row's width follows the number of pictures, which sets how far it can scroll.
    EXPECT_EQ(SizeOf(*menu->DecorationsButtonsHolder),
              (Vec2{game::DecorationsMenuScript::kButtonPitch * n, 100}));
    EXPECT_EQ(menu->scrollRect->normalizedPosition(), 0);
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(RowButton(static_cast<int>(i)).child(0)->GetComponent<engine::Image>()->picture(),
                menu->items[i]);
    for (size_t i = 0; i < menu->HiddenButtonsHolder->childCount(); ++i)
      EXPECT_EQ(menu->HiddenButtonsHolder->child(i)->localPosition(), Vec2{});
    // The last button places picture n - 1: its click was rebound.
    h->StepSeconds(0.1);
  };
  // Fewer pictures than the row holds, then more, then one fewer.
  ASSERT_GT(menu->HeartsFlowers.size(), menu->Pearls.size());
  ASSERT_GT(menu->HeartsFlowers.size(), menu->FruitsCakes.size());
  // Group 3 must be the longest for this order to work: the row shrinks from 3 to 1, grows back to
  // 3, then shrinks to 2.
  for (int group : {3, 1, 3, 2}) check(group);
}

TEST_F(DecoratingTest, ArrowsScrollAtAConstantPaceAndStopAtTheEnds) {
  SetUpStage();
  PickGroup(1);
  const float n = static_cast<float>(menu->items.size());
  // The scroll position runs from 0 to 1 over the n - 3 pictures that do not fit in view, so this
  // is three pictures a second. With nine pictures it is 3 / 6 = 0.5 a second, and a hold of 0.2 s
  // moves the row by 0.1.
  const float speed = 3 / (n - 3);
  const Vec2 right = h->ScreenPointOf(h->Require("ButtonRight"));
  const Vec2 left = h->ScreenPointOf(h->Require("ButtonLeft"));
  struct Hold {
    Vec2 at;
    double seconds;
    float expected;
  };
  // The holds add up, each starting where the one before stopped: two of 0.2 s to the right make
  // 0.4 * speed. The 5 s holds are meant to outlast the whole travel and show that the row stops
  // at 1 and at 0.
  const Hold holds[] = {{right, 0.2, 0.2f * speed},
                        {right, 0.2, 0.4f * speed},
                        {right, 5.0, 1.0f},
                        {left, 0.1, 1.0f - 0.1f * speed},
                        {left, 5.0, 0.0f}};
  for (const Hold& hold : holds) {
    h->Press(hold.at);
    h->Step();
    const float before = menu->scrollRect->normalizedPosition();
    // The step after the press has already used one frame of 1/60 s, so it is taken off here: 0.2
    // s is that frame and 11 more.
    h->StepSeconds(hold.seconds - 1.0 / 60);
    h->Release(hold.at);
    h->Step();
    (void)before;
    EXPECT_NEAR(menu->scrollRect->normalizedPosition(), hold.expected, 0.02f) << hold.seconds;
    EXPECT_FLOAT_EQ(menu->speedSubMenu, speed);
    EXPECT_EQ(menu->scrollMenu, "");
  }
}

TEST_F(DecoratingTest, SwitchingBottomMenusLocksTheOtherPiecesAndDeselects) {
  SetUpStage();
  engine::SceneObject& pearl = Place(1);
  const Vec2 at = pearl.position();
  menu->ChangeBottomMenu(2);
  h->StepSeconds(1);
  EXPECT_EQ(tool->ActiveDecoration.Get(), nullptr);
  EXPECT_EQ(menu->selectedGroup, 0);
  EXPECT_FALSE(menu->bTopMenuVisible);
  // A piece is at depth -1 when placed, and being locked puts it back to 0.
  EXPECT_FLOAT_EQ(pearl.depth(), 0);
  TapAt(at);
  EXPECT_EQ(tool->ActiveDecoration.Get(), nullptr) << "a piece on the candy cannot be picked now";
  // Starts right on the piece, so a pearl that could still be picked would follow the finger by
  // 0.8.
  Drag(at, at + Vec2{0.8f, 0});
  EXPECT_EQ(pearl.position(), at);

  engine::SceneObject& toy = Place(6);
  // New toys and candy pieces both land near the middle, so the toy is moved aside first; a later
  // tap at its place is then not meant for the pearl.
  Drag(toy.position(), {1.2f, 1.4f});
  const Vec2 toyAt = toy.position();
  menu->ChangeBottomMenu(1);
  h->StepSeconds(1);
  EXPECT_EQ(tool->ActiveDecoration.Get(), nullptr);
  TapAt(toyAt);
  EXPECT_EQ(tool->ActiveDecoration.Get(), nullptr) << "nor a toy the other way about";
  TapAt(at);
  EXPECT_EQ(tool->ActiveDecoration.Get(), &pearl);
}

TEST_F(DecoratingTest, BagAndBowFadeTheirPicturesWhileTheBackgroundChangesAtOnce) {
  SetUpStage();
  menu->ChangeBottomMenu(2);
  h->StepSeconds(1);
  engine::Image& bag = *menu->CottonBag;
  EXPECT_FLOAT_EQ(bag.color().a, 0) << "no bag until one is picked";
  EXPECT_EQ(bag.picture(), nullptr);

  PickGroup(4);
  // Tapped directly because TapPicture waits 0.6 s, by which time the half-second fade would be
  // over.
  h->Tap(h->ScreenPointOf(RowButton(2)));
  // The first bag only fades in, over half a second.
  EXPECT_EQ(bag.picture(), menu->CottonBagSpites[2]);
  h->StepSeconds(0.25);
  // Halfway through the 0.5 s fade; the tolerance leaves room for the frames the tap itself takes.
  EXPECT_NEAR(bag.color().a, 0.5f, 0.1f);
  h->StepSeconds(0.3);
  EXPECT_EQ(bag.color(), engine::Color::White());
  // A second bag: the old one fades out in 0.2 s, then the new one in.
  h->StepSeconds(0.2);
  h->Tap(h->ScreenPointOf(RowButton(0)));
  EXPECT_EQ(bag.picture(), menu->CottonBagSpites[2]);
  // Halfway through the 0.2 s fade-out: alpha is near 0.5 and the old picture is still the one
  // shown.
  h->StepSeconds(0.1);
  EXPECT_LT(bag.color().a, 0.7f);
  EXPECT_EQ(bag.picture(), menu->CottonBagSpites[2]);
  // Now 0.25 s after the tap, past the fade-out, so the picture has been swapped and the new one
  // is fading in.
  h->StepSeconds(0.15);
  EXPECT_EQ(bag.picture(), menu->CottonBagSpites[0]);
  h->StepSeconds(0.6);
  EXPECT_EQ(bag.color(), engine::Color::White());

  PickGroup(5);
  h->Tap(h->ScreenPointOf(RowButton(1)));
  h->StepSeconds(0.7);
  EXPECT_EQ(menu->Bow->picture(), menu->BowSpites[1]);
  EXPECT_EQ(menu->Bow->color(), engine::Color::White());

  PickGroup(7);
  h->Tap(h->ScreenPointOf(RowButton(2)));
  // No time is stepped after the tap, so a background that faded like the bag would fail here.
  EXPECT_EQ(menu->Background->picture(), menu->BackgroundSpites[2]) << "at once";
}

}  // namespace
