// The modes of a run but the recording and the replay (recording_modes.cpp).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/run_mode.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "game/robot/monkey.h"
#include "game/robot/robot.h"

namespace app {
namespace {

constexpr double kDefaultFixedStep = 1.0 / 60.0;

// The player's own run, in a window: it needs a display.
class WindowPlay : public RunMode {
 public:
  bool Prepare(Options& o, std::string& error) override {
    if (std::string why; !engine::Window::DisplayAvailable(&why)) {
      error =
          why + "; run with --headless to play without a window (add --screenshots DIR to see it)";
      return false;
    }
    if (o.width <= 0) {
      const engine::WindowDef window;
      o.width = window.width;
      o.height = window.height;
    }
    return true;
  }
};

// Without a display or a sound card: a phone's full size, and a fixed frame time so that the
// same seed plays the same run.
class Headless : public RunMode {
 public:
  bool Prepare(Options& o, std::string&) override {
    if (o.width <= 0) {
      o.width = 1080;
      o.height = 1920;
    }
    if (o.fixedStep < 0) o.fixedStep = kDefaultFixedStep;
    return true;
  }
};

// --frames N.
class FrameLimit : public RunMode {
 public:
  bool Frame(RunContext& run) override { return ++frames_ < run.options.frames; }

 private:
  int64_t frames_ = 0;
};

// --autoplay: the robot plays one road, and its road ends by asking to quit.
class Autoplay : public RunMode {
 public:
  bool Start(RunContext& run, std::string&) override {
    game::robot::AddRoadLegs(run.engine.AddSystem<game::robot::Robot>(RobotDefFor(run)));
    return true;
  }

  static game::robot::RobotDef RobotDefFor(RunContext& run) {
    const Options& o = run.options;
    game::robot::RobotDef rd{.shape = o.autoplayPick[0],
                             .stick = o.autoplayPick[1],
                             .flavor = o.autoplayPick[2],
                             .seed = o.seed.value_or(kDefaultSeed)};
    if (ScreenshotMode* shots = run.screenshots) {
      engine::Engine* e = &run.engine;
      rd.screenshot = [shots, e](const std::string& name, double seconds) {
        shots->Schedule(*e, name, seconds);
      };
    }
    return rd;
  }
};

// The robot of a soak: a fresh one for every play, as its road ends by asking to quit.
class SoakRobot : public engine::EngineSystem {
 public:
  explicit SoakRobot(game::robot::RobotDef def) : def_(std::move(def)) { Restart(); }
  void Restart() {
    robot_ = std::make_unique<game::robot::Robot>(def_);
    game::robot::AddRoadLegs(*robot_);
  }
  void ProcessInput(engine::Engine& e) override { robot_->ProcessInput(e); }

 private:
  game::robot::RobotDef def_;
  std::unique_ptr<game::robot::Robot> robot_;
};

// --autoplay --plays N: the road N times in one process.
class Soak : public RunMode {
 public:
  bool Start(RunContext& run, std::string&) override {
    robot_ = &run.engine.AddSystem<SoakRobot>(Autoplay::RobotDefFor(run));
    // A play is whole once the eating scene is left for the next one (home, or the same candy).
    run.engine.SubscribeSceneLoaded([this](const std::string& name) {
      if (inEating_ && name != "Gameplay2" && name != kTransitionScene) ++plays_;
      if (name != kTransitionScene) inEating_ = name == "Gameplay2";
    });
    return true;
  }
  bool Frame(RunContext& run) override {
    engine::Engine& e = run.engine;
    if (plays_ >= run.options.plays) {
      std::printf("soak: %lld whole plays in %llu frames (%.0f s of game time)\n",
                  static_cast<long long>(plays_), static_cast<unsigned long long>(e.frameCount()),
                  e.time());
      return false;
    }
    // The soak plays on until its plays are done.
    if (e.quitRequested()) {
      e.CancelQuit();
      robot_->Restart();
    }
    return true;
  }

