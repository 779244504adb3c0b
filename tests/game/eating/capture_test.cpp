// The capture of a finished candy, read back pixel by pixel: the first texture holds the
// cotton and the pieces on it, the second only the toys, both where the child saw them.
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/decorating/decorations_menu.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/eating/eat_cotton.h"
#include "game/scenes/capture_parts.h"
#include "game/ui/widgets.h"
#include "tests/game/workshop/workshop_fixture.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Color;
using engine::Color32;
using game::CaptureCottonStickImg;
using testing_support::GameTest;
namespace layout = engine::layout;

constexpr Color kCotton = Color::Hex(0xff80c0);
constexpr Color kStick = Color::Hex(0x804000);
constexpr Color kPearl = Color::Hex(0xffe040);
constexpr Color kToy = Color::Hex(0x3060ff);
constexpr Color kFixed = Color::Hex(0x20c040);

struct Bench {
  bool pieces = true;
  bool toys = true;
};

// A workshop in miniature: a stick with its cotton in the decorations holder, pieces on the
// candy, toys in their holder, and one fixed child of each holder that is not a piece.
void BuildBench(engine::Engine& e, Bench b) {
  engine::Camera& cam = game::ui::MakeMainCamera(e, Color::Hex(0xffffff));
  engine::SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  auto solid = [&](const char* name, engine::SceneObject* parent, engine::RectDef r, Color c) {
    return &game::ui::MakeImage(e, name, parent, r, "", c).gameObject();
  };
  engine::SceneObject* holder =
      solid("DecorationsHolder", &canvas, layout::Pin({0.5f, 0.5f}, {900, 1400}, {0, 100}),
            Color::Clear());
  engine::SceneObject* stick =
      solid("StickHolder", holder, layout::Pin({0.5f, 0.5f}, {60, 700}, {0, -300}), kStick);
  solid("Cotton", stick, layout::Pin({0.5f, 0.5f}, {500, 500}, {0, 500}), kCotton);
  engine::SceneObject* toys = solid("ToysHolder", holder, layout::Stretch(), Color::Clear());
  solid("FixedToy", toys, layout::Pin({0.5f, 0.5f}, {120, 120}, {300, -600}), kFixed);
  solid("Frame", holder, layout::Pin({0.5f, 0.5f}, {120, 120}, {-350, 500}), kFixed);
  if (b.pieces) {
    engine::SceneObject* pearl = solid("_prefabDecoration(Clone)", holder,
                                       layout::Pin({0.5f, 0.5f}, {100, 100}, {120, 300}), kPearl);
    pearl->SetLocalRotation(30);
    pearl->AddComponent<engine::CircleCollider>().SetRadius(50);
    pearl->AddComponent<engine::Rigidbody>();
  }
  if (b.toys)
    solid("_prefabDecorationToy", toys, layout::Pin({0.5f, 0.5f}, {160, 160}, {-300, -550}), kToy);
  game::scenes::AddCaptureParts(e, cam.gameObject(), *canvas.GetComponent<engine::Canvas>(),
                                *holder->GetComponent<engine::RectTransform>());
}

class Capture : public GameTest {
 protected:
  void Shoot(Bench b, int width = 1080, int height = 1920) {
    Launch({.width = width, .height = height});
    e().RegisterScene("CaptureBench", [b](engine::Engine& en) { BuildBench(en, b); });
    ASSERT_TRUE(e().LoadScene("CaptureBench"));
    ASSERT_TRUE(h->StepUntilScene("CaptureBench", 2));
    h->Step(2);
    auto sink = engine::Trace::SetSink([this](std::string_view l) { trace.emplace_back(l); });
    auto* capture = h->Require("Main Camera").GetComponent<CaptureCottonStickImg>();
    capture->Screenshot1();
    h->StepSeconds(0.5);
    capture->Screenshot2();
    engine::Trace::SetSink(sink);
  }
  // The capture's pixel under `object` as the workshop shows it, taken `closeUp` times as far
  // from the middle of the screen.
  Color32 At(const engine::TextureRef& t, const char* object, float closeUp = 1) {
    const engine::Vec2 middle{t->width() * 0.5f, t->height() * 0.5f};
    engine::Vec2 p = middle + (h->ScreenPointOf(h->Require(object)) - middle) * closeUp;
    return t->GetPixel32(int(p.x), int(p.y));
  }
  static void ExpectColor(Color32 got, Color want, const char* what) {
    Color32 w = Color32::From(want);
    EXPECT_NEAR(got.r, w.r, 3) << what;
    EXPECT_NEAR(got.g, w.g, 3) << what;
    EXPECT_NEAR(got.b, w.b, 3) << what;
    EXPECT_NEAR(got.a, w.a, 3) << what;
  }
  static int OpaquePixels(const engine::TextureRef& t) {
    int n = 0;
    for (size_t i = 3; i < t->raw().size(); i += 4) n += t->raw()[i] != 0;
    return n;
  }
  std::vector<std::string> trace;
};

