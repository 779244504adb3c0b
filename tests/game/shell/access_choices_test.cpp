// The two gentle-play choices: where each comes from (the run's flag, the stored preference,
// the platform's default) and what a setter keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "game/ui/access_choices.h"
#include "tests/support/harness.h"

namespace {
using testing_support::TempDir;

struct Source {
  const char* name;
  const char* file;               // the preferences file as found
  std::optional<bool> runFlag;    // the command line's word
  bool reducedMotion, easyTouch;  // what the game reads
};

class AccessChoices : public ::testing::TestWithParam<Source> {};

TEST_P(AccessChoices, ReadFromFlagThenPreferenceThenDefault) {
  const Source& s = GetParam();
  TempDir dir;
  std::ofstream(dir.File("prefs.json")) << s.file;
  engine::Engine e;
  e.AddSystem<engine::Preferences>(dir.File("prefs.json"));
  e.AddSystem<engine::Device>();
  game::SetRunChoices(e, s.runFlag, s.runFlag);
  EXPECT_EQ(game::ReducedMotion(e), s.reducedMotion);
  EXPECT_EQ(game::EasyTouch(e), s.easyTouch);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AccessChoices,
    ::testing::Values(
        // Off by default on the desktop: the platform tells nothing.
        Source{"Absent", "{}", std::nullopt, false, false},
        Source{"Stored", R"({"reducedMotion":1,"easyTouch":1})", std::nullopt, true, true},
        Source{"StoredOff", R"({"reducedMotion":0,"easyTouch":0})", std::nullopt, false, false},
        // Any other number is on, as the other switches of the file read.
        Source{"StoredOther", R"({"reducedMotion":7,"easyTouch":-1})", std::nullopt, true, true},
        // A value of the wrong kind counts as absent, never as on.
        Source{"WrongKind", R"({"reducedMotion":"yes","easyTouch":true})", std::nullopt, false,
               false},
        Source{"FlagOverStored", R"({"reducedMotion":0,"easyTouch":0})", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccessChoicesSetters, StoreAndOverruleTheRunFlag) {
  TempDir dir;
  engine::Engine e;
  e.AddSystem<engine::Preferences>(dir.File("prefs.json"));
  game::SetRunChoices(e, true, true);
  // The parent's switch wins over the flag the run was started with.
  game::SetReducedMotion(e, false);
  game::SetEasyTouch(e, false);
  EXPECT_FALSE(game::ReducedMotion(e));
  EXPECT_FALSE(game::EasyTouch(e));
  game::SetEasyTouch(e, true);
  EXPECT_TRUE(game::EasyTouch(e));
  ASSERT_TRUE(e.GetSystem<engine::Preferences>()->Save());
  engine::Preferences stored(dir.File("prefs.json"));
  EXPECT_EQ(stored.GetInt(game::kReducedMotionKey, -1), 0);
  EXPECT_EQ(stored.GetInt(game::kEasyTouchKey, -1), 1);
}

TEST(AccessChoicesSetters, WithoutAStoreTheChoiceLastsTheRun) {
  engine::Engine e;
  game::SetReducedMotion(e, true);
  game::SetEasyTouch(e, true);
  EXPECT_TRUE(game::ReducedMotion(e));
  EXPECT_TRUE(game::EasyTouch(e));
}

TEST(AccessChoicesFlags, SetTheRunOnly) {
  app::Options o;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--reduced-motion", "--easy-touch"}, o, error)) << error;
  EXPECT_TRUE(o.reducedMotion);
  EXPECT_TRUE(o.easyTouch);
  app::Options plain;
  ASSERT_TRUE(app::ParseOptions({}, plain, error));
  EXPECT_FALSE(plain.reducedMotion || plain.easyTouch);
}

}  // namespace
