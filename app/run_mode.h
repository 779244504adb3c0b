// The ways a run goes: playing in a window or headless, and what a run adds to that (pictures,
// the robot, a soak, the monkey, a recording, a replay, a frame count). Each is a RunMode; the
// app asks every mode of the run, in order, at four moments:
//
//   Prepare  before anything is made: read its files, put its values into the options
//   Start    the engine and its systems are made, the first scene is not loaded yet
//   Frame    after each frame: false ends the run (the app then calls End)
//   End      once, when the run ends for any reason: write what it must, report; a run cut
//            short by a signal (RunContext::cutShort) ends within a tenth of a second, so an
//            End then writes only what would be lost and skips what is slow and optional
//
// A mode never blocks: a frame is one call from the browser's frame callback or the native loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/options.h"

namespace engine {
class Engine;
}

namespace app {

class ScreenshotMode;

// What the modes of a run share while it goes.
struct RunContext {
  engine::Engine& engine;
  const Options& options;
  ScreenshotMode* screenshots = nullptr;  // null without --screenshots
  ExitStatus status = ExitStatus::Done;
  int signal = 0;  // the signal that cut the run short; 0 when none did

  // The first failure of a run is its status.
  void Fail(ExitStatus why) {
    if (status == ExitStatus::Done) status = why;
  }
  // A signal ends the run, whatever else happened in it.
  void CutShort(int by) {
    status = ExitStatus::CutShort;
    signal = by;
  }
  bool cutShort() const { return signal != 0; }
};

class RunMode {
 public:
  virtual ~RunMode() = default;
  virtual bool Prepare(Options& /*options*/, std::string& /*error*/) { return true; }
  virtual bool Start(RunContext& /*run*/, std::string& /*error*/) { return true; }
  virtual bool Frame(RunContext& /*run*/) { return true; }
  virtual void End(RunContext& /*run*/) {}
};

// Pictures of the view one second of game time after each scene load, at the robot's moments
// and at the end.
class ScreenshotMode : public RunMode {
 public:
  bool Start(RunContext& run, std::string& error) override;
  bool Frame(RunContext& run) override;
  void End(RunContext& run) override;

  // A picture named `name` in `seconds` of game time.
  void Schedule(const engine::Engine& e, const std::string& name, double seconds);
  // Forgets the pictures asked for so far (those of the scene a run passes through to start).
  void Forget() { pending_.clear(); }

 private:
  void Take(RunContext& run, const std::string& name);
  struct Shot {
    double dueTime;
    std::string name;
  };
  std::vector<Shot> pending_;  // in the order they are due
  int taken_ = 0;
  int failed_ = 0;
  std::string firstFailed_;
};

// --record FILE and --replay FILE (recording_modes.cpp).
std::unique_ptr<RunMode> MakeRecordMode();
std::unique_ptr<RunMode> MakeReplayMode();

// The modes the options ask for, in the order they act.
std::vector<std::unique_ptr<RunMode>> MakeRunModes(const Options& options);

}  // namespace app
