// The application: builds the engine with its systems from the command line, registers the
// game's scenes and runs frames. The run's modes (run_mode.h) say what a run does beside
// playing. Frame() runs one frame and never blocks, so a browser's frame callback drives the
// run as well as Run()'s loop does on the desktop:
//
//   App game(options);
//   if (!game.Init(error)) ...;          // nothing to shut down
//   while (game.Frame()) {}              // or one call per frame callback
//   return game.exitCode();              // Shutdown() first when the host stops calling Frame
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/options.h"
#include "app/run_mode.h"
#include "app/stop_signals.h"

namespace engine {
class Engine;
class LineFile;
class RenderSystem;
class Window;
}  // namespace engine

namespace app {

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the window (or the offscreen one), creates the systems and loads the first scene.
  // On failure returns false with a one-line reason in `error`.
  bool Init(std::string& error);
  // One frame. Returns false once the run is over (quit, its frames done, an error, or one of
  // the signals of stop_signals.h); by then it has ended as Shutdown ends it.
  bool Frame();
  // Ends the run now if it still goes on, as at its end: the preferences are written, then every
  // mode ends (the last picture, the recording). Later calls do nothing.
  void Shutdown();
  // Frames until the run is over; returns the process exit code.
  int Run();

  // Tests: called by Init once the engine and its systems are made, before the first scene is
  // built, to give the new engine what an earlier scene would have handed over.
  std::function<void(engine::Engine&)> beforeFirstScene;

  engine::Engine& engine() { return *engine_; }
  const Options& options() const { return options_; }
  ExitStatus status() const { return run_ ? run_->status : ExitStatus::Done; }
  int exitCode() const { return run_ ? ExitCode(run_->status, run_->signal) : 0; }
  bool finished() const { return finished_; }

 private:
  // Made first and gone last: a signal at any moment of the run is noted, never lost to the
  // default action that would end the process without saving.
  std::unique_ptr<StopSignals> signals_;
  Options options_;
  std::vector<std::unique_ptr<RunMode>> modes_;  // outlive the engine: systems may call them
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<RunContext> run_;
  engine::Window* window_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  std::shared_ptr<engine::LineFile> traceFile_;
  double lastTime_ = 0;
  bool finished_ = false;
};

// The asset folder: <binary dir>/assets when it exists, else the build's own.
std::string FindAssetRoot();

// The preferences file of a run: --prefs, or the per-user one; "" (with the reason in `why`)
// when there is none and the run keeps its settings in memory.
std::string PreferencesPathFor(const Options& options, std::string* why = nullptr);

}  // namespace app
