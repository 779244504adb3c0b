/*
 * Starts child processes and measures them, and prepares the surroundings in which a windowed
 * benchmark runs. WindowedRun owns an Xvfb server and a work folder, and hands out the environment
 * and argument list that Run needs to start the bare loop beside the game. The server must be up
 * before the environment can name its display, and the picture must be written before a bare loop
 * can load it. Failures are reported through ok flags or an empty display, so callers check those
 * first.
 */
#include "bench/support/child.h"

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

extern char** environ;

namespace bench {
namespace {
#ifndef CANDY_BARE_BIN
// posix_spawn does no PATH search, so this fallback name is looked up in the current directory.
#define CANDY_BARE_BIN "startup_bare"
#endif

constexpr int kWindowWidth = 720, kWindowHeight = 1280;
}  // namespace

RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  // The pointers borrow the strings of args and env, which outlive the spawn call. Both arrays
  // must end with a null pointer.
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
  // args[0] is the path of the program. If it cannot be started, the result keeps its zeros and ok
  // stays false.
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&files);
    return r;
  }
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  rusage usage{};
  // Waits for this one child and gets its resource usage alone, so earlier children do not add to
  // the figures. The wall clock is read only after it has ended.
  wait4(pid, &status, 0, &usage);
  r.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  // Linux gives ru_maxrss in KiB: 204800 becomes 200 MiB.
  r.peakMiB = usage.ru_maxrss / 1024.0;
  // A child ended by a signal counts as failed, just like one with a nonzero exit code; its times
  // are still filled in.
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) std::fprintf(stderr, "bench: %s failed (status %d)\n", argv[0], status);
  return r;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// An X server of our own; stopped with the object.
Xvfb::Xvfb(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string fd = std::to_string(fds[1]);
  const char* args[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                        screen.c_str(),  "-nolisten",  "tcp",      nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addclose(&files, fds[0]);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &files, nullptr, const_cast<char**>(args), environ);
  posix_spawn_file_actions_destroy(&files);
  // Our copy of the write end has to go: while it is open, the read below would wait forever if
  // the server died without reporting a display.
  close(fds[1]);
  pid_ = rc == 0 ? int(pid) : 0;
  if (rc != 0) {
    close(fds[0]);
    return;
  }
  char buf[32] = {};
  // Blocks until the server writes its display number or exits. "99" and a newline become ":99";
  // an exit with nothing written leaves the display empty.
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n > 0) display_ = ":" + std::string(buf, strcspn(buf, "\n"));
}
Xvfb::~Xvfb() {
  if (pid_ > 0) {
    // The wait after the signal reaps the server, so no zombie stays behind.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool WritePicture(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < 512; ++y) {
    // The pitch is in bytes and may be more than 512 * 4, so the row's start is found in bytes
    // before the cast to pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 512; ++x) {
      int dx = x - 256, dy = y - 256;
      // Opaque within 240 pixels of the centre, transparent outside: the corner at (0, 0) has a
      // squared distance of 131072, well over 57600.
      Uint8 a = dx * dx + dy * dy < 240 * 240 ? 255 : 0;
      row[x] = SDL_MapRGBA(s->format, Uint8(x / 2), Uint8(y / 2), Uint8(255 - x / 4), a);
    }
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

WindowedRun::WindowedRun(const std::string& name) {
  cpu_set_t all;
  CPU_ZERO(&all);
  for (long i = 0, n = sysconf(_SC_NPROCESSORS_ONLN); i < n; ++i) CPU_SET(i, &all);
  sched_setaffinity(0, sizeof all, &all);

  // x_ is a member, so its constructor has finished before this body runs and the display is
  // already known.
  if (x_.display().empty()) {
    std::fprintf(stderr, "%s: cannot start Xvfb (run scripts/setup)\n", name.c_str());
    return;
  }
  namespace fs = std::filesystem;
  const fs::path work =
      fs::temp_directory_path() / ("candy_" + name + "_" + std::to_string(getpid()));
  const std::string home = (work / "home").string();
  std::error_code ec;
  fs::create_directories(home, ec);
  // Set before the check for failure, so the destructor removes the folder even when the picture
  // could not be written.
  work_ = work.string();
  picture_ = (work / "picture.png").string();
  if (ec || !WritePicture(picture_)) {
    std::fprintf(stderr, "%s: cannot write %s\n", name.c_str(), picture_.c_str());
    return;
  }
  cache_ = (work / "cache").string();
  // These change this process's own environment, so the object must exist before the game starts
  // SDL here.
  setenv("DISPLAY", x_.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  env_ = {"DISPLAY=" + x_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
          "HOME=" + home};
  ok_ = true;
}

app::Options WindowedRun::RoadOptions() const {
  app::Options o;
  o.autoplay = true;
  o.seed = 2;
  o.width = kWindowWidth;
  o.height = kWindowHeight;
  o.fixedStep = 1.0 / 60;
  o.prefsPath = work_ + "/prefs.json";
  std::error_code ec;
  // Removes what an earlier road saved, so each starts from the same state. A file that is not
  // there is no error.
  std::filesystem::remove(o.prefsPath, ec);
  return o;
}

std::vector<std::string> WindowedRun::BareLoop(int frames,
                                               const std::vector<std::string>& more) const {
  std::vector<std::string> args = {
      CANDY_BARE_BIN,         picture_, std::to_string(kWindowWidth), std::to_string(kWindowHeight),
      std::to_string(frames), "fill"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

WindowedRun::~WindowedRun() {
  std::error_code ec;
  // The path is empty when the server never started, and then there is no folder to remove.
  if (!work_.empty()) std::filesystem::remove_all(work_, ec);
}

}  // namespace bench
