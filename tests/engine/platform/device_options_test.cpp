/*
 * Exercises the device's link filter, language list, log lines and seeded random numbers, then the
 * parsing of command-line words into app::Options. Each Device test builds its own Device, so no
 * random sequence carries over from one test to the next. What the tests do share is the process:
 * LANGUAGE is put back after use, and a LogCapture gathers log lines for the scope of a test. The
 * option tests hand ParseOptions a list of words and look at its result, the filled struct and the
 * error text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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
  // The scheme is matched without regard to case, and a web scheme is not enough: the address with
  // a quote, spaces and shell operators is refused too.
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

// On the desktop the system's languages come from its locale settings.
TEST(Device, ReadsTheSystemsPreferredLanguages) {
  CANDY_SKIP_IN_BROWSER("the page takes the browser's languages, not LANGUAGE");
  const char* old = std::getenv("LANGUAGE");
  // Copied at once, because the text behind getenv's pointer may not survive setenv. The pointer
  // itself is then used only to tell an unset variable from an empty one.
  const std::string kept = old ? old : "";
  setenv("LANGUAGE", "pt_BR:de", 1);
  const std::vector<std::string> got = Device().PreferredLanguages();
  if (old)
    setenv("LANGUAGE", kept.c_str(), 1);
  else
    unsetenv("LANGUAGE");
  // Looks for each language rather than comparing the whole list, so other entries may stand
  // beside them.
  EXPECT_NE(std::find(got.begin(), got.end(), "pt_BR"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "de"), got.end());
  Device given;
  given.UsePreferredLanguages({"it"});
  EXPECT_EQ(given.PreferredLanguages(), std::vector<std::string>{"it"});
}

// Log puts its tag and a colon before the text; LogLine and LogPlain add nothing, and the three
// keep one common order.
TEST(Device, GameLinesShareTheEngineLogAsTheyStand) {
  testing_support::LogCapture log;
  Device d;
  engine::Log("scene", "loading Gameplay");
  d.LogLine("Heart now controll decorationMen");
  engine::LogPlain("Can't load scene: Level name to set");
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"scene: loading Gameplay", "Heart now controll decorationMen",
                                      "Can't load scene: Level name to set"}));
}

TEST(Device, RandomPointsLieInTheUnitCircleAndFollowTheSeed) {
  Device a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    engine::Vec2 p = a.RandomInsideUnitCircle();
    engine::Vec2 q = b.RandomInsideUnitCircle();
    EXPECT_LE(p.LengthSquared(), 1.0f);
    EXPECT_EQ(p, q);
    // c draws on each pass, since the call sits in the condition. One point unlike a's is enough
    // to show that the seed matters.
    if (!(c.RandomInsideUnitCircle() == p)) differs = true;
  }
  EXPECT_TRUE(differs);
}

// The same seed gives the same numbers on every standard library (the page's libc++ and the
// native game's libstdc++ map draws to numbers each their own way), and a range's ends hold.
TEST(Device, ASeedGivesTheSameNumbersOnEveryBuild) {
  Device d(1234);
  std::vector<int> whole;
  // These draws come from one sequence, so a draw added or moved ahead of them shifts the expected
  // values that follow, the two floats included.
  for (int i = 0; i < 12; ++i) whole.push_back(d.Range(0, 10));
  EXPECT_EQ(whole, (std::vector<int>{9, 0, 9, 9, 1, 9, 8, 9, 0, 7, 9, 1}));
  EXPECT_FLOAT_EQ(d.Range(-1.0f, 1.0f), -0.0381872058f);
  EXPECT_FLOAT_EQ(d.Range(-1.0f, 1.0f), 0.952689528f);

  std::mt19937_64 rng(7);
  bool seen[3] = {};
  for (int i = 0; i < 1000; ++i) {
    const int n = engine::UniformInt(rng, -1, 1);
    // Has to be an ASSERT, since n + 1 indexes seen: -1, 0 and 1 land on 0, 1 and 2. Both ends
    // belong to the range.
    ASSERT_TRUE(n >= -1 && n <= 1) << n;
    seen[n + 1] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every number of a small range comes up";
  EXPECT_EQ(engine::UniformInt(rng, 5, 5), 5);
  EXPECT_EQ(d.Range(5, 5), 5) << "an empty range gives its start";
  int lowest = 0, highest = 0;
  for (int i = 0; i < 1000; ++i) {
    // This range spans 2^32 numbers, more than an int can count, so a width worked out as max -
    // min in int would overflow.
    const int n = engine::UniformInt(rng, INT_MIN, INT_MAX);
    lowest = std::min(lowest, n), highest = std::max(highest, n);
  }
  EXPECT_LT(lowest, INT_MIN / 2) << "the whole range of int is reached without overflow";
  EXPECT_GT(highest, INT_MAX / 2);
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
  // In order: a value that does not parse, a missing value, a number out of range and an unknown
  // option.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--window", "big"}, {"--frames"}, {"--fixed-step", "-1"}, {"--frobnicate"}}) {
    app::Options x;
    EXPECT_FALSE(app::ParseOptions(bad, x, err)) << bad[0];
    EXPECT_FALSE(err.empty());
  }
}

TEST(Options, EachValueHasOneClearRule) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // a fragment of the error, nullptr: accepted
  };
  // Values on a limit pass and those just past it fail: 64 and 4096 against 63, or
  // 18446744073709551615, the largest unsigned 64-bit number, against one more. A leading blank or
  // plus sign, which strtol would accept, is refused, and nan has to be caught although it
  // compares false with both limits.
  const Case cases[] = {
      {{"--frames", "1"}, nullptr},
      {{"--frames", "0"}, "--frames wants a whole number from 1 to"},
      {{"--frames", " 5"}, "--frames wants"},
      {{"--frames", "+5"}, "--frames wants"},
      {{"--frames", "99999999999999"}, "--frames wants"},
      {{"--fixed-step", "0.001"}, nullptr},
      {{"--fixed-step", "0.1"}, nullptr},
      {{"--fixed-step", "1e-300"}, "--fixed-step wants seconds from 0.001 to 0.1"},
      {{"--fixed-step", " 0.5"}, "--fixed-step wants"},
      {{"--fixed-step", "0.02 "}, "--fixed-step wants"},
      {{"--fixed-step", "nan"}, "--fixed-step wants"},
      {{"--fixed-step", "0.5"}, "--fixed-step wants"},
      {{"--window", "64x4096"}, nullptr},
      {{"--window", " 540x960"}, "--window wants WIDTHxHEIGHT, each from 64 to 4096"},
      {{"--window", "540x 960"}, "--window wants"},
      {{"--window", "16384x16384"}, "--window wants"},
      {{"--window", "63x960"}, "--window wants"},
      {{"--seed", "18446744073709551615"}, nullptr},
      {{"--seed", "18446744073709551616"}, "--seed wants a whole number"},
      {{"--seed", "-1"}, "--seed wants"},
      {{"--screenshots", ""}, "--screenshots wants a folder name"},
      {{"--prefs", ""}, "--prefs wants a file name"},
      {{"--trace", ""}, "--trace wants a file name"},
      {{"--scene", ""}, "--scene wants a scene name"},
      {{"--scene"}, "--scene needs a value"},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string err;
    const std::string shown = c.args[0] + " '" + (c.args.size() > 1 ? c.args[1] : "") + "'";
    EXPECT_EQ(app::ParseOptions(c.args, o, err), c.error == nullptr) << shown << ": " << err;
    if (c.error) {
      EXPECT_NE(err.find(c.error), std::string::npos) << shown << ": " << err;
    }
  }
}

}  // namespace
