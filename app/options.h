// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  int width = 0;   // 0: the default for the mode (540 x 960 windowed, 1080 x 1920 headless)
  int height = 0;
  bool fullscreen = false;
  bool headless = false;
  bool autoplay = false;
  bool drawEveryFrame = false;
  std::string screenshotDir;
  std::optional<uint64_t> seed;
  std::string prefsPath;
  double fixedStep = -1;  // < 0: default (1/60 headless, measured otherwise)
  int64_t frames = -1;    // < 0: run until quit
  std::string firstScene; // empty: the game's first scene
  std::string tracePath;  // empty: no trace
  bool help = false;
};

// Parses argv. On a bad option returns false and sets `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();

}  // namespace app
