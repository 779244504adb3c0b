// The application: builds the engine with its systems from the command line, registers the
// game's scenes and runs frames. One call of RunFrame() runs one frame and never blocks, so a
// browser or a mobile host can drive the loop as well as Run() does on the desktop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/recording.h"

namespace engine {
class Engine;
class LineFile;
class RenderSystem;
class Window;
}  // namespace engine

namespace app {

class Monkey;
class SoakRobot;

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the window (or the offscreen one), creates the systems and loads the first scene.
  // On failure returns false with a one-line reason in `error`.
  bool Init(std::string& error);
  // One frame. Returns false once the run is over (quit, --frames reached, or an error).
  bool RunFrame();
  // Frames until the run is over; returns the process exit code.
  int Run();

  // Ends the run now, as at exit: the final screenshot and the preferences are written.
  void End() { Finish(); }

  // Tests: called by Init once the engine and its systems are made, before the first scene is
  // built, to give the new engine what an earlier scene would have handed over.
  std::function<void(engine::Engine&)> beforeFirstScene;

  engine::Engine& engine() { return *engine_; }
  const Options& options() const { return options_; }
  int exitCode() const { return exitCode_; }
  int64_t playsDone() const { return playsDone_; }
  bool finished() const { return finished_; }

 private:
  void Finish();
  bool SetUpReplay(std::string& error);
  void FinishRecordingAndReplay();
  void TakeDueScreenshots();
  void Screenshot(const std::string& name);
  struct Shot {
    double dueTime;
    std::string name;
  };

  Options options_;
  std::unique_ptr<engine::Engine> engine_;
  engine::Window* window_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  std::vector<Shot> pendingShots_;
  int shotCount_ = 0;
  int failedShots_ = 0;
  std::string firstFailedShot_;
  double lastTime_ = 0;
  int64_t framesRun_ = 0;
  bool finished_ = false;
  int exitCode_ = 0;
  bool recordingInput_ = false;
  Recording recording_;  // being written (--record) or played back (--replay)
  size_t replayNext_ = 0;
  std::string replayPrefsDir_;  // a temporary folder with the recorded preferences
  std::shared_ptr<engine::LineFile> traceFile_;
  Monkey* monkey_ = nullptr;
  SoakRobot* soak_ = nullptr;
  int64_t playsDone_ = 0;  // whole plays: the eating scene left for another
  bool inEating_ = false;
};

// The asset folder: <binary dir>/assets when it exists, else the build's own.
std::string FindAssetRoot();

}  // namespace app
