// Budgets of the app around the game: the launch check of the installed files, memory and
// frame time of a long headless run that draws every frame, and how soon a signal ends a run.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/options.h"
#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/platform/asset_manifest.h"
#include "engine/render/render_system.h"

namespace {
using Clock = std::chrono::steady_clock;

double PerIterationMs(Clock::time_point start, benchmark::State& state) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
         double(state.iterations());
}

double sizeCheckMs = -1, hashCheckMs = -1;

void RecordCheckRatio() {
  if (sizeCheckMs > 0 && hashCheckMs > 0)
    bench::Record("launch_asset_check_vs_content_hash", sizeCheckMs / hashCheckMs, "x", 0.1);
}

// What every launch does: the size of each listed file.
void BM_LaunchAssetCheck(benchmark::State& state) {
  const std::string root = CANDY_ASSET_DIR;
  auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(engine::CheckAssets(root));
  sizeCheckMs = PerIterationMs(start, state);
  bench::Note("launch_asset_check", sizeCheckMs, "ms");
  RecordCheckRatio();
}
BENCHMARK(BM_LaunchAssetCheck);

// The peer: the content hash of every file, as the tests and a mismatch do.
void BM_ContentHashCheck(benchmark::State& state) {
  const std::string root = CANDY_ASSET_DIR;
  std::vector<engine::AssetEntry> entries;
  std::string error;
  engine::ReadAssetManifest(root, entries, error);
  auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(engine::CheckAssets(root, /*hashAll=*/true));
  hashCheckMs = PerIterationMs(start, state);
  bench::Note("content_hash_check", hashCheckMs, "ms");
  bench::Note("asset_files_listed", double(entries.size()), "files");
  RecordCheckRatio();
}
BENCHMARK(BM_ContentHashCheck);

struct Run {
  double growthMiB;
  double frameMs;
};

enum class Hand { Drained, Queued, Waited };

// The game headless at 540 x 960, drawing every frame, measured from frame `from` to `to`:
// drained (as the game runs), queued (the driver's work left to pile up, as it was) or waited
// for after each frame (the blunt way to drain it).
Run DrawEveryFrame(Hand hand, int from, int to) {
  char dir[] = "/tmp/candy-bench-XXXXXX";
  if (!mkdtemp(dir)) return {-1, -1};
  app::Options o;
  o.headless = true;
  o.drawEveryFrame = true;
  o.width = 540;
  o.height = 960;
  o.prefsPath = std::string(dir) + "/prefs.json";
  Run r{-1, -1};
  {
    app::App game(o);
    std::string error;
    if (!game.Init(error)) {
      std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
      return r;
    }
    auto& render = *game.engine().GetSystem<engine::RenderSystem>();
    render.SetDrainHeadless(hand != Hand::Queued);
    auto frame = [&] {
      game.Frame();
      if (hand == Hand::Waited) render.WaitIdle(game.engine());
    };
    for (int i = 0; i < from; ++i) frame();
    const double before = bench::ResidentMiB();
    auto start = Clock::now();
    for (int i = from; i < to; ++i) frame();
    r.frameMs =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / (to - from);
    r.growthMiB = bench::ResidentMiB() - before;
  }
  std::filesystem::remove_all(dir);
  return r;
}

// Headless runs that draw every frame keep their memory flat from frame 1,000 to 8,000, and
// handing each frame on to the driver costs no more than waiting for it would (both timed over
// frames 1,000 to 2,000). The queued figures are for the record: those frames were never
// really drawn, hence their small time.
void BM_DrawEveryFrameStaysFlat(benchmark::State& state) {
  for (auto _ : state) {
    Run flat = DrawEveryFrame(Hand::Drained, 1000, 8000);
    bench::Record("draw_every_frame_growth_1000_to_8000", flat.growthMiB, "MiB", 10);
    for (int round = 0; round < 2; ++round) {
      Run drained = DrawEveryFrame(Hand::Drained, 1000, 2000);
      Run waited = DrawEveryFrame(Hand::Waited, 1000, 2000);
      bench::Note("draw_every_frame_frame_time", drained.frameMs, "ms");
      bench::Note("draw_every_frame_waited_frame_time", waited.frameMs, "ms");
      if (waited.frameMs > 0)
        bench::Record("draw_every_frame_time_vs_waited", drained.frameMs / waited.frameMs, "x",
                      1.5);
    }
    Run queued = DrawEveryFrame(Hand::Queued, 1000, 2000);
    bench::Note("draw_every_frame_queued_growth_1000_to_2000", queued.growthMiB, "MiB");
    bench::Note("draw_every_frame_queued_frame_time", queued.frameMs, "ms");
  }
}
BENCHMARK(BM_DrawEveryFrameStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

// From a SIGTERM to the end of the run (the frame under way finished, the preferences and the
// recording written: what the process does before it exits), in every mode, at moments spread
// over the launch, the first scene loads and play. The process's own end after that is the
// kernel's (its threads and memory torn down), as for any program.
void BM_SignalEndsTheRun(benchmark::State& state) {
  const std::vector<std::vector<std::string>> modes = {
      {"--headless"},
      {"--headless", "--autoplay"},
      {"--headless", "--autoplay", "--plays", "10"},
      {"--headless", "--monkey", "1000000"},
      {"--headless", "--monkey", "1000000", "--record", "@run.rec"},
  };
  const int delaysMs[] = {150, 700, 1300, 2100, 3200};
  for (auto _ : state) {
    std::vector<double> ms;
    for (const auto& mode : modes)
      for (int delay : delaysMs) {
        char dir[] = "/tmp/candy-bench-XXXXXX";
        if (!mkdtemp(dir)) continue;
        std::vector<std::string> args;
        for (const std::string& a : mode)
          args.push_back(a[0] == '@' ? std::string(dir) + "/" + a.substr(1) : a);
        args.insert(args.end(), {"--prefs", std::string(dir) + "/prefs.json"});
        app::Options o;
        std::string error;
        if (!app::ParseOptions(args, o, error)) continue;
        {
          app::App game(o);
          if (!game.Init(error)) {
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
            continue;
          }
          std::atomic<int64_t> sentNs{0};
          std::thread sender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            sentNs = Clock::now().time_since_epoch().count();
            ::kill(::getpid(), SIGTERM);
          });
          const auto until = Clock::now() + std::chrono::seconds(30);
          while (game.Frame() && Clock::now() < until) {
          }
          const auto ended = Clock::now();
          sender.join();
          // A run that ended by itself before the signal came (a short road) times nothing.
          if (game.exitCode() == 128 + SIGTERM)
            ms.push_back(std::chrono::duration<double, std::milli>(
                             ended - Clock::time_point(Clock::duration(sentNs.load())))
                             .count());
          else if (game.exitCode() != 0)
            ms.push_back(1e9);  // the run ended some other way, or not at all
        }
        std::filesystem::remove_all(dir);
      }
    if (ms.empty()) {
      state.SkipWithError("the game did not start");
      return;
    }
    std::sort(ms.begin(), ms.end());
    bench::Note("signal_to_end_of_run_median", ms[ms.size() / 2], "ms");
    bench::Record("signal_to_end_of_run_max", ms.back(), "ms", 100);
  }
}
BENCHMARK(BM_SignalEndsTheRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

CANDY_BENCH_MAIN();
