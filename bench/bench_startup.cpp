// Start-up and steady-frame budgets, side by side with a bare SDL2 program (bench/bare): both
// open a 720 x 1280 window on their own X server (Xvfb, so the figures do not depend on a
// desktop), and runs of the two alternate so that a busy moment of the machine hits both.
//
//   first frame    launch to exit of `--frames 1` against the bare program drawing its PNG once,
//                  warm (picture cache filled by an earlier run) and cold (empty cache)
//   home memory    peak RSS by the time the home screen shows, over the bare program's peak
//   home frames    CPU per frame of the home screen against the bare program redrawing its
//                  picture, from the difference between 601 frames and 1 frame of each
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/budget.h"
#include "bench/support/child.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

#ifndef CANDY_GAME_BIN
#define CANDY_GAME_BIN "cotton-candy"
#endif
#ifndef CANDY_BARE_BIN
#define CANDY_BARE_BIN "startup_bare"
#endif

constexpr int kRounds = 9;
constexpr int kSteadyFrames = 600;
// Frames until the home screen has shown for a moment at 60 frames a second of game time.
constexpr int kHomeFrames = 300;

}  // namespace

int main() {
  using bench::Median;
  using bench::Run;
  using bench::RunResult;
  using bench::WritePicture;
  using bench::Xvfb;
  // Pinning (scripts/bench pins the others to one core) would also starve the X server and the
  // game's picture workers; this benchmark measures the two programs as a player runs them.
  cpu_set_t all;
  CPU_ZERO(&all);
  for (long i = 0, n = sysconf(_SC_NPROCESSORS_ONLN); i < n; ++i) CPU_SET(i, &all);
  sched_setaffinity(0, sizeof all, &all);

  Xvfb x;
  if (x.display().empty()) {
    std::fprintf(stderr, "bench_startup: cannot start Xvfb (run scripts/setup)\n");
    return 1;
  }
  fs::path work = fs::temp_directory_path() / ("candy_bench_startup_" + std::to_string(getpid()));
  fs::create_directories(work);
  const std::string png = (work / "picture.png").string();
  if (!WritePicture(png)) {
    std::fprintf(stderr, "bench_startup: cannot write %s: %s\n", png.c_str(), IMG_GetError());
    return 1;
  }
  const std::string home = (work / "home").string();
  const std::string warmCache = (work / "cache-warm").string();
  const std::string coldCache = (work / "cache-cold").string();
  const std::string prefs = (work / "prefs.json").string();
  auto env = [&](const std::string& cache) {
    return std::vector<std::string>{
        "DISPLAY=" + x.display(),  "SDL_VIDEODRIVER=x11",
        "SDL_AUDIODRIVER=dummy",   "HOME=" + home,
        "XDG_CACHE_HOME=" + cache, "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "")};
  };
  auto game = [&](int frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> a = {CANDY_GAME_BIN,         "--window", "720x1280", "--frames",
                                  std::to_string(frames), "--prefs",  prefs};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  auto bare = [&](int frames) {
    return std::vector<std::string>{CANDY_BARE_BIN, png, "720", "1280", std::to_string(frames)};
  };
  const std::vector<std::string> step = {"--fixed-step", "0.0166667"};

  // One run each first: fills the warm cache and the file system's caches of both programs.
  Run(game(1), env(warmCache));
  Run(game(1), env(coldCache));
  Run(bare(1), env(warmCache));

  std::vector<double> bareMs, warmMs, coldMs, barePeak, homePeak;
  bool ok = true;
  // Cold is the game's own cache emptied; the system's caches (Mesa's shaders) stay warm, as
  // they are for a player after the first launch.
  for (int i = 0; i < kRounds; ++i) {
    RunResult b = Run(bare(1), env(warmCache));
    RunResult w = Run(game(1), env(warmCache));
    fs::remove_all(fs::path(coldCache) / "cotton-candy");
    RunResult c = Run(game(1), env(coldCache));
    ok = ok && b.ok && w.ok && c.ok;
    bareMs.push_back(b.wallMs);
    warmMs.push_back(w.wallMs);
    coldMs.push_back(c.wallMs);
    barePeak.push_back(b.peakMiB);
  }
  std::vector<double> bareCpu, homeCpu;
  for (int i = 0; i < 3; ++i) {
    RunResult b1 = Run(bare(1), env(warmCache));
    RunResult bn = Run(bare(kSteadyFrames + 1), env(warmCache));
    RunResult h = Run(game(kHomeFrames, step), env(warmCache));
    RunResult hn = Run(game(kHomeFrames + kSteadyFrames, step), env(warmCache));
    ok = ok && b1.ok && bn.ok && h.ok && hn.ok;
    bareCpu.push_back((bn.cpuMs - b1.cpuMs) / kSteadyFrames);
    homeCpu.push_back((hn.cpuMs - h.cpuMs) / kSteadyFrames);
    homePeak.push_back(h.peakMiB);
  }
  fs::remove_all(work);
  if (!ok) return 1;

  const double bareFirst = Median(bareMs);
  bench::Note("first_frame_bare", bareFirst, "ms");
  bench::Note("first_frame_warm", Median(warmMs), "ms");
  bench::Note("first_frame_cold", Median(coldMs), "ms");
  bench::Note("bare_peak_rss", Median(barePeak), "MiB");
  bench::Note("home_peak_rss", Median(homePeak), "MiB");
  bench::Note("bare_cpu_per_frame", Median(bareCpu), "ms");
  bench::Note("home_cpu_per_frame", Median(homeCpu), "ms");
  bench::Record("first_frame_warm_ratio", Median(warmMs) / bareFirst, "x", 1.15);
  bench::Record("first_frame_cold_ratio", Median(coldMs) / bareFirst, "x", 1.40);
  bench::Record("home_rss_over_bare", Median(homePeak) - Median(barePeak), "MiB", 25);
  bench::Record("home_cpu_per_frame_ratio", Median(homeCpu) / Median(bareCpu), "x", 2.0);
  bench::PrintBudgets();
  return 0;
}
