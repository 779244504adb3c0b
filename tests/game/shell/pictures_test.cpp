// Pictures of the shell at the moments a child sees them, written into a temporary folder; the
// test checks they are written, drawn and not blank.
#include "engine/render/render_system.h"
#include "game/shell/level_transition.h"
#include "tests/support/game_fixture.h"
#include "tests/support/harness.h"

namespace {
using testing_support::GameTest;

class ShellPictures : public GameTest {
 protected:
  // Saves the view and returns how many distinct colours a coarse sample of it has.
  int Shoot(const std::string& name) {
    auto* render = e().GetSystem<engine::RenderSystem>();
    engine::TextureRef shot = render->CaptureScreen(e());
    EXPECT_TRUE(engine::RenderSystem::WritePng(*shot, dir.File("shell_" + name + ".png")));
    std::vector<engine::Color32> seen;
    for (int y = 0; y < shot->height(); y += 97)
      for (int x = 0; x < shot->width(); x += 89) {
        engine::Color32 p = shot->GetPixel32(x, y);
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
      }
    return int(seen.size());
  }
  testing_support::TempDir dir;
};

TEST_F(ShellPictures, HomeCurtainAndWorkshop) {
  Launch();
  ToHome();
  EXPECT_GT(Shoot("home"), 20);
  game::LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
  h->StepSeconds(0.45);
  EXPECT_GT(Shoot("curtain_closing"), 10);
  h->StepSeconds(0.7);
  EXPECT_GT(Shoot("curtain_closed"), 5);
  ASSERT_TRUE(h->StepUntilScene("Gameplay", 1));
  h->StepSeconds(0.5);
  EXPECT_GT(Shoot("curtain_opening"), 10);
  h->StepSeconds(1);
  EXPECT_GT(Shoot("workshop"), 10);
}

TEST_F(ShellPictures, HomeOnATabletAndATallPhone) {
  for (auto [w, h2, name] :
       {std::tuple{1536, 2048, "home_tablet"}, std::tuple{900, 2100, "home_tall"}}) {
    Launch({.width = w, .height = h2});
    ToHome();
    EXPECT_GT(Shoot(name), 20);
  }
}

// Pixels of column `x` that differ between two pictures of one size.
int ColumnDifferences(const engine::Texture& a, const engine::Texture& b, int x) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) n += !(a.GetPixel32(x, y) == b.GetPixel32(x, y));
  return n;
}

TEST_F(ShellPictures, TheCurtainCoversAnyWindowShapeAndHidesWhenOpen) {
  for (auto [w, h2] : {std::pair{540, 1260}, std::pair{1536, 2048}, std::pair{1920, 1080},
                       std::pair{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h2));
    Launch({.width = w, .height = h2});
    ToHome();
    auto* render = e().GetSystem<engine::RenderSystem>();
    engine::SceneObject& curtain = game::LevelTransition::Instance()->gameObject();
    // Open, the curtain shows nowhere: the view is the same without it.
    engine::TextureRef open = render->CaptureScreen(e());
    curtain.SetActive(false);
    engine::TextureRef without = render->CaptureScreen(e());
    curtain.SetActive(true);
    // Closed, nothing of the scene behind shows at the sides: the home screen and the workshop
    // look the same there.
    game::LevelTransition::Instance()->HideSceneAndLoadNext("Gameplay");
    h->StepSeconds(1.15);
    engine::TextureRef closedHome = render->CaptureScreen(e());
    ASSERT_TRUE(h->StepUntilScene("Gameplay", 1));
    engine::TextureRef closedWorkshop = render->CaptureScreen(e());
    for (int x : {0, w / 10, w / 4, w - 1 - w / 4, w - 1 - w / 10, w - 1}) {
      EXPECT_EQ(ColumnDifferences(*open, *without, x), 0) << "open curtain seen at x " << x;
      EXPECT_EQ(ColumnDifferences(*closedHome, *closedWorkshop, x), 0)
          << "the scene shows through at x " << x;
    }
  }
}

}  // namespace