 private:
  static constexpr const char* kTransitionScene = "TransitionScene";
  SoakRobot* robot_ = nullptr;
  int64_t plays_ = 0;
  bool inEating_ = false;
};

// --monkey N: drives the monkey, ends its run once its events are sent or a rule is broken.
class MonkeyRun : public RunMode {
 public:
  bool Prepare(Options& o, std::string&) override {
    if (o.fixedStep < 0) o.fixedStep = kDefaultFixedStep;
    return true;
  }
  bool Start(RunContext& run, std::string&) override {
    monkey_ = &run.engine.AddSystem<game::robot::Monkey>(game::robot::MonkeyDef{
        .events = run.options.monkeyEvents, .seed = run.options.seed.value_or(kDefaultSeed)});
    return true;
  }
  bool Frame(RunContext& run) override {
    if (monkey_->failed()) {
      std::fprintf(stderr, "cotton-candy: %s\n", monkey_->failure().c_str());
      run.Fail(ExitStatus::RuleBroken);
      return false;
    }
    if (monkey_->done()) {
      std::printf("%s\n", monkey_->Summary().c_str());
      return false;
    }
    // The game asked to quit (the back key on the home screen); the monkey plays on.
    if (run.engine.quitRequested()) {
      monkey_->NoteQuit();
      run.engine.CancelQuit();
    }
    return true;
  }

 private:
  game::robot::Monkey* monkey_ = nullptr;
};

// Makes the folder and writes a file into it, so an unwritable folder stops the launch
// instead of losing every picture of the run.
bool CheckScreenshotFolder(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = "--screenshots: cannot make the folder " + dir + ": " +
            (ec ? ec.message() : std::string("it is not a folder"));
    return false;
  }
  std::string probe = dir + "/.cotton-candy-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    error = "--screenshots: cannot write into " + dir + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

bool ScreenshotMode::Start(RunContext& run, std::string& error) {
  if (!CheckScreenshotFolder(run.options.screenshotDir, error)) return false;
  // A picture one second of game time after each load, when the scene has settled.
  engine::Engine* e = &run.engine;
  e->SubscribeSceneLoaded([this, e](const std::string& name) {
    pending_.push_back({e->time() + 1.0, name});
  });
  return true;
}

void ScreenshotMode::Schedule(const engine::Engine& e, const std::string& name, double seconds) {
  const Shot shot{e.time() + seconds, name};
  auto at = std::upper_bound(pending_.begin(), pending_.end(), shot,
                             [](const Shot& a, const Shot& b) { return a.dueTime < b.dueTime; });
  pending_.insert(at, shot);
}

bool ScreenshotMode::Frame(RunContext& run) {
  const double now = run.engine.time() + 1e-6;
  while (!pending_.empty() && pending_.front().dueTime <= now) {
    Take(run, pending_.front().name);
    pending_.erase(pending_.begin());
  }
  return true;
}

void ScreenshotMode::Take(RunContext& run, const std::string& name) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++taken_);
  const std::string path = run.options.screenshotDir + "/" + number + "-" + name + ".png";
  auto* render = run.engine.GetSystem<engine::RenderSystem>();
  if (render && render->SaveScreenshot(run.engine, path)) return;
  if (failed_++ == 0) firstFailed_ = path;
  run.Fail(ExitStatus::OutputLost);
}

void ScreenshotMode::End(RunContext& run) {
  // A full-size picture takes longer than a run cut short may; the last one is only missed.
  if (!run.cutShort()) Take(run, "end");
  if (failed_ > 0)
    std::fprintf(stderr, "cotton-candy: %d of %d pictures were not written (the first: %s)\n",
                 failed_, taken_, firstFailed_.c_str());
}

std::vector<std::unique_ptr<RunMode>> MakeRunModes(const Options& o) {
  std::vector<std::unique_ptr<RunMode>> modes;
  if (o.headless)
    modes.push_back(std::make_unique<Headless>());
  else
    modes.push_back(std::make_unique<WindowPlay>());
  // The pictures first: a frame's pictures are taken, and the last one, before anything ends.
  if (!o.screenshotDir.empty()) modes.push_back(std::make_unique<ScreenshotMode>());
  if (!o.replayPath.empty()) modes.push_back(MakeReplayMode());
  if (!o.recordPath.empty()) modes.push_back(MakeRecordMode());
  if (o.autoplay && o.plays > 0)
    modes.push_back(std::make_unique<Soak>());
  else if (o.autoplay)
    modes.push_back(std::make_unique<Autoplay>());
  if (o.monkeyEvents > 0) modes.push_back(std::make_unique<MonkeyRun>());
  if (o.frames > 0) modes.push_back(std::make_unique<FrameLimit>());
  return modes;
}

}  // namespace app
