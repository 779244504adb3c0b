// The workshop scene's contract, and the shape screen: a tap records the shape and flies its
// icon to the middle at three times its size; then the stick screen comes in.
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/group.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using game::GameData;
using testing_support::WorkshopTest;

class Shapes : public WorkshopTest {};

TEST_F(Shapes, TheSceneHasTheStructureItsControllerRelies) {
  LaunchWorkshop();
  game::Gameplay& g = gp();
  EXPECT_EQ(phase(), 1);
  EXPECT_TRUE(g.ButtonHome->activeSelf());
  for (auto* b : {g.ButtonBack.Get(), g.ButtonNext.Get(), g.ButtonReplay.Get()})
    EXPECT_FALSE(b->activeSelf()) << b->name();
  // Screen roots: parents of the entries, the machine's one level further up.
  EXPECT_EQ(g.ScreenRoot(0)->name(), "ShapeScreen");
  EXPECT_EQ(g.ScreenRoot(1)->name(), "StickScreen");
  EXPECT_EQ(g.ScreenRoot(2)->name(), "FlavorScreen");
  EXPECT_EQ(g.ScreenRoot(3)->name(), "MachineScreen");
  EXPECT_TRUE(g.ScreenRoot(0)->activeSelf());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(g.ScreenRoot(i)->activeSelf()) << i;
  // Shape buttons 1..4 beside the sparkles, each with its icon.
  engine::SceneObject* buttons = g.ParticlesSelectShape->gameObject().parent();
  ASSERT_EQ(buttons->childCount(), 5u);
  for (int n = 1; n <= 4; ++n)
    EXPECT_NE(buttons->child(n)->Find("ShapeHolder1/ShapeIcon"), nullptr);
  // Stick and flavor items 1..12 with the parts that fly.
  for (int n = 1; n <= 12; ++n) {
    engine::SceneObject* part = g.AnimMiniGames[1]->gameObject().child(n)->child(0);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->GetComponent<engine::Animator>(), nullptr);
    EXPECT_NE(part->child(4)->GetComponent<engine::Image>(), nullptr);
    engine::SceneObject* jar = g.AnimMiniGames[2]->gameObject().child(n)->child(0);
    for (const char* name : {"Particle System", "FlavorCream", "Label", "Text"})
      EXPECT_NE(jar->Find(name), nullptr) << name;
    EXPECT_NE(jar->Find("Particle System")->child(0)->GetComponent<engine::ParticleSystem>(),
              nullptr);
  }
  EXPECT_EQ(g.AnimMiniGames[1]->GetComponent<engine::Group>()->alpha(), 0);
  EXPECT_EQ(g.AnimMiniGames[2]->GetComponent<engine::Group>()->alpha(), 0);
  // The stick, hidden, with its named children and its holder beside its parent.
  game::CottonStick& s = stick();
  EXPECT_FALSE(s.gameObject().activeSelf());
  EXPECT_EQ(s.gameObject().name(), "StickHolder");
  EXPECT_EQ(s.CottonShape->gameObject().name(), "Cotton");
  EXPECT_NE(s.gameObject().Find("Stick")->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_NE(s.gameObject().parent()->parent()->Find("DecorationsHolder"), nullptr);
  EXPECT_NE(s.gameObject().child(0)->GetComponent<engine::Image>(), nullptr);
  EXPECT_NE(s.gameObject().child(3)->GetComponent<engine::Image>(), nullptr);
  for (auto& o : g.shapeEdgeColliders) EXPECT_TRUE(o);
  EXPECT_GE(g.CottonImages.size(), 8u);
  EXPECT_FALSE(g.ButtonMachineOn->enabled());
  EXPECT_FALSE(g.Vignete->gameObject().activeSelf());
}

TEST_F(Shapes, TheIconFliesToTheMiddleAtThreeTimesItsSizeAndComesBack) {
  for (int n : {1, 3}) {
    LaunchWorkshop();
    engine::SceneObject& icon = *Shape(n).Find("ShapeHolder1/ShapeIcon");
    engine::SceneObject* holder = icon.parent();
    const double tapped = e().time();
    ChooseShape(n);
    EXPECT_EQ(GameData::SelectedShape(), n);
    EXPECT_TRUE(gp().ParticlesSelectShape->gameObject().activeSelf());
    // Two seconds of flight onto the origin at 3x, half a second of hold, then the fade.
    h->StepSeconds(2.05);
    EXPECT_EQ(icon.position(), (engine::Vec2{0, 0})) << "shape " << n;
    EXPECT_EQ(icon.localScale(), (engine::Vec2{3, 3}));
    engine::Group& holderGroup = *gp().SelectedItemHolder;
    const double fade = StepUntil([&] { return holderGroup.alpha() < 1; }, 1);
    EXPECT_NEAR(e().time() - tapped, 2.5, 0.05);
    EXPECT_LT(fade, 1);
    EXPECT_EQ(icon.parent(), &gp().SelectedItemHolder->gameObject());
    // Then the stick screen, and the icon back home at its own size.
    const double back = StepUntil([&] { return icon.parent() == holder; }, 3);
    EXPECT_NEAR(e().time() - tapped, 4.0, 0.1) << "the whole sequence lasts about 4 s";
    EXPECT_GT(back, 1.5);
    EXPECT_EQ(icon.localPosition(), (engine::Vec2{0, 0}));
    EXPECT_EQ(icon.localScale(), (engine::Vec2{1, 1}));
    EXPECT_FALSE(gp().ScreenRoot(0)->activeSelf());
    EXPECT_TRUE(gp().ScreenRoot(1)->activeSelf());
  }
}

TEST_F(Shapes, TwoQuickTapsTakeTheFirst) {
  LaunchWorkshop();
  TapAt(Shape(2));
  TapAt(Shape(4));
  EXPECT_EQ(GameData::SelectedShape(), 2);
  EXPECT_EQ(phase(), 2);
  h->StepSeconds(5);
  EXPECT_EQ(GameData::SelectedShape(), 2);
}

}  // namespace
