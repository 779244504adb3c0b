// A window's frames never wait on a rasterizer: a picture shown at a size it has no raster for
// yet is drawn from the nearest one it has, until the right one is made (on a worker, or
// without threads in a later frame's spare time). Headless runs and captures draw only exact
// rasters, so what they read back is the same on every run.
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
    EXPECT_EQ(engine::SvgRasterCount(), made + 1) << "made meanwhile, beside the frames";
    const engine::Texture* exact = picture->TextureFor({c.size, c.size});
    int w = 0, h = 0;
    engine::Picture::RasterSize({c.size, c.size}, w, h);
    EXPECT_EQ(exact->width(), w) << "the right raster once made";
  }
}

TEST_F(StandInRasters, ThereIsNoneForAPictureNotMadeAtAnySizeYet) {
  CANDY_SKIP_IN_BROWSER(
      "without threads a picture with no raster yet is made when first drawn (the next test)");
  engine::AllowStandInRasters(true);
  const int missed = engine::PictureMissedDraws();
  EXPECT_EQ(picture->TextureFor({200, 200}), nullptr);
  EXPECT_EQ(engine::PictureMissedDraws(), missed + 1);
  engine::WaitForPictureWorkers();
  EXPECT_EQ(picture->TextureFor({200, 200})->width(), 208);
}

// Without threads a hole would show until a frame had time to spare for the raster.
TEST_F(StandInRasters, WithoutThreadsAPictureNotMadeAtAnySizeYetIsMadeAtOnce) {
  if (!testing_support::kInBrowser) GTEST_SKIP() << "natively a worker makes it meanwhile";
  engine::AllowStandInRasters(true);
  const int missed = engine::PictureMissedDraws();
  const engine::Texture* first = picture->TextureFor({200, 200});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 208);
  EXPECT_EQ(engine::PictureMissedDraws(), missed);
  EXPECT_FALSE(engine::MakeOneWaitingRaster()) << "nothing left waiting";
}

// Without threads the page spends a frame's spare time on waiting rasters, only on those that
// fit it, the ones frames stand in for first.
TEST_F(StandInRasters, WithoutThreadsAWaitingRasterIsMadeOnlyWhereItFitsTheTimeLeft) {
  if (!testing_support::kInBrowser) {
    EXPECT_FALSE(engine::MakeOneWaitingRaster()) << "workers make them";
    GTEST_SKIP() << "natively workers make the waiting rasters";
  }
  ASSERT_TRUE(picture->TextureFor({100, 100}));
  engine::AllowStandInRasters(true);
  ASSERT_EQ(picture->TextureFor({400, 400})->width(), 112) << "stood in for";
  const int made = engine::SvgRasterCount();
  EXPECT_FALSE(engine::MakeOneWaitingRaster(0.0)) << "no time left";
  EXPECT_EQ(engine::SvgRasterCount(), made);
  EXPECT_TRUE(engine::MakeOneWaitingRaster(1e6, false));
  EXPECT_EQ(engine::SvgRasterCount(), made + 1);
  EXPECT_EQ(picture->TextureFor({400, 400})->width(), 400);
}

TEST_F(StandInRasters, CapturesAndRunsWithoutThemWaitForTheExactRaster) {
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

// Whether a raster fits the time left in a frame, from what the rasters made so far took.
TEST(RasterCost, EstimatesFromTheSameDocumentFirstThenFromTheAverage) {
  engine::render_detail::RasterCost cost;
  EXPECT_GT(cost.Estimate(1, 16, 16), 1e6) << "before any raster, none fits a frame";
  cost.Learn(1, 100, 100, 10.0);  // 1 ms per 1000 pixels
  cost.Learn(2, 100, 100, 2.0);   // a lighter one: 6 ms per 30,000 pixels on average
  struct Case {
    const char* what;
    uint64_t document;
    int w, h;
    double atLeast, atMost;
  } cases[] = {
      {"the same document, four times the pixels", 1, 200, 200, 40.0, 60.0},
      {"the lighter one, at its own cost", 2, 200, 200, 8.0, 12.0},
      {"a new document: the average, with room to spare", 3, 200, 200, 24.0, 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double ms = cost.Estimate(c.document, c.w, c.h);
    EXPECT_GE(ms, c.atLeast);
    EXPECT_LE(ms, c.atMost);
  }
  cost.Learn(1, 100, 100, 20.0);
  EXPECT_GE(cost.Estimate(1, 100, 100), 20.0) << "the latest time of a document counts";
}

}  // namespace
