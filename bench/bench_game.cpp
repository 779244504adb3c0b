// Budgets of the whole game as a player meets it, over the robot's full road at 1080 x 1920
// headless:
//
//   peak memory    peak RSS of `cotton-candy --headless --autoplay --seed 1` run as a child
//   soak growth    what is alive after play 100 of a 100-play soak over what was after play 10
//                  (caches warm): the heap in use (mallinfo2), scene objects, textures and
//                  voices. Resident memory is a figure only: it moves with the allocator's
//                  per-thread arenas (more of them when the machine is busy), not with leaks.
//   logic time     99th percentile of one frame over a full autoplay; headless draws only for
//                  captures and screenshots, and the frames that drew are left out
//   installed      every file `cmake --install` lays out in a fresh prefix: the stripped game,
//                  its assets, desktop entry and icons
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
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
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/support/budget.h"
#include "bench/support/road_cut.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#ifndef CANDY_GAME_BIN
#define CANDY_GAME_BIN "cotton-candy"
#endif

// A stuck road must not hang the benchmark.
constexpr int kMaxFrames = 2'000'000;

struct TempDir {
  std::string path;
  TempDir() {
    char dir[] = "/tmp/candy-bench-game-XXXXXX";
    if (mkdtemp(dir)) path = dir;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

app::Options Autoplay(const std::string& dir, int64_t plays) {
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.seed = 1;
  o.width = 1080;
  o.height = 1920;
  o.plays = plays;
  o.prefsPath = dir + "/prefs.json";
  return o;
}

void BM_PeakMemoryOfOneAutoplay(benchmark::State& state) {
  for (auto _ : state) {
    TempDir dir;
    std::vector<std::string> args = {
        CANDY_GAME_BIN,          "--headless", "--autoplay", "--seed", "1", "--prefs",
        dir.path + "/prefs.json"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      state.SkipWithError("the game did not start");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the autoplay did not end cleanly");
      return;
    }
    const double peakMiB = usage.ru_maxrss / 1024.0;
    bench::Note("autoplay_peak_rss_kib", double(usage.ru_maxrss), "KiB");
    bench::Record("autoplay_1080x1920_peak_rss", peakMiB, "MiB", 160);
  }
}
BENCHMARK(BM_PeakMemoryOfOneAutoplay)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LogicPerFrame(benchmark::State& state) {
  for (auto _ : state) {
    TempDir dir;
    app::App game(Autoplay(dir.path, 0));
    std::string error;
    if (!game.Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto& render = *game.engine().GetSystem<engine::RenderSystem>();
    std::vector<double> ms;
    int drawn = 0;
    const bench::RoadCut cut(game.engine());
    for (int i = 0; i < kMaxFrames; ++i) {
      const int before = render.framesDrawn();
      auto start = Clock::now();
      const bool more = game.Frame();
      const double frameMs =
          std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (render.framesDrawn() != before)
        ++drawn;
      else
        ms.push_back(frameMs);
      if (!more || cut.Over()) break;
    }
    if (ms.empty()) {
      state.SkipWithError("no frame ran");
      return;
    }
    std::sort(ms.begin(), ms.end());
    const double p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    bench::Note("autoplay_logic_frame_p99_us", p99 * 1000, "us");
    bench::Note("autoplay_logic_frame_median", ms[ms.size() / 2], "ms");
    bench::Note("autoplay_logic_frame_max", ms.back(), "ms");
    bench::Note("autoplay_frames_timed", double(ms.size()), "frames");
    bench::Note("autoplay_frames_drawn_left_out", double(drawn), "frames");
    bench::Record("autoplay_logic_frame_p99", p99, "ms", 0.5);
  }
}
BENCHMARK(BM_LogicPerFrame)->Iterations(1)->Unit(benchmark::kSecond);

// What is alive at one moment of a soak.
struct Alive {
  double residentMiB = 0;
  double heapMiB = 0;  // in use: small blocks in the arenas and large ones mapped on their own
  double freeMiB = 0;  // freed, but kept by the allocator's arenas
  double arenas = 0;
  double threads = 0;
  double objects = 0, textures = 0, voices = 0;
};

// The allocator's arenas: one per thread that ever found the others locked, up to eight a core.
int MallocArenas() {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  if (!f) return -1;
  malloc_info(0, f);
  std::fclose(f);
  int n = 0;
  for (const char* p = text; (p = std::strstr(p, "<heap nr=")) != nullptr; ++p) ++n;
  std::free(text);
  return n;
}

int Threads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

Alive Measure(engine::Engine& e) {
  Alive a;
  a.residentMiB = bench::ResidentMiB();
  const struct mallinfo2 m = mallinfo2();
  a.heapMiB = double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
  a.freeMiB = double(m.fordblks) / (1024.0 * 1024.0);
  a.arenas = MallocArenas();
  a.threads = Threads();
  a.objects = engine::handles::LiveCount();
  a.textures = double(engine::LiveTextureCount());
  if (auto* audio = e.GetSystem<engine::AudioSystem>()) a.voices = audio->openVoices();
  return a;
}

// Plays are counted as the game counts them: the eating scene left for another scene.
void BM_SoakGrowth(benchmark::State& state) {
  constexpr int kPlays = 100, kWarmPlays = 10;
  for (auto _ : state) {
    TempDir dir;
    app::App game(Autoplay(dir.path, kPlays));
    std::string error;
    if (!game.Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    int plays = 0;
    bool inEating = false;
    Alive warm, last;
    game.engine().SubscribeSceneLoaded([&](const std::string& name) {
      if (inEating && name != "Gameplay2" && name != "TransitionScene") {
        ++plays;
        if (plays == kWarmPlays || plays == kPlays)
          (plays == kWarmPlays ? warm : last) = Measure(game.engine());
      }
      if (name != "TransitionScene") inEating = name == "Gameplay2";
    });
    for (int i = 0; i < 100 * kMaxFrames && game.Frame(); ++i) {
    }
    if (plays < kPlays) {
      state.SkipWithError("the soak did not finish its plays");
      return;
    }
    bench::Note("soak_rss_after_play_10", warm.residentMiB, "MiB");
    bench::Note("soak_rss_after_play_100", last.residentMiB, "MiB");
    bench::Note("soak_rss_growth_10_to_100", last.residentMiB - warm.residentMiB, "MiB");
    bench::Note("soak_malloc_arenas_after_play_10", warm.arenas, "arenas");
    bench::Note("soak_malloc_arenas_after_play_100", last.arenas, "arenas");
    bench::Note("soak_threads_after_play_100", last.threads, "threads");
    bench::Note("soak_allocator_free_after_play_10", warm.freeMiB, "MiB");
    bench::Note("soak_allocator_free_after_play_100", last.freeMiB, "MiB");
    bench::Note("soak_heap_after_play_10", warm.heapMiB, "MiB");
    bench::Note("soak_heap_after_play_100", last.heapMiB, "MiB");
    bench::Note("soak_objects_after_play_100", last.objects, "objects");
    bench::Note("soak_textures_after_play_100", last.textures, "textures");
    bench::Record("soak_heap_growth_10_to_100", last.heapMiB - warm.heapMiB, "MiB", 2);
    bench::Record("soak_objects_growth_10_to_100", last.objects - warm.objects, "objects", 0);
    bench::Record("soak_textures_growth_10_to_100", last.textures - warm.textures, "textures", 0);
    bench::Record("soak_voices_growth_10_to_100", last.voices - warm.voices, "voices", 0);
  }
}
BENCHMARK(BM_SoakGrowth)->Iterations(1)->Unit(benchmark::kSecond);

void BM_InstalledSize(benchmark::State& state) {
  for (auto _ : state) {
    // What a player downloads: the build installed into a fresh prefix, every file summed.
    char tmpl[] = "/tmp/cotton-candy-size-XXXXXX";
    if (!::mkdtemp(tmpl)) {
      state.SkipWithError("cannot make a folder to install into");
      return;
    }
    const std::string prefix = tmpl;
    const std::string command = std::string("'") + CANDY_CMAKE + "' --install '" + CANDY_BUILD_DIR +
                                "' --prefix '" + prefix + "' > /dev/null";
    if (std::system(command.c_str()) != 0) {
      fs::remove_all(prefix);
      state.SkipWithError("cmake --install failed");
      return;
    }
    double bytes = 0, game = 0, art = 0, sounds = 0, music = 0;
    for (const auto& f : fs::recursive_directory_iterator(prefix)) {
      if (!f.is_regular_file() || f.is_symlink()) continue;
      const double size = double(f.file_size());
      const std::string rel = fs::relative(f.path(), prefix).string();
      bytes += size;
      if (rel == "bin/cotton-candy") game += size;
      if (rel.starts_with("share/cotton-candy/art/")) art += size;
      if (rel.starts_with("share/cotton-candy/sounds/")) sounds += size;
      if (rel == "share/cotton-candy/sounds/gameplay_music.ogg") music += size;
    }
    fs::remove_all(prefix);
    bench::Note("installed_game_bytes", game, "bytes");
    bench::Note("installed_art_bytes", art, "bytes");
    bench::Note("installed_sounds_bytes", sounds, "bytes");
    bench::Note("installed_music_bytes", music, "bytes");
    bench::Note("installed_bytes", bytes, "bytes");
    bench::Record("installed_size", bytes / 1e6, "MB", 2.5);
  }
}
BENCHMARK(BM_InstalledSize)->Iterations(1);

}  // namespace

CANDY_BENCH_MAIN();