TEST_F(Capture, CottonWithItsPiecesAndTheToysApart) {
  Shoot({});
  const auto& cotton = CaptureCottonStickImg::cottonStickFinished();
  const auto& toys = CaptureCottonStickImg::cottonStickToys();
  ASSERT_TRUE(cotton && toys);
  EXPECT_EQ(cotton->width(), 1080);
  EXPECT_EQ(cotton->height(), 1920);
  EXPECT_EQ(toys->width(), 1080);

  struct Probe {
    const char* object;
    Color inCotton, inToys;
  } probes[] = {
      {"Cotton", kCotton, Color::Clear()},
      {"_prefabDecoration(Clone)", kPearl, Color::Clear()},
      {"_prefabDecorationToy", Color::Clear(), kToy},
      {"StickHolder", Color::Clear(), Color::Clear()},  // the stick is handed over, not captured
      {"FixedToy", Color::Clear(), Color::Clear()},     // not a piece
      {"Frame", Color::Clear(), Color::Clear()},        // not a piece
  };
  for (const Probe& p : probes) {
    ExpectColor(At(cotton, p.object), p.inCotton, p.object);
    ExpectColor(At(toys, p.object), p.inToys, p.object);
  }
  // Row 0 is the bottom: the cotton stands in the upper half of the picture.
  EXPECT_GT(At(cotton, "Cotton").a, 0);
  EXPECT_EQ(cotton->GetPixel32(540, 1919 - 1100).a, 0);

  // The copies are pictures only: they neither move nor answer the pointer.
  engine::SceneObject* copy =
      h->Require("CaptureCanvas").FindInChildren("_prefabDecoration(Clone)(Clone)");
  ASSERT_NE(copy, nullptr);
  h->Step();
  EXPECT_EQ(copy->GetComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(copy->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(copy->GetComponent<engine::Image>(), nullptr);

  ASSERT_EQ(trace.size(), 2u);
  EXPECT_NE(trace[0].find(R"("event":"capture","texture":1,"w":1080,"h":1920)"), std::string::npos);
  EXPECT_NE(trace[1].find(R"("event":"capture","texture":2,"w":1080,"h":1920)"), std::string::npos);
}

TEST_F(Capture, WithoutPiecesOrToys) {
  struct Case {
    Bench bench;
    bool pearlShown, toysEmpty;
  } cases[] = {{{.pieces = false, .toys = true}, false, false},
               {{.pieces = true, .toys = false}, true, true},
               {{.pieces = false, .toys = false}, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pieces " << c.bench.pieces << ", toys " << c.bench.toys);
    Shoot(c.bench);
    const auto& cotton = CaptureCottonStickImg::cottonStickFinished();
    const auto& toys = CaptureCottonStickImg::cottonStickToys();
    ExpectColor(At(cotton, "Cotton"), kCotton, "the cotton body");
    if (c.pearlShown) ExpectColor(At(cotton, "_prefabDecoration(Clone)"), kPearl, "the pearl");
    // The cotton alone: exactly its 500 x 500 units on a 1920-unit-tall screen.
    if (!c.pearlShown) {
      EXPECT_NEAR(OpaquePixels(cotton), 500 * 500, 2 * 500 + 4);
    }
    if (c.toysEmpty) {
      EXPECT_EQ(OpaquePixels(toys), 0) << "nothing of the candy in the toys";
    } else {
      ExpectColor(At(toys, "_prefabDecorationToy"), kToy, "the toy");
    }
  }
}

TEST_F(Capture, AWideScreenTakesTheCandyCloserUp) {
  // On 3:4 the canvas is 1440 units wide around a candy sized for 1080: the capture comes a
  // quarter closer, about the middle of the screen, and still covers the whole screen.
  struct Case {
    int width, height;
    float closeUp;
  } cases[] = {{900, 1200, 1.25f}, {540, 1260, 1.0f}, {1080, 1920, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_FLOAT_EQ(game::scenes::CandyCloseUp(float(c.width) / float(c.height)), c.closeUp);
    Shoot({.pieces = false, .toys = true}, c.width, c.height);
    const auto& cotton = CaptureCottonStickImg::cottonStickFinished();
    const auto& toys = CaptureCottonStickImg::cottonStickToys();
    ASSERT_TRUE(cotton && toys);
    EXPECT_EQ(cotton->width(), c.width);
    EXPECT_EQ(cotton->height(), c.height);
    ExpectColor(At(cotton, "Cotton", c.closeUp), kCotton, "the cotton body");
    ExpectColor(At(toys, "_prefabDecorationToy", c.closeUp), kToy, "the toy");
    ExpectColor(At(toys, "FixedToy", c.closeUp), Color::Clear(), "not a piece");
    // The 500-unit cotton, at the screen's pixels per unit and the close-up.
    const float side = 500 * float(c.height) / 1920 * c.closeUp;
    EXPECT_NEAR(OpaquePixels(cotton), side * side, 2 * side + 4);
  }
}

class CaptureOnTheRoad : public testing_support::WorkshopTest {};

TEST_F(CaptureOnTheRoad, OnAWideScreenBagBowAndStickComeCloserWithTheCotton) {
  LaunchWorkshop({.width = 900, .height = 1200});
  PlayToDecorating(2, 2, 1);
  h->StepSeconds(0.5);
  h->TapObject("ButtonNext");
  h->StepSeconds(1.1);
  h->TapObject("ButtonNext");
  ASSERT_EQ(phase(), 12);
  auto* menu = e().FindObjectOfType<game::DecorationsMenuScript>();
  ASSERT_TRUE(menu && menu->CottonBag && menu->Bow);
  const engine::Vec2 middle{450, 600};
  constexpr float kCloseUp = 1.25f;
  auto closer = [&](engine::SceneObject& o) {
    return middle + (h->ScreenPointOf(o) - middle) * kCloseUp;
  };
  const engine::Vec2 bag = closer(menu->CottonBag->gameObject()),
                     bow = closer(menu->Bow->gameObject()),
                     stickAt = closer(*stick().gameObject().child(0)),
                     cotton = closer(*stick().gameObject().Find("Cotton"));
  ASSERT_TRUE(h->StepUntilScene("Gameplay2", 6));
  h->StepSeconds(2);  // the mask is made and bound
  struct Probe {
    const char* object;
    engine::Vec2 want;
  } probes[] = {{"Canvas/CottonBag", bag}, {"Canvas/Bow", bow}, {"Canvas/Stick", stickAt}};
  for (const Probe& p : probes) {
    const engine::Vec2 got = h->ScreenPointOf(h->Require(p.object));
    EXPECT_NEAR(got.x, p.want.x, 1.5f) << p.object;
    EXPECT_NEAR(got.y, p.want.y, 1.5f) << p.object;
  }
  // The cotton came as close: the mask holds it under the finger where it now shows.
  auto& eat = *h->Require("Main Camera").GetComponent<game::GamepalyEatCotton>();
  const int mx = int(cotton.x * eat.screenScale), my = int(cotton.y * eat.screenScale);
  EXPECT_GT(eat.texCopy->raw()[size_t(my) * eat.texCopy->width() + mx], game::eating::kAlphaLimit);
}

}  // namespace
