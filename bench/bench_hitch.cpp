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
// most of the frame, a scene load, copying textures to the GPU for most of it, the present call
// (where the software driver fills the frame's pixels) for most of it, or something else.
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
#include "bench/support/road_cut.h"
#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "game/shell/level_transition.h"

namespace {
namespace fs = std::filesystem;

constexpr int kBareFrames = 1200;
constexpr int kMaxFrames = 20000;
constexpr double kSlowMs = 33;

struct Frame {
  double ms = 0;
  double waitMs = 0;     // of it, the main thread waiting on rasters,
  double uploadMs = 0;   // copying textures to the GPU
  double presentMs = 0;  // and in the present call
  bool closed = false;   // under a fully closed, still curtain from start to end
  bool load = false;     // a scene was loaded in it
  std::string scene;     // the scene at its end
};

bool CurtainClosedStill() {
  const auto* curtain = game::LevelTransition::Instance();
  if (!curtain) return false;
  const auto* a = curtain->anim.Get();
  return a && a->IsInState("Closing") && a->normalizedTime() >= 1.0f;
}

bool Road(const bench::WindowedRun& run, std::vector<Frame>& frames, int& missed) {
  const int missedBefore = engine::PictureMissedDraws();
  frames.clear();
  app::App game(run.RoadOptions());
  std::string error;
  if (!game.Init(error)) {
    std::fprintf(stderr, "bench_hitch: %s\n", error.c_str());
    return false;
  }
  const bench::RoadCut cut(game.engine());
  for (int i = 0; i < kMaxFrames; ++i) {
    const bool closedBefore = CurtainClosedStill();
    const std::string sceneBefore = game.engine().activeSceneName();
    const double waitBefore = engine::PictureWaitMs();
    const double uploadBefore = engine::TextureUploadMs();
    const double presentBefore = engine::PresentMs();
    const auto start = std::chrono::steady_clock::now();
    const bool more = game.Frame();
    Frame f;
    f.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.waitMs = engine::PictureWaitMs() - waitBefore;
    f.uploadMs = engine::TextureUploadMs() - uploadBefore;
    f.presentMs = engine::PresentMs() - presentBefore;
    f.closed = closedBefore && CurtainClosedStill();
    f.load = game.engine().activeSceneName() != sceneBefore;
    f.scene = game.engine().activeSceneName();
    frames.push_back(f);
    if (!more || cut.Over()) break;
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
  int overWait = 0, overLoad = 0, overUpload = 0, overPresent = 0, overOther = 0;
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
    std::fprintf(stderr,
                 "bench_hitch: %s road, frame %zu in %s: %.1f ms (%.1f ms on rasters, %.1f ms "
                 "uploading, %.1f ms presenting)%s\n",
                 road.c_str(), i, f.scene.c_str(), f.ms, f.waitMs, f.uploadMs, f.presentMs,
                 f.load ? ", a load" : "");
    if (f.waitMs > f.ms / 2)
      ++overWait;
    else if (f.load)
      ++overLoad;
    else if (f.uploadMs > f.ms / 2)
      ++overUpload;
    else if (f.presentMs > f.ms / 2)
      ++overPresent;
    else
      ++overOther;
  }
  const double worst = counted.empty() ? 0 : *std::max_element(counted.begin(), counted.end());
  const std::string n = "hitch_" + road;
  bench::Note(n + "_frames", double(frames.size()), "frames");
  bench::Note(n + "_slow_raster_wait", overWait, "frames");
  bench::Note(n + "_slow_scene_load", overLoad, "frames");
  bench::Note(n + "_slow_upload", overUpload, "frames");
  bench::Note(n + "_slow_present", overPresent, "frames");
  bench::Note(n + "_slow_other", overOther, "frames");
  bench::Note(n + "_p99_ms", Percentile(counted, 0.99), "ms");
  bench::Note(n + "_missed_draws", missed, "draws");
  bench::Record(n + "_max", worst, "ms", kSlowMs);
  bench::Record(n + "_p99", Percentile(counted, 0.99) / bareP99, "x", 1.1);
  bench::Record(n + "_over_33ms", overWait + overLoad + overUpload + overPresent + overOther,
                "frames", 0);
  bench::Record(n + "_closed_frame_max", closedMax, "ms", 100);
  bench::Record(n + "_closed_total_max", closedRunMax, "ms", 300);
}

}  // namespace

int main() {
  bench::WindowedRun run("bench_hitch");
  if (!run.ok()) return 1;
  const std::string times = run.work() + "/bare.txt";
  // The bare loop before each road, so that a busy moment of the machine hits both.
  auto bareP99 = [&] {
    // Once more if the X server turned the window down.
    for (int attempt = 0; attempt < 2; ++attempt) {
      fs::remove(times);
      if (bench::Run(run.BareLoop(kBareFrames, {times}), run.env()).ok) break;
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
  bool ok = bareCold > 0 && Road(run, cold, coldMissed);
  const double bareWarm = ok ? bareP99() : 0;
  // What one road leaves on disk, against the cache's cap.
  uintmax_t cacheBytes = 0;
  std::error_code walk;
  for (const auto& e : fs::recursive_directory_iterator(run.cache(), walk))
    if (e.is_regular_file(walk)) cacheBytes += e.file_size(walk);
  ok = ok && bareWarm > 0 && Road(run, warm, warmMissed);
  if (!ok) return 1;
  bench::Note("hitch_bare_p99_ms", std::max(bareCold, bareWarm), "ms");
  bench::Note("hitch_road_cache", double(cacheBytes) / (1 << 20), "MiB");
  Report("cold", cold, coldMissed, bareCold);
  Report("warm", warm, warmMissed, bareWarm);
  bench::PrintBudgets();
  return 0;
}
