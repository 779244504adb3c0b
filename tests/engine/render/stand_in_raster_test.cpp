// A window's frames never wait on a rasterizer: a picture shown at a size it has no raster for
// yet is drawn from the nearest one it has, until the right one is made. Headless runs and
// captures draw only exact rasters, so what they read back is the same on every run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "tests/support/harness.h"

namespace {

constexpr const char* kBadge =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<circle cx='50' cy='50' r='44' fill='#ffb0d0'/></svg>";

class StandInRasters : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir.File("badge.svg");
    std::ofstream(path) << kBadge;
    picture = engine::LoadPicture(path);
    ASSERT_TRUE(picture->ok());
  }
  void TearDown() override {
    engine::WaitForPictureWorkers();
    engine::ClearPictureCache();
  }
  engine::Engine engine_;
  testing_support::TempDir dir;
  engine::PictureRef picture;
};

TEST_F(StandInRasters, TheNearestMadeRasterStandsInUntilTheRightOneIsThere) {
  CANDY_SKIP_IN_BROWSER(
      "without threads a raster is made when first drawn, so none is ever stood in for");
  const engine::Texture* small = picture->TextureFor({100, 100});
  const engine::Texture* large = picture->TextureFor({400, 400});
  ASSERT_EQ(small->width(), 112);
  ASSERT_EQ(large->width(), 400);
  engine::AllowStandInRasters(true);
  struct Case {
    const char* what;
    float size;
    const engine::Texture* standIn;
  } cases[] = {
      {"the same distance from both: the larger, sharper one", 256, large},
      {"nearer the small one", 150, small},
      {"nearer the large one", 350, large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int made = engine::SvgRasterCount();
    EXPECT_EQ(picture->TextureFor({c.size, c.size}), c.standIn) << "drawn without waiting";
    engine::WaitForPictureWorkers();
    EXPECT_EQ(engine::SvgRasterCount(), made + 1) << "made on a worker meanwhile";
    const engine::Texture* exact = picture->TextureFor({c.size, c.size});
    int w = 0, h = 0;
    engine::Picture::RasterSize({c.size, c.size}, w, h);
    EXPECT_EQ(exact->width(), w) << "the right raster once made";
  }
}

TEST_F(StandInRasters, ThereIsNoneForAPictureNotMadeAtAnySizeYet) {
  CANDY_SKIP_IN_BROWSER(
      "without threads a raster is made when first drawn, so none is ever stood in for");
  engine::AllowStandInRasters(true);
  const int missed = engine::PictureMissedDraws();
  EXPECT_EQ(picture->TextureFor({200, 200}), nullptr);
  EXPECT_EQ(engine::PictureMissedDraws(), missed + 1);
  engine::WaitForPictureWorkers();
  EXPECT_EQ(picture->TextureFor({200, 200})->width(), 208);
}

TEST_F(StandInRasters, CapturesAndRunsWithoutThemWaitForTheExactRaster) {
  CANDY_SKIP_IN_BROWSER(
      "without threads a raster is made when first drawn, so none is ever stood in for");
  const engine::Texture* small = picture->TextureFor({100, 100});
  ASSERT_TRUE(small);
  {
    SCOPED_TRACE("stand-ins never allowed (a new engine, a headless run)");
    EXPECT_EQ(picture->TextureFor({300, 300})->width(), 304);
  }
  engine::AllowStandInRasters(true);
  {
    SCOPED_TRACE("a capture under way");
    engine::ExactRasters exact;
    EXPECT_EQ(picture->TextureFor({500, 500})->width(), 512);
  }
  EXPECT_NE(picture->TextureFor({600, 600})->width(), 608) << "stand-ins again after it";
}

}  // namespace
