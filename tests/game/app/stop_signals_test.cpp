// Signals end every run, whatever the run does with quit requests: the real game, started as a
// child process in each mode, ends on each signal with 128 plus the signal's number, its
// preferences saved and its recording whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/game/app/recording_edit.h"
#include "tests/support/harness.h"

extern char** environ;

namespace {
using testing_support::EditRecording;
using testing_support::Slurp;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The game with these arguments, its output into files. It starts with the signals' default
// actions whatever this process inherited (a shell's background job ignores SIGINT, and the
// game leaves an ignored signal ignored).
pid_t StartGame(std::vector<std::string> args, const std::string& out) {
  args.insert(args.begin(), CANDY_GAME_BIN);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The game draws, and a sanitizer build's leak check cannot tell the GL driver's keeps from
  // a leak: it would change the exit status this test reads.
  std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
  for (char** e = environ; *e; ++e)
    if (std::string v = *e; v.rfind("SDL_VIDEODRIVER=", 0) && v.rfind("SDL_AUDIODRIVER=", 0) &&
                            v.rfind("ASAN_OPTIONS=", 0))
      env.push_back(v);
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int s : kSignals) sigaddset(&defaults, s);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, &attr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// The exit status once the child has ended, or -1 (and the child killed) past the time.
int WaitForEnd(pid_t pid, std::chrono::seconds most) {
  const auto until = Clock::now() + most;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

TEST(StopSignals, EndEveryModeWithTheSignalsStatusAfterSavingWhatMustBeSaved) {
  CANDY_SKIP_IN_BROWSER("the game is started as a second process, to be sent signals");
  TempDir dir;
  // A recording of this build that never ends by itself: a short run's, told it has a billion
  // frames.
  const std::string shortRec = dir.File("short.rec");
  const pid_t recorder = StartGame(
      {"--headless", "--frames", "200", "--record", shortRec, "--prefs", dir.File("rec.json")},
      dir.File("recorder.out"));
  ASSERT_GT(recorder, 0);
  ASSERT_EQ(WaitForEnd(recorder, std::chrono::seconds(60)), 0)
      << Slurp(dir.File("recorder.out.err"));
  const std::string endless = dir.File("endless.rec");
  std::ofstream(endless) << EditRecording(Slurp(shortRec), "frames ", "frames 1000000000");

  enum Keeps { Prefs = 1, Recording = 2 };
  const struct {
    const char* name;
    std::vector<std::string> args;
    int keeps;
  } modes[] = {
      {"in a window", {}, Prefs},
      {"headless", {"--headless"}, Prefs},
      {"autoplay", {"--headless", "--autoplay"}, Prefs},
      {"soak", {"--headless", "--autoplay", "--plays", "50"}, Prefs},
      {"monkey", {"--headless", "--monkey", "1000000"}, Prefs},
      {"record", {"--headless", "--monkey", "1000000", "--record", "@/run.rec"}, Prefs | Recording},
      {"replay", {"--headless", "--replay", endless}, 0},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    // The four signals at once, one child each.
    struct Run {
      int sig;
      std::string dir;
      pid_t pid;
    };
    std::vector<Run> runs;
    for (int sig : kSignals) {
      const std::string d = dir.File(std::string(mode.name) + "-" + std::to_string(sig));
      std::filesystem::create_directory(d);
      std::vector<std::string> args;
      for (const std::string& a : mode.args) args.push_back(a[0] == '@' ? d + a.substr(1) : a);
      args.insert(args.end(), {"--trace", d + "/trace.jsonl"});
      if (mode.keeps & Prefs) args.insert(args.end(), {"--prefs", d + "/prefs.json"});
      runs.push_back({sig, d, StartGame(args, d + "/out")});
      ASSERT_GT(runs.back().pid, 0);
    }
    // Each gets its signal as soon as the start counter has been counted, which then waits to
    // be written with the next save (a headless road is over within seconds).
    std::vector<bool> counted(runs.size());
    for (const auto until = Clock::now() + std::chrono::seconds(60);
         Clock::now() < until && std::find(counted.begin(), counted.end(), false) != counted.end();
         std::this_thread::sleep_for(std::chrono::milliseconds(1)))
      for (size_t i = 0; i < runs.size(); ++i)
        if (!counted[i] &&
            Slurp(runs[i].dir + "/trace.jsonl").find("\"key\":\"appStartedNumber\"") !=
                std::string::npos) {
          ::kill(runs[i].pid, runs[i].sig);
          counted[i] = true;
        }
    for (size_t i = 0; i < runs.size(); ++i) {
      const Run& run = runs[i];
      SCOPED_TRACE(strsignal(run.sig));
      EXPECT_TRUE(counted[i]) << Slurp(run.dir + "/out.err");
      if (!counted[i]) ::kill(run.pid, run.sig);
      const int status = WaitForEnd(run.pid, std::chrono::seconds(10));
      if (status == -1) {
        ADD_FAILURE() << "the run did not end";
        continue;
      }
      if (!WIFEXITED(status)) {
        ADD_FAILURE() << "ended by the signal itself, with nothing saved";
        continue;
      }
      EXPECT_EQ(WEXITSTATUS(status), 128 + run.sig);
      if (!counted[i]) continue;
      if (mode.keeps & Prefs) {
        const auto prefs = nlohmann::json::parse(Slurp(run.dir + "/prefs.json"), nullptr, false);
        EXPECT_TRUE(prefs.is_object()) << Slurp(run.dir + "/prefs.json");
        if (prefs.is_object()) {
          EXPECT_EQ(prefs.value("appStartedNumber", 0), 1);
        }
      }
      if (mode.keeps & Recording) {
        const std::string rec = Slurp(run.dir + "/run.rec");
        EXPECT_NE(rec.find("\ncut " + std::to_string(run.sig) + "\n"), std::string::npos)
            << "the recording says it was cut short";
        // Whole: it replays to the same end.
        const pid_t replay =
            StartGame({"--headless", "--replay", run.dir + "/run.rec"}, run.dir + "/replay.out");
        EXPECT_EQ(WaitForEnd(replay, std::chrono::seconds(60)), 0)
            << Slurp(run.dir + "/replay.out.err");
        EXPECT_NE(Slurp(run.dir + "/replay.out").find("replay: the same"), std::string::npos);
      }
    }
  }
}

}  // namespace
