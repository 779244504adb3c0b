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

struct RunResult {
  double wallMs = 0;
  double cpuMs = 0;
  double peakMiB = 0;
  bool ok = false;
};

RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  RunResult r;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&files);
    return r;
  }
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  r.peakMiB = usage.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) std::fprintf(stderr, "bench_startup: %s failed (status %d)\n", argv[0], status);
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// An X server of our own; stopped with the object.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    const char* args[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x1440x24",  "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, args[0], &files, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, strcspn(buf, "\n"));
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// A 512 x 512 picture with some detail, for the bare program.
bool WritePicture(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < 512; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 512; ++x) {
      int dx = x - 256, dy = y - 256;
      Uint8 a = dx * dx + dy * dy < 240 * 240 ? 255 : 0;
      row[x] = SDL_MapRGBA(s->format, Uint8(x / 2), Uint8(y / 2), Uint8(255 - x / 4), a);
    }
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

}  // namespace

int main() {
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
