// The game's UI services (the click blocker, sounds, pop-ups, the back key) sit under every
// scene's controllers: they include nothing of the game but their own folder, so a controller of
// any folder can use them without a loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {
namespace fs = std::filesystem;

TEST(GameLayering, TheUiServicesIncludeNoOtherGameFolder) {
  const std::regex include(R"re(#include\s+"game/([a-z_]+)/)re");
  std::vector<std::string> upward;
  for (const auto& entry : fs::directory_iterator(fs::path(CANDY_SOURCE_DIR) / "game" / "ui")) {
    if (!entry.is_regular_file()) continue;
    const std::string text = testing_support::Slurp(entry.path().string());
    for (std::sregex_iterator m(text.begin(), text.end(), include), end; m != end; ++m)
      if ((*m)[1] != "ui")
        upward.push_back(entry.path().filename().string() + " -> " + (*m)[1].str());
  }
  EXPECT_EQ(upward, std::vector<std::string>{});
}

}  // namespace
