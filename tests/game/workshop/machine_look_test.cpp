// What a child sees in the workshop, read from the drawn frames: sparkles behind every flight,
// the sugar pouring in, the flavor shelf gone once the machine comes, the stick and its cotton.
#include <array>
#include <cmath>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/workshop_art.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Color32;
using engine::TextureRef;
using engine::Vec2;
using testing_support::ScreenBox;
using testing_support::WorkshopTest;

class MachineLook : public WorkshopTest {
 protected:
  TextureRef Shot() { return e().GetSystem<engine::RenderSystem>()->CaptureScreen(e()); }
  // The same frame drawn with and without `part`: what it alone puts on screen.
  std::pair<TextureRef, TextureRef> WithAndWithout(engine::Component& part) {
    TextureRef with = Shot();
    part.SetEnabled(false);
    TextureRef without = Shot();
    part.SetEnabled(true);
    return {with, without};
  }
  static int Difference(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }
};

// Pixels that differ between two frames of one size.
int Differing(const engine::Texture& a, const engine::Texture& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += !(a.GetPixel32(x, y) == b.GetPixel32(x, y));
  return n;
}

// Which sixth of the colour wheel a pixel's hue falls in, or -1 for a greyish one.
int HueSextant(Color32 c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo < 40) return -1;
  float h;
  if (hi == c.r)
    h = std::fmod(float(c.g - c.b) / float(hi - lo) + 6, 6);
  else if (hi == c.g)
    h = float(c.b - c.r) / float(hi - lo) + 2;
  else
    h = float(c.r - c.g) / float(hi - lo) + 4;
  return int(h) % 6;
}

TEST_F(MachineLook, SugarPoursFromTheJarIntoTheBowlInTheFlavorsColours) {
  for (int flavor = 1; flavor <= 12; ++flavor) {
    SCOPED_TRACE("flavor " + std::to_string(flavor));
    LaunchWorkshop({.width = 540, .height = 960});
    ChooseShape(1);
    ChooseStick(1);
    ChooseFlavor(flavor);
    const bool magic = flavor == 4;
    engine::ParticleSystem& pour = magic ? *gp().PSFlavorMagic : *gp().PSFlavor;
    ASSERT_LT(StepUntil([&] { return pour.isPlaying(); }, 20), 20);
    // The pour's path on screen: from the jar's mouth to the middle of the bowl.
    const Vec2 from = h->ScreenPointOf(pour.gameObject());
    const Vec2 to = h->ScreenPointOf(h->Require("Bowl"));
    const Vec2 along = to - from;
    const float length = along.Length();
    const Color32 flavorColour = Color32::From(game::art::kFlavorColors[flavor - 1].particle);
    int thirds[3] = {}, framesWithSugar = 0, inColour = 0, sugar = 0;
    int sextants[6] = {};
    for (int frame = 0; frame < 24; ++frame) {
      h->StepSeconds(0.1);
      auto [with, without] = WithAndWithout(pour);
      int seen = 0;
      for (int y = 0; y < with->height(); ++y)
        for (int x = 0; x < with->width(); ++x) {
          const Vec2 p = Vec2{float(x), float(y)} - from;
          const float t = (p.x * along.x + p.y * along.y) / (length * length);
          const float off = std::abs(p.x * along.y - p.y * along.x) / length;
          if (t < 0 || t >= 1 || off > 60) continue;
          const Color32 c = with->GetPixel32(x, y);
          if (Difference(c, without->GetPixel32(x, y)) < 60) continue;
          ++seen;
          ++thirds[int(t * 3)];
          inColour += Difference(c, flavorColour) < 48;
          if (int s = HueSextant(c); s >= 0) ++sextants[s];
        }
      framesWithSugar += seen > 150;
      sugar += seen;
    }
    EXPECT_GE(framesWithSugar, 18) << "a stream, not a few specks";
    for (int third : thirds) EXPECT_GT(third, 1500) << "all the way from the jar to the bowl";
    if (magic) {
      int hues = 0;
      for (int s : sextants) hues += s > sugar / 20;
      EXPECT_GE(hues, 3) << "the magic sugar runs through the rainbow";
    } else {
      EXPECT_GT(inColour, sugar / 4) << "the sugar shows the flavor's own colour";
    }
  }
}

