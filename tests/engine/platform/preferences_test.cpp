#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/preferences.h"
#include "tests/support/harness.h"

namespace {
using testing_support::Slurp;
namespace fs = std::filesystem;
using engine::Preferences;
using testing_support::LogCapture;
using testing_support::TempDir;

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Preferences, RoundTripKeepsUnknownKeys) {
  TempDir dir;
  std::string path = dir.File("prefs.json");
  Write(path, R"({"alreadyRated": 1, "LastTime": "2026-12-01", "SoundOn": 0})");
  {
    Preferences p(path);
    EXPECT_TRUE(p.HasKey("SoundOn"));
    EXPECT_EQ(p.GetInt("SoundOn", 1), 0);
    EXPECT_EQ(p.GetInt("LastTime", 9), 9) << "a value that is not an integer reads as the default";
    EXPECT_FALSE(p.HasKey("MusicOn"));
    EXPECT_EQ(p.GetInt("MusicOn", 1), 1);
    p.SetInt("appStartedNumber", 3);
    ASSERT_TRUE(p.Save());
  }
  Preferences again(path);
  EXPECT_EQ(again.GetInt("appStartedNumber"), 3);
  EXPECT_EQ(again.GetInt("alreadyRated"), 1);
  EXPECT_NE(Slurp(path).find("2026-12-01"), std::string::npos);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(Preferences, AWriteThatDiesHalfWayLosesNothing) {
  TempDir dir;
  std::string path = dir.File("prefs.json");
  {
    Preferences p(path);
    p.SetInt("TUTORIAL", 2);
    ASSERT_TRUE(p.Save());
  }
  // A crash mid-write leaves only a half-written temporary file beside the real one.
  Write(path + ".tmp", "{\"TUTORIAL\": ");
  Preferences after(path);
  EXPECT_EQ(after.GetInt("TUTORIAL"), 2);
  after.SetInt("TUTORIAL", 1);
  ASSERT_TRUE(after.Save());
  EXPECT_EQ(Preferences(path).GetInt("TUTORIAL"), 1);
}

TEST(Preferences, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
  for (std::string bad : {"{\"SoundOn\": 1,", "[1, 2, 3]", "\x01\x02garbage"}) {
    TempDir dir;
    std::string path = dir.File("prefs.json");
    Write(path, bad);
    LogCapture log;
    Preferences p(path);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(p.HasKey("SoundOn"));
    ASSERT_FALSE(p.keptAside().empty());
    EXPECT_NE(p.keptAside().find("corrupt"), std::string::npos);
    EXPECT_EQ(Slurp(p.keptAside()), bad) << "the bad file is kept as it was";
    p.SetInt("SoundOn", 1);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Slurp(p.keptAside()), bad);
    EXPECT_EQ(Preferences(path).GetInt("SoundOn"), 1);
  }
}

}  // namespace
