#include <gtest/gtest.h>

#include "app/options.h"
#include "engine/platform/device.h"
#include "tests/support/harness.h"

namespace {
using engine::Device;

TEST(Device, OpensOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {{"https://example.com/games", true},
                        {"HTTP://example.com", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"market://details?id=x", false},
                        {"https://a.com/\" && rm -rf ~", false},
                        {"", false}};
  testing_support::LogCapture log;
  for (const Case& c : cases) {
    Device d;
    d.SetHeadless(true);
    EXPECT_EQ(d.OpenURL(c.url), c.opened) << c.url;
  }
}

TEST(Device, RandomPointsLieInTheUnitCircleAndFollowTheSeed) {
  Device a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    engine::Vec2 p = a.RandomInsideUnitCircle();
    engine::Vec2 q = b.RandomInsideUnitCircle();
    EXPECT_LE(p.LengthSquared(), 1.0f);
    EXPECT_EQ(p, q);
    if (!(c.RandomInsideUnitCircle() == p)) differs = true;
  }
  EXPECT_TRUE(differs);
}

TEST(Options, ParseTheCommandLine) {
  app::Options o;
  std::string err;
  ASSERT_TRUE(app::ParseOptions({"--headless", "--window", "720x1280", "--frames", "120",
                                 "--fixed-step", "0.02", "--seed", "7", "--prefs", "p.json"},
                                o, err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.fixedStep, 0.02);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.prefsPath, "p.json");
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--window", "big"}, {"--frames"}, {"--fixed-step", "-1"}, {"--frobnicate"}}) {
    app::Options x;
    EXPECT_FALSE(app::ParseOptions(bad, x, err)) << bad[0];
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace
