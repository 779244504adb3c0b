// Frame times over the whole road, in a 720 x 1280 window on an X server of our own (Xvfb; on a
// machine without a GPU, Mesa's software rasterizer draws), side by side with the bare SDL2 loop
// (bench/bare with `fill`) in the same run.
//
// The game runs here, in this process, over `--autoplay --seed 2` from launch to the end menu
// with a fixed step, once with an empty picture cache (cold) and once more with the cache the
// first road left (warm). Every frame's wall time counts, except those drawn under the curtain
// while it is fully closed and still: a child sees nothing move there, and they only have to
// stay under 100 ms each and those over 33 ms 300 ms for one closing together.
//
//   hitch_<road>_max         the slowest counted frame
//   hitch_<road>_p99         the 99th percentile of counted frames over the bare loop's
//   hitch_<road>_over_33ms   counted frames that took over two frame times
//
// The first frame is the launch's (bench_startup has its budgets). Each slow counted frame is
// named on stderr with its scene.
//
// FIGUREs give the slow frames by cause: the main thread waiting on a picture's raster for
// most of the frame, a scene load, or something else.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/support/budget.h"
#include "bench/support/child.h"
#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "game/shell/level_transition.h"

namespace {
namespace fs = std::filesystem;

#ifndef CANDY_BARE_BIN
#define CANDY_BARE_BIN "startup_bare"
#endif

constexpr int kBareFrames = 1200;
constexpr int kMaxFrames = 20000;
constexpr double kSlowMs = 33;

struct Frame {
  double ms = 0;
  double waitMs = 0;    // of it, the main thread waiting on rasters
  bool closed = false;  // under a fully closed, still curtain from start to end
  bool load = false;    // a scene was loaded in it
  std::string scene;    // the scene at its end
};

bool CurtainClosedStill() {
  const auto* curtain = game::LevelTransition::Instance();
  if (!curtain) return false;
  const auto* a = curtain->anim.Get();
  return a && a->IsInState("Closing") && a->normalizedTime() >= 1.0f;
}

bool Road(const std::string& work, std::vector<Frame>& frames, int& missed) {
  const int missedBefore = engine::PictureMissedDraws();
  app::Options o;
  o.autoplay = true;
  o.seed = 2;
  o.width = 720;
  o.height = 1280;
  o.fixedStep = 1.0 / 60;
  o.prefsPath = work + "/prefs.json";
  fs::remove(o.prefsPath);
  frames.clear();
  app::App game(o);
  std::string error;
  if (!game.Init(error)) {
    std::fprintf(stderr, "bench_hitch: %s\n", error.c_str());
    return false;
  }
  for (int i = 0; i < kMaxFrames; ++i) {
    const bool closedBefore = CurtainClosedStill();
    const std::string sceneBefore = game.engine().activeSceneName();
    const double waitBefore = engine::PictureWaitMs();
    const auto start = std::chrono::steady_clock::now();
    const bool more = game.Frame();
    Frame f;
    f.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.waitMs = engine::PictureWaitMs() - waitBefore;
    f.closed = closedBefore && CurtainClosedStill();
    f.load = game.engine().activeSceneName() != sceneBefore;
    f.scene = game.engine().activeSceneName();
    frames.push_back(f);
    if (!more) break;
  }
  missed = engine::PictureMissedDraws() - missedBefore;
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void Report(const std::string& road, const std::vector<Frame>& frames, int missed, double bareP99) {
  std::vector<double> counted;
  int overWait = 0, overLoad = 0, overOther = 0;
  double closedMax = 0, closedRun = 0, closedRunMax = 0;
  // The first frame is the launch's, which bench_startup budgets.
  for (size_t i = 1; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    if (f.closed) {
      // Slow frames under one closing, together.
      closedMax = std::max(closedMax, f.ms);
      if (f.ms > kSlowMs) closedRun += f.ms;
      closedRunMax = std::max(closedRunMax, closedRun);
      continue;
    }
    closedRun = 0;
    counted.push_back(f.ms);
    if (f.ms <= kSlowMs) continue;
    std::fprintf(stderr, "bench_hitch: %s road, frame %zu in %s: %.1f ms (%.1f ms on rasters)%s\n",
                 road.c_str(), i, f.scene.c_str(), f.ms, f.waitMs, f.load ? ", a load" : "");
    if (f.waitMs > f.ms / 2)
      ++overWait;
    else if (f.load)
      ++overLoad;
    else
      ++overOther;
  }
  const double worst = counted.empty() ? 0 : *std::max_element(counted.begin(), counted.end());
  const std::string n = "hitch_" + road;
  bench::Note(n + "_frames", double(frames.size()), "frames");
  bench::Note(n + "_slow_raster_wait", overWait, "frames");
  bench::Note(n + "_slow_scene_load", overLoad, "frames");
  bench::Note(n + "_slow_other", overOther, "frames");
  bench::Note(n + "_p99_ms", Percentile(counted, 0.99), "ms");
  bench::Note(n + "_missed_draws", missed, "draws");
  bench::Record(n + "_max", worst, "ms", kSlowMs);
  bench::Record(n + "_p99", Percentile(counted, 0.99) / bareP99, "x", 1.1);
  bench::Record(n + "_over_33ms", overWait + overLoad + overOther, "frames", 0);
  bench::Record(n + "_closed_frame_max", closedMax, "ms", 100);
  bench::Record(n + "_closed_total_max", closedRunMax, "ms", 300);
}

}  // namespace

int main() {
  // The picture workers and the rasterizer's threads are part of what is measured: run on
  // every core, whatever the caller pinned us to.
  cpu_set_t all;
  CPU_ZERO(&all);
  for (long i = 0, n = sysconf(_SC_NPROCESSORS_ONLN); i < n; ++i) CPU_SET(i, &all);
  sched_setaffinity(0, sizeof all, &all);

  bench::Xvfb x;
  if (x.display().empty()) {
    std::fprintf(stderr, "bench_hitch: cannot start Xvfb (run scripts/setup)\n");
    return 1;
  }
  const fs::path work =
      fs::temp_directory_path() / ("candy_bench_hitch_" + std::to_string(getpid()));
  fs::create_directories(work / "home");
  const std::string png = (work / "picture.png").string();
  if (!bench::WritePicture(png)) {
    std::fprintf(stderr, "bench_hitch: cannot write %s\n", png.c_str());
    return 1;
  }
  const std::string cache = (work / "cache").string();
  const std::string home = (work / "home").string();
  const std::string times = (work / "bare.txt").string();
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  const std::vector<std::string> env = {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11",
                                        "SDL_AUDIODRIVER=dummy", "HOME=" + home};
  // The bare loop before each road, so that a busy moment of the machine hits both.
  auto bareP99 = [&] {
    // Once more if the X server turned the window down.
    for (int attempt = 0; attempt < 2; ++attempt) {
      fs::remove(times);
      if (bench::Run(
              {CANDY_BARE_BIN, png, "720", "1280", std::to_string(kBareFrames), "fill", times}, env)
              .ok)
        break;
    }
    std::vector<double> ms;
    std::ifstream in(times);
    for (double v; in >> v;) ms.push_back(v);
    // The first frames open the window and upload the picture.
    if (ms.size() > 10) ms.erase(ms.begin(), ms.begin() + 10);
    return Percentile(ms, 0.99);
  };
  std::vector<Frame> cold, warm;
  int coldMissed = 0, warmMissed = 0;
  const double bareCold = bareP99();
  bool ok = bareCold > 0 && Road(work.string(), cold, coldMissed);
  const double bareWarm = ok ? bareP99() : 0;
  // What one road leaves on disk, against the cache's cap.
  uintmax_t cacheBytes = 0;
  std::error_code walk;
  for (const auto& e : fs::recursive_directory_iterator(cache, walk))
    if (e.is_regular_file(walk)) cacheBytes += e.file_size(walk);
  ok = ok && bareWarm > 0 && Road(work.string(), warm, warmMissed);
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) return 1;
  bench::Note("hitch_bare_p99_ms", std::max(bareCold, bareWarm), "ms");
  bench::Note("hitch_road_cache", double(cacheBytes) / (1 << 20), "MiB");
  Report("cold", cold, coldMissed, bareCold);
  Report("warm", warm, warmMissed, bareWarm);
  bench::PrintBudgets();
  return 0;
}