TEST_F(MachineLook, NothingOfTheFlavorShelfShowsOnceTheMachineComes) {
  for (auto [w, hh] : {std::pair{540, 1260}, std::pair{900, 1200}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hh));
    LaunchWorkshop({.width = w, .height = hh});
    ChooseShape(2);
    ChooseStick(3);
    ChooseFlavor(5);
    ASSERT_LT(StepUntil([&] { return phase() == 6; }, 12), 12);
    const double t0 = e().time();
    // The shelf's share of a frame: the frame as drawn against the same frame without it.
    auto shelfShows = [&] {
      engine::SceneObject* root = gp().ScreenRoot(2);
      if (!root || !root->activeInHierarchy()) return 0;
      auto* group = root->GetComponent<engine::Group>();
      const float alpha = group->alpha();
      TextureRef with = Shot();
      group->SetAlpha(0);
      TextureRef without = Shot();
      group->SetAlpha(alpha);
      return Differing(*with, *without);
    };
    EXPECT_GT(shelfShows(), 1000) << "the shelf is there as the machine routine begins";
    int frames = 0;
    while (gp().ScreenRoot(2) && e().time() - t0 < 4) {
      h->Step();
      if (e().time() - t0 < 1.0) continue;
      ++frames;
      EXPECT_EQ(shelfShows(), 0) << "at " << e().time() - t0 << " s into the machine";
    }
    EXPECT_GT(frames, 30) << "the shelf stays in the scene a while after it has gone from view";
  }
}

TEST_F(MachineLook, TheShapeScreenIsGoneOnceTheStickScreenTakesTaps) {
  LaunchWorkshop({.width = 540, .height = 960});
  ChooseShape(4);
  // What the shape screen (its board and its buttons) puts on the frame now.
  auto shapesShow = [&] {
    std::vector<std::pair<engine::Group*, float>> looks;
    looks.emplace_back(gp().AnimMiniGames[0]->GetComponent<engine::Group>(), 0);
    for (int n = 1; n <= 4; ++n) looks.emplace_back(Shape(n).GetComponent<engine::Group>(), 0);
    TextureRef with = Shot();
    for (auto& [group, alpha] : looks) alpha = group->alpha(), group->SetAlpha(0);
    TextureRef without = Shot();
    for (auto& [group, alpha] : looks) group->SetAlpha(alpha);
    return Differing(*with, *without);
  };
  EXPECT_GT(shapesShow(), 1000);
  ASSERT_LT(StepUntil([&] { return gp().ScreenRoot(1)->activeSelf(); }, 5), 5);
  int frames = 0;
  while (gp().ScreenRoot(0) && gp().ScreenRoot(0)->activeSelf()) {
    ++frames;
    EXPECT_EQ(shapesShow(), 0) << "behind the stick screen, " << frames << " frames in";
    h->Step();
  }
  EXPECT_GT(frames, 50);
}

TEST_F(MachineLook, SparklesTrailTheStickAndTheFlavorFlights) {
  LaunchWorkshop({.width = 540, .height = 960});
  ChooseShape(3);
  engine::ParticleSystem& sparkles = *gp().ParticlesSelectShape;
  auto sparklesShow = [&] {
    if (!sparkles.isActiveAndEnabled()) return 0;
    auto [with, without] = WithAndWithout(sparkles);
    return Differing(*with, *without);
  };
  ChooseStick(7);
  h->StepSeconds(1.4);  // the stick is on its way
  EXPECT_GT(sparklesShow(), 200) << "behind the stick";
  ChooseFlavor(9);
  h->StepSeconds(1.6);
  EXPECT_GT(sparklesShow(), 200) << "behind the jar";
  // They end with the flavor screen: none twinkle in the empty middle over the machine.
  ASSERT_LT(StepUntil([&] { return !gp().ScreenRoot(2); }, 15), 15);
  for (int i = 0; i < 6; ++i) {
    h->StepSeconds(0.5);
    EXPECT_EQ(sparklesShow(), 0) << i;
  }
}

bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// The chosen jar slides to the middle of the shelf over the others: nothing of the jars it
// passes is drawn over it.
TEST_F(MachineLook, TheFlyingJarPassesInFrontOfTheOthers) {
  struct Case {
    int flavor, width, height;
  };
  for (auto [flavor, width, height] :
       {Case{1, 540, 960}, Case{3, 540, 960}, Case{10, 540, 1260}, Case{12, 600, 800}}) {
    SCOPED_TRACE("flavor " + std::to_string(flavor) + " at " + std::to_string(width) + "x" +
                 std::to_string(height));
    LaunchWorkshop({.width = width, .height = height});
    ChooseShape(1);
    ChooseStick(1);
    ChooseFlavor(flavor);
    engine::SceneObject& flying = *gp().flavorItems[flavor - 1].jar;
    int overlapping = 0;
    for (int frame = 0; frame < 30; ++frame) {
      h->StepSeconds(0.05);
      const auto box = ScreenBox(flying);
      std::vector<engine::SceneObject*> passed;
      for (int n = 1; n <= 12; ++n) {
        engine::SceneObject* jar = gp().flavorItems[n - 1].jar.Get();
        if (n != flavor && jar->activeInHierarchy() && Overlap(box, ScreenBox(*jar)))
          passed.push_back(jar);
      }
      if (passed.empty()) continue;
      ++overlapping;
      TextureRef with = Shot();
      for (auto* jar : passed) jar->SetActive(false);
      TextureRef without = Shot();
      for (auto* jar : passed) jar->SetActive(true);
      // Inside the flying jar's middle (its glass, away from its rounded corners).
      const float cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
      const float hw = (box[2] - box[0]) * 0.3f, hh = (box[3] - box[1]) * 0.3f;
      int covered = 0;
      for (int y = int(cy - hh); y < int(cy + hh); ++y)
        for (int x = int(cx - hw); x < int(cx + hw); ++x)
          if (x >= 0 && y >= 0 && x < with->width() && y < with->height())
            covered += Difference(with->GetPixel32(x, y), without->GetPixel32(x, y)) > 12;
      EXPECT_EQ(covered, 0) << "frame " << frame;
    }
    EXPECT_GT(overlapping, 3) << "the flight passes over other jars";
  }
}

