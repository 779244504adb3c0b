// The stick and flavor choices: the stick's flight and the pictures the cotton stick takes,
// and the machine dressed for a plain or the magic flavor.
#include "engine/fx/particle_system.h"
#include "engine/ui/group.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Color;
using game::GameData;
using testing_support::WorkshopTest;

class Selections : public WorkshopTest {};

TEST_F(Selections, TheStickFliesLeftOfTheMiddleAndDressesTheCottonStickInWhite) {
  LaunchWorkshop();
  ChooseShape(1);
  // StepUntil gives back the seconds it took, so a result below the limit means the condition was
  // met in time.
  ASSERT_LT(StepUntil([&] { return h->Find("StickShelf") && !h->Find("ShapeScreen"); }, 6), 6);
  // Tinted before, white after: the chosen stick's picture on both of the stick's images.
  engine::SceneObject& s = stick().gameObject();
  // Without this tint the white check below could pass on images that were white from the start.
  for (int i : {0, 3}) s.child(i)->GetComponent<engine::Image>()->SetColor(Color::Hex(0x336699));
  engine::SceneObject& item = StickItem(9);
  // The part is what flies; the item stays on the shelf as the place it returns to. Picture and
  // world scale are read before the tap, because the flight changes the part's parent.
  engine::SceneObject& part = *item.child(0);
  const engine::PictureRef chosen = part.child(4)->GetComponent<engine::Image>()->picture();
  const engine::Vec2 scale = part.lossyScale();
  TapAt(StickItem(9));
  ASSERT_EQ(phase(), 3);
  EXPECT_EQ(GameData::SelectedStick(), 9);
  for (int i : {0, 3}) {
    auto* img = s.child(i)->GetComponent<engine::Image>();
    EXPECT_EQ(img->picture(), chosen) << i;
    EXPECT_EQ(img->color(), Color::White()) << i;
  }
  // 0.8 + 0.2 s before it moves, 2 s of move: it lands exactly on (-0.11, 0), its size kept.
  h->StepSeconds(0.95);
  // At 0.95 s the part already hangs under the holder, but the move starts only at 1.0 s.
  EXPECT_EQ(part.parent(), &gp().SelectedItemHolder->gameObject());
  EXPECT_FALSE(gp().Vignete->gameObject().activeSelf()) << "the vignette waits for the move";
  // This brings the clock to 3.05 s, just past the end of the move at 3.0 s.
  h->StepSeconds(2.1);
  EXPECT_NEAR(part.position().x, -0.11f, 1e-6);
  EXPECT_NEAR(part.position().y, 0, 1e-6);
  EXPECT_NEAR(part.lossyScale().x, scale.x, 1e-5);
  EXPECT_NEAR(part.lossyScale().y, scale.y, 1e-5);
  // Taps stay blocked until the stick is back on its shelf and the flavor screen is in.
  const double back = StepUntil([&] { return part.parent() == &item; }, 3);
  // Counted from 3.05 s, so the whole trip from tap to shelf takes about 5 s.
  EXPECT_NEAR(back, 2.0, 0.1);
  // Local values are compared exactly: the part must sit on its item with no drift left from the
  // two changes of parent, or the shelf would show it displaced or resized.
  EXPECT_EQ(part.localPosition(), (engine::Vec2{0, 0}));
  EXPECT_EQ(part.localScale(), (engine::Vec2{1, 1}));
  EXPECT_EQ(h->Find("StickScreen"), nullptr) << "off (found only while active)";
  TapAt(FlavorItem(2));
  EXPECT_EQ(phase(), 4) << "the flavors take taps at once";
}

// Both cases share the jar's pictures on the machine. They part in the cotton: a plain flavor
// tints white sprites with the jar's sugar color, while the magic one swaps in its own sprites and
// leaves them untinted.
TEST_F(Selections, TheMachineIsDressedForAPlainOrTheMagicFlavor) {
  struct Case {
    int flavor;
    bool magic;
  };
  for (const Case c : {Case{6, false}, Case{4, true}}) {
    LaunchWorkshop();
    ChooseShape(2);
    ChooseStick(1);
    engine::SceneObject& jar = *FlavorItem(c.flavor).child(0);
    // The jar's own particles are the source of the expected tint, so the test holds no color
    // table of its own.
    const Color sugar =
        jar.Find("Particle System")->GetComponent<engine::ParticleSystem>()->startColor();
    game::Gameplay& g = gp();
    // Read before the choice, since the magic flavor must leave the image at index 7 as it was,
    // unlike the seven before it.
    const Color seventhBefore = g.CottonImages[7]->color();
    // Also taken early: the magic flavor moves this emitter to another parent.
    engine::SceneObject* plainParent = g.PSFlavor->gameObject().parent();
    ChooseFlavor(c.flavor);
    // By the time phase 6 shows, the dressing must be complete; nothing steps between here and the
    // checks.
    ASSERT_LT(StepUntil([&] { return phase() == 6; }, 10), 10);

    EXPECT_EQ(g.FlavorCream->picture(),
              jar.Find("FlavorCream")->GetComponent<engine::Image>()->picture());
    EXPECT_EQ(g.JarLabel->picture(), jar.Find("Label")->GetComponent<engine::Image>()->picture());
    auto* text = jar.Find("Text")->GetComponent<engine::Image>();
    EXPECT_EQ(g.JarText->picture(), text->picture());
    EXPECT_EQ(g.JarText->size(), text->size()) << "the lettering keeps its own width";
    EXPECT_EQ(g.PSFlavor->startColor(), sugar);
    engine::Image& body = *stick().CottonShape;
    if (c.magic) {
      // The two emitters trade places: the plain one goes to the holder and the magic one sits
      // beside the cream.
      EXPECT_EQ(g.PSFlavor->gameObject().parent(), g.psHolder.Get()) << "out of the machine";
      EXPECT_EQ(g.PSFlavorMagic->gameObject().parent(), g.FlavorCream->gameObject().parent());
      for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(g.CottonImages[i]->picture(), g.MagicCottonSprites[i]) << i;
        EXPECT_EQ(g.CottonImages[i]->color(), Color::White()) << i;
      }
      EXPECT_EQ(g.CottonImages[7]->color(), seventhBefore);
      // Index 1 is shape 2, as shapes count from 1 and the sprite arrays from 0.
      EXPECT_EQ(body.picture(), g.ShapeSpritesMagic[1]);
      EXPECT_EQ(body.color(), Color::White());
    } else {
      EXPECT_EQ(g.PSFlavor->gameObject().parent(), plainParent);
      EXPECT_EQ(g.CottonSpriteSugar->color(), sugar);
      for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(g.CottonImages[i]->picture(), g.WhiteCottonSprites[i]) << i;
        EXPECT_EQ(g.CottonImages[i]->color(), sugar) << i;
      }
      // Halfway between the sugar color and white, channel by channel: a red of 0.4 gives (1 +
      // 0.4) / 2 = 0.7, and a full alpha of 1 stays 1.
      const Color half{(1 + sugar.r) / 2, (1 + sugar.g) / 2, (1 + sugar.b) / 2, (1 + sugar.a) / 2};
      EXPECT_EQ(g.CottonImages[7]->color(), half);
      EXPECT_EQ(body.picture(), g.ShapeSprites[1]);
      EXPECT_EQ(body.color(), sugar);
    }
  }
}

}  // namespace
