// The engine's modules stand in layers; a file may include its own module and the ones below,
// never one above, so that a lower module builds and tests without the higher ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {
namespace fs = std::filesystem;

TEST(Layering, NoEngineModuleIncludesOneAboveIt) {
  // Lowest first; modules on one level do not include each other either.
  const std::map<std::string, int> level = {{"core", 0},    {"platform", 1}, {"render", 2},
                                            {"anim", 3},    {"audio", 3},    {"fx", 3},
                                            {"physics", 3}, {"ui", 4}};
  const std::regex include(R"re(#include\s+"engine/([a-z]+)/)re");
  std::vector<std::string> upward;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(CANDY_SOURCE_DIR) / "engine")) {
    if (!entry.is_regular_file()) continue;
    const std::string module = entry.path().parent_path().filename().string();
    if (entry.path().parent_path() == fs::path(CANDY_SOURCE_DIR) / "engine") continue;
    ASSERT_TRUE(level.count(module)) << "a new engine module needs its place: " << module;
    const std::string text = testing_support::Slurp(entry.path().string());
    for (std::sregex_iterator m(text.begin(), text.end(), include), end; m != end; ++m) {
      const std::string to = (*m)[1];
      if (to != module && level.count(to) && level.at(to) >= level.at(module))
        upward.push_back(module + "/" + entry.path().filename().string() + " -> " + to);
    }
  }
  EXPECT_EQ(upward, std::vector<std::string>{});
}

}  // namespace
