// While the stick gathers, what a child sees of the cotton being spun: the strand winding onto
// the stick and the sugar heap in the bowl's middle read as soft cotton in the flavor's colours,
// read from the drawn frames of the real scene swept by a finger.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "game/scenes/workshop_art.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Color32;
using engine::TextureRef;
using testing_support::WorkshopTest;

int Lightness(Color32 c) {
  return (c.r * 30 + c.g * 59 + c.b * 11) / 100;
}
int Chroma(Color32 c) {
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}
// The hue in degrees, for pixels with some colour in them.
float Hue(Color32 c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  const float d = float(std::max(1, hi - lo));
  float h;
  if (hi == c.r)
    h = std::fmod(float(c.g - c.b) / d + 6, 6);
  else if (hi == c.g)
    h = float(c.b - c.r) / d + 2;
  else
    h = float(c.r - c.g) / d + 4;
  return h * 60;
}
float HueGap(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// What one part puts on the frame: its pixels as drawn, where they differ from the frame drawn
// without it.
struct Look {
  std::vector<Color32> pixels;
  int Share(auto&& test) const {
    int n = 0;
    for (Color32 c : pixels) n += test(c);
    return pixels.empty() ? 0 : n * 100 / int(pixels.size());
  }
};

class GatheringLook : public WorkshopTest {
 protected:
  TextureRef Shot() { return e().GetSystem<engine::RenderSystem>()->CaptureScreen(e()); }
  Look PartLook(engine::SceneObject& part) {
    TextureRef with = Shot();
    part.SetActive(false);
    TextureRef without = Shot();
    part.SetActive(true);
    Look look;
    for (int y = 0; y < with->height(); ++y)
      for (int x = 0; x < with->width(); ++x) {
        const Color32 a = with->GetPixel32(x, y), b = without->GetPixel32(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24)
          look.pixels.push_back(a);
      }
    return look;
  }
};

TEST_F(GatheringLook, TheStrandAndTheSugarHeapAreSoftCottonInTheFlavorsColours) {
  struct Case {
    int flavor, width, height;
  };
  // Strawberry, orange and cherry (the tints of the blots once seen), and the rainbow.
  for (auto [flavor, width, height] : {Case{1, 540, 1260}, Case{6, 900, 1200}, Case{8, 540, 1260},
                                       Case{4, 540, 1260}, Case{4, 900, 1200}}) {
    SCOPED_TRACE("flavor " + std::to_string(flavor) + " at " + std::to_string(width) + "x" +
                 std::to_string(height));
    LaunchWorkshop({.width = width, .height = height});
    ChooseShape(2);
    ChooseStick(4);
    ChooseFlavor(flavor);
    SwitchOn();
    WaitForStick();
    h->StepSeconds(1);
    Sweep(2.5, /*keepDown=*/true);  // the finger keeps sweeping below
    ASSERT_TRUE(stick().bAddCotton) << "gathering";
    const bool magic = flavor == 4;
    const Color32 flavorColour = Color32::From(game::art::kFlavorColors[flavor - 1].particle);
    const float flavorHue = Hue(flavorColour);
    const int tint = Lightness(flavorColour);
    engine::SceneObject& strand = stick().AddCottonImage->gameObject();
    engine::SceneObject& heap = gp().CottonSpriteSugar->gameObject();
    std::vector<float> strandHues, heapHues;
    for (int frame = 0; frame < 5; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // The finger goes on round the bowl, a few frames between looks.
      for (int i = 0; i < 11; ++i) {
        const float a = float(frame * 11 + i) * 0.25f;
        h->Move(engine::Camera::Main()->WorldToScreen(
            {-0.4f + 0.8f * std::cos(a), -1.4f + 0.25f * std::sin(a)}));
        h->Step();
      }
      ASSERT_TRUE(strand.activeInHierarchy());
      for (auto [part, name, hues] :
           {std::tuple{&strand, "strand", &strandHues}, std::tuple{&heap, "heap", &heapHues}}) {
        SCOPED_TRACE(name);
        const Look look = PartLook(*part);
        ASSERT_GT(look.pixels.size(), 300u);
        // No dark blot.
        EXPECT_LT(look.Share([](Color32 c) { return Lightness(c) < 120; }), 30);
        for (Color32 c : look.pixels)
          if (Chroma(c) > 30) hues->push_back(Hue(c));
        if (magic) continue;
        // Tinted with the flavor's own colour, not white...
        EXPECT_GT(
            look.Share([&](Color32 c) { return Chroma(c) > 30 && HueGap(Hue(c), flavorHue) < 25; }),
            50);
        // ...and soft: lit above its tint in places, as fluff is, not one flat colour.
        EXPECT_GT(look.Share([&](Color32 c) { return Lightness(c) > tint + 12; }), 20);
      }
    }
    if (magic)
      for (auto [name, hues] : {std::pair{"strand", &strandHues}, std::pair{"heap", &heapHues}}) {
        // The rainbow: its colours spread round the wheel, not one tint.
        int sixths[6] = {};
        for (float hue : *hues) ++sixths[int(hue / 60) % 6];
        int seen = 0;
        for (int n : sixths) seen += n > int(hues->size()) / 25;
        EXPECT_GE(seen, 3) << name;
      }
  }
}

}  // namespace