// From the narrowest phone to a tablet the machine stays whole on screen: the bowl, the switch
// with its hint hand tapping it, the stand's base, also while the machine bounces as it starts.
TEST_F(MachineLook, TheMachineStaysWholeOnEveryScreenShape) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{540, 1260}, Size{1080, 1920}, Size{900, 1200}}) {
    // Named apart: this clang's lambdas cannot capture a structured binding.
    const int width = size.width, height = size.height;
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    LaunchWorkshop({.width = width, .height = height});
    ChooseShape(1);
    ChooseStick(1);
    ChooseFlavor(2);
    engine::Button& sw = *gp().ButtonMachineOn;
    ASSERT_LT(StepUntil([&] { return sw.enabled(); }, 25), 25);
    engine::SceneObject& machine = *h->Find("Machine");
    auto onScreen = [&](const char* what, const engine::SceneObject& o) {
      const auto box = ScreenBox(o);
      EXPECT_TRUE(box[0] >= 0 && box[1] >= 0 && box[2] <= float(width) && box[3] <= float(height))
          << what << " at " << box[0] << "," << box[1] << " - " << box[2] << "," << box[3];
    };
    // Nothing of the machine is drawn on the screen's outermost pixels: it would be cut there.
    auto edgesClear = [&](const char* when) {
      // Its pictures switched off for one frame (switching the machine off would start its
      // arrival again).
      std::vector<engine::Image*> pictures;
      machine.GetComponentsInChildren(pictures);
      TextureRef with = Shot();
      for (auto* p : pictures) p->SetEnabled(false);
      TextureRef without = Shot();
      for (auto* p : pictures) p->SetEnabled(true);
      int cut = 0;
      for (int y = 0; y < height; ++y)
        cut += Difference(with->GetPixel32(0, y), without->GetPixel32(0, y)) > 12 ||
               Difference(with->GetPixel32(width - 1, y), without->GetPixel32(width - 1, y)) > 12;
      for (int x = 0; x < width; ++x)
        cut += Difference(with->GetPixel32(x, 0), without->GetPixel32(x, 0)) > 12;
      EXPECT_EQ(cut, 0) << when;
    };
    engine::SceneObject& hand = *h->Find("SwitchHint");
    ASSERT_TRUE(hand.activeInHierarchy()) << "the hint shows the first time";
    for (int frame = 0; frame < 6; ++frame) {
      SCOPED_TRACE("hint frame " + std::to_string(frame));
      onScreen("bowl", *machine.Find("Bowl"));
      onScreen("switch", sw.gameObject());
      onScreen("hint hand", hand);
      // The stand's foot is the bottom of its picture.
      EXPECT_GE(ScreenBox(*machine.Find("Body"))[1], 1.0f) << "base";
      if (frame % 3 == 0) edgesClear("with the hint");
      h->StepSeconds(0.2);
    }
    TapAt(sw.gameObject());
    h->StepSeconds(0.25);  // the bounce at its largest
    edgesClear("as it starts");
  }
}

TEST_F(MachineLook, BothStickPicturesShowTheChosenStick) {
  LaunchWorkshop({.width = 540, .height = 960});
  ChooseShape(1);
  ChooseStick(6);
  const engine::PictureRef chosen = gp().stickItems[5].picture->picture();
  ChooseFlavor(2);
  SwitchOn();
  WaitForStick();
  h->StepSeconds(1);
  engine::SceneObject& holder = stick().gameObject();
  auto* back = holder.child(0)->GetComponent<engine::Image>();
  auto* front = holder.child(3)->GetComponent<engine::Image>();
  EXPECT_EQ(back->picture(), chosen);
  EXPECT_EQ(front->picture(), chosen);
  // Child 3 alone draws the stick: the frame without child 0 still shows it.
  back->SetEnabled(false);
  auto [with, without] = WithAndWithout(*front);
  back->SetEnabled(true);
  EXPECT_GT(Differing(*with, *without), 2000);
}

}  // namespace
