// Where the child has eaten the cotton, the backdrop shows, and it reads as backdrop: no white
// patch that looks like cotton left behind, as a strong white glow behind the candy made of a
// light backdrop. Read from the drawn frames of the eating scene, for every backdrop a child
// can pick and the workshop's own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "engine/ui/raw_image.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/eating/eat_cotton.h"
#include "game/scenes/decorating_art.h"
#include "game/scenes/workshop_art.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Color32;
using engine::Vec2;
using game::CaptureCottonStickImg;
using game::GamepalyEatCotton;
using testing_support::GameTest;

int Chroma(Color32 c) {
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}
int Lightness(Color32 c) {
  return (c.r * 30 + c.g * 59 + c.b * 11) / 100;
}

// A round candy of pink cotton where the real one stands on a 1080 x 1920 capture.
constexpr Vec2 kCandyCentre{540, 1150};
constexpr float kCandyRadius = 240;

void CottonCapture() {
  auto cotton = engine::MakeTexture(1080, 1920);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x)
      if (std::hypot(x + 0.5f - kCandyCentre.x, y + 0.5f - kCandyCentre.y) < kCandyRadius)
        cotton->SetPixel32(x, y, {255, 150, 200, 255});
  cotton->Upload();
  CaptureCottonStickImg::cottonStickFinished() = cotton;
  CaptureCottonStickImg::cottonStickToys() = engine::MakeTexture(1080, 1920);
}

class EatenLook : public GameTest {};

TEST_F(EatenLook, AnEatenSpotShowsTheBackdropAndNoWhitePatch) {
  std::vector<std::string> backdrops(std::begin(game::art::decorating::kBackgrounds),
                                     std::end(game::art::decorating::kBackgrounds));
  backdrops.push_back(game::art::kWorkshopBackground);  // none picked: the workshop's own
  for (auto [width, height] : {std::pair{540, 1260}, std::pair{900, 1200}})
    for (const std::string& backdrop : backdrops) {
      SCOPED_TRACE(backdrop + " at " + std::to_string(width) + "x" + std::to_string(height));
      Launch({.width = width, .height = height, .firstScene = "Gameplay2", .beforeFirstScene = [&] {
                CottonCapture();
                GamepalyEatCotton::BackgroundSprite() = engine::LoadPicture(backdrop);
              }});
      ASSERT_TRUE(h->StepUntilScene("Gameplay2", 5));
      h->StepSeconds(2);
      h->TapObject("Canvas/ButtonTapToEat/Button");
      h->StepSeconds(1.5);
      auto* render = e().GetSystem<engine::RenderSystem>();
      auto& cotton = *h->Require("Cotton").GetComponent<engine::RawImage>();
      engine::TextureRef whole = render->CaptureScreen(e());
      cotton.SetEnabled(false);
      engine::TextureRef behind = render->CaptureScreen(e());
      cotton.SetEnabled(true);
      // Where the cotton shows now: it differs from the backdrop there.
      std::vector<Vec2> covered;
      for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
          const Color32 a = whole->GetPixel32(x, y), b = behind->GetPixel32(x, y);
          if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) {
            covered.push_back({float(x), float(y)});
          }
        }
      ASSERT_GT(covered.size(), 2000u);
      Vec2 middle{};
      for (Vec2 p : covered) middle = middle + p;
      middle = middle * (1.0f / float(covered.size()));
      // Bites over the middle of the candy, until a good part of it is gone.
      for (Vec2 d : {Vec2{0, 0}, Vec2{-60, 40}, Vec2{60, 40}, Vec2{-60, -40}, Vec2{60, -40}}) {
        h->Tap(middle + d);
        h->StepSeconds(0.5);
      }
      h->StepSeconds(1);
      engine::TextureRef eaten = render->CaptureScreen(e());
      cotton.SetEnabled(false);
      engine::TextureRef bare = render->CaptureScreen(e());
      cotton.SetEnabled(true);
      // The eaten pixels: where the cotton was and its mask is empty now (the soft bite edge,
      // where some cotton remains, left aside).
      GamepalyEatCotton& eat = *h->Require("Main Camera").GetComponent<GamepalyEatCotton>();
      auto mask = eat.texCopy->raw();
      std::vector<Color32> gone;
      int notBackdrop = 0;
      const int mw = eat.texCopy->width(), mh = eat.texCopy->height();
      // Empty here and all round (the mask is drawn smoothed, so its neighbours reach in).
      auto eatenAt = [&](int mx, int my) {
        for (int y = my - 1; y <= my + 1; ++y)
          for (int x = mx - 1; x <= mx + 1; ++x)
            if (x >= 0 && y >= 0 && x < mw && y < mh && mask[size_t(y) * mw + size_t(x)] != 0)
              return false;
        return true;
      };
      for (Vec2 p : covered) {
        if (!eatenAt(int(std::floor(p.x * eat.screenScale)),
                     int(std::floor(p.y * eat.screenScale))))
          continue;
        const Color32 now = eaten->GetPixel32(int(p.x), int(p.y));
        const Color32 b = bare->GetPixel32(int(p.x), int(p.y));
        gone.push_back(now);
        notBackdrop += std::abs(now.r - b.r) + std::abs(now.g - b.g) + std::abs(now.b - b.b) > 6;
      }
      ASSERT_GT(gone.size(), 1000u) << "the bites took cotton";
      EXPECT_EQ(notBackdrop, 0) << "what shows where it was eaten is the backdrop";
      // And the backdrop there is no white patch, which would read as cotton left: it keeps
      // its own colour and pattern there.
      int white = 0;
      for (Color32 c : gone) white += Lightness(c) > 244 && Chroma(c) < 14;
      EXPECT_LT(white * 100 / int(gone.size()), 60) << "% of it cotton-white";
    }
}

}  // namespace
