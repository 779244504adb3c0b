// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  int width = 0;  // 0: the default for the mode (540 x 960 windowed, 1080 x 1920 headless)
  int height = 0;
  bool fullscreen = false;
  bool headless = false;
  bool autoplay = false;
  int autoplayPick[3] = {0, 0, 0};  // --autoplay=SHAPE,STICK,FLAVOR; 0: from the seed
  bool drawEveryFrame = false;
  std::string screenshotDir;
  std::optional<uint64_t> seed;
  std::string prefsPath;
  double fixedStep = -1;       // < 0: default (1/60 headless, measured otherwise)
  int64_t frames = -1;         // < 0: run until quit
  std::string firstScene;      // empty: the game's first scene
  std::string language;        // empty: the parents' choice or the system's languages
  std::string tracePath;       // empty: no trace
  std::string recordPath;      // empty: no recording of the input
  std::string replayPath;      // empty: live input
  int64_t monkeyEvents = 0;    // > 0: the monkey sends this many random input events
  int64_t plays = 0;           // > 0 with --autoplay: end after this many whole plays (a soak)
  bool reducedMotion = false;  // --reduced-motion: this run only, the preference untouched
  bool easyTouch = false;      // --easy-touch: the same
  bool help = false;
};

// The ranges of the numeric flags. A window side past 4096 is more than any screen shows and
// costs seconds a frame; a frame step past 0.1 s is longer than the engine lets a frame be.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 4096;
inline constexpr double kMinFixedStep = 0.001;
inline constexpr double kMaxFixedStep = 0.1;
inline constexpr int64_t kMaxFrames = 1000000000;
// The seed of a run that names none.
inline constexpr uint64_t kDefaultSeed = 0x5eed;

// The checks of every number that comes from outside the game, on the command line and in a
// recording alike. Each reads `text` whole (digits alone: no spaces, no sign, no trailing text)
// and returns "" with the value set, or what it wants ("WIDTHxHEIGHT, each from 64 to 4096,
// like 540x960") for the message, leaving the value as it was.
std::string ReadWindowSize(std::string_view text, int& width, int& height);
std::string ReadFixedStep(std::string_view text, double& seconds);
std::string ReadSeed(std::string_view text, uint64_t& seed);
std::string ReadWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& out);

// Parses argv. On a bad option returns false and sets `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();

}  // namespace app
