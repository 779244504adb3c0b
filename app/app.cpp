#include "app/app.h"

#include "app/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/asset_manifest.h"
#include "engine/platform/assets.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/platform/system.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/raster_cache.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "game/robot/robot.h"
#include "game/scenes/scene_list.h"

namespace app {

#ifndef CANDY_ASSET_DIR
#define CANDY_ASSET_DIR "assets"
#endif

std::string FindAssetRoot() {
  // Installed, the game is <prefix>/bin/cotton-candy with its assets in
  // <prefix>/share/cotton-candy; in a build folder they are beside it.
  for (const char* beside : {"../share/cotton-candy", "assets"}) {
    // The program's own folder comes resolved, so ".." is its real parent.
    std::string dir =
        std::filesystem::path(engine::ExecutableDir() + beside).lexically_normal().string();
    if (std::filesystem::is_directory(dir)) return dir;
  }
  return CANDY_ASSET_DIR;
}

namespace {
constexpr const char* kTransitionScene = "TransitionScene";
}  // namespace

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

namespace {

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

// The trace file is written from its start: it must not be the preferences, a folder or a FIFO
// (which would hold the launch until something reads it).
bool CheckTraceFile(const std::string& path, const std::string& prefsPath, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st) || fs::is_fifo(st) || fs::is_socket(st)) {
    error = "--trace wants a file, and " + path + " is not one";
    return false;
  }
  std::string prefs = prefsPath.empty() ? engine::Preferences::DefaultPath() : prefsPath;
  if (!prefs.empty() && fs::exists(st) && fs::equivalent(path, prefs, ec)) {
    error = "--trace: " + path + " is the preferences file; pick another file";
    return false;
  }
  return true;
}
}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
  engine_.reset();
  if (!replayPrefsDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(replayPrefsDir_, ec);
  }
  if (!options_.tracePath.empty()) engine::Trace::Close();
  engine::ShutdownPlatform();
}

bool App::Init(std::string& error) {
  std::string why;
  if (!options_.headless && !engine::Window::DisplayAvailable(&why)) {
    error =
        why + "; run with --headless to play without a window (add --screenshots DIR to see it)";
    return false;
  }
  engine::SetAssetRoot(FindAssetRoot());
  // A broken install stops here, before the first frame, naming every file that is wrong.
  if (std::string bad = engine::CheckAssets(engine::AssetRoot()); !bad.empty()) {
    error = bad;
    return false;
  }
  if (std::string why; !engine::FontAvailable(&why)) {
    error = why;
    return false;
  }
  if (!options_.replayPath.empty() && !SetUpReplay(error)) return false;
  if (!options_.tracePath.empty()) {
    if (!CheckTraceFile(options_.tracePath, options_.prefsPath, error)) return false;
    traceFile_ = std::make_shared<engine::LineFile>();
    if (!traceFile_->Create(options_.tracePath, error)) {
      error = "--trace: " + error;
      return false;
    }
    engine::Trace::Open([file = traceFile_](std::string_view line) { return file->Append(line); });
  }

  engine::EngineDef def;
  if (options_.fixedStep > 0)
    def.fixedFrameTime = options_.fixedStep;
  else if (options_.headless || !options_.recordPath.empty() || options_.monkeyEvents > 0)
    def.fixedFrameTime = 1.0 / 60.0;  // a recording replays only with the frame time it had
  engine_ = std::make_unique<engine::Engine>(def);
  engine::Engine& e = *engine_;
  // A launch in a window reads back the rasters of the last one; headless runs (tests, CI,
  // screenshots) rasterize afresh and leave the player's cache alone.
  if (!options_.headless) engine::SetRasterCache(engine::UserRasterCacheFolder());

  engine::WindowDef wd;
  wd.headless = options_.headless;
  wd.fullscreen = options_.fullscreen;
  if (options_.width > 0) {
    wd.width = options_.width;
    wd.height = options_.height;
  } else if (options_.headless) {
    wd.width = 1080;
    wd.height = 1920;
  }
  // The window pumps events into Input, so it runs first in the frame. It opens once the
  // first scene is built (below); the screen has the size asked for until then.
  wd.openLater = true;
  window_ = &e.AddSystem<engine::Window>(wd);
  auto& screen = e.AddSystem<engine::Screen>(wd.width, wd.height);
  auto& input = e.AddSystem<engine::Input>();
  if (!options_.replayPath.empty()) {
    input.SetFeeder([this](engine::Input& in, uint64_t frame) {
      const auto& recorded = recording_.events;
      while (replayNext_ < recorded.size() && recorded[replayNext_].frame <= frame)
        in.Inject(recorded[replayNext_++].event);
    });
  } else if (!options_.recordPath.empty()) {
    recordingInput_ = true;
    recording_.build = BuildId();
    recording_.seed = options_.seed.value_or(0x5eed);
    recording_.step = def.fixedFrameTime;
    recording_.width = wd.width;
    recording_.height = wd.height;
    recording_.scene = options_.firstScene;
    input.SetObserver([this](uint64_t frame, const engine::Input::Event& ev) {
      recording_.events.push_back({frame, ev});
    });
  }
  auto& events = e.AddSystem<engine::EventSystem>();
  // Colliders take presses through the event system; physics itself knows nothing of the UI.
  events.AddRaycastSource(&e.AddSystem<engine::PhysicsSystem>().raycastSource());
  e.AddSystem<engine::AudioSystem>(
      engine::AudioDef{.backend = options_.headless ? engine::AudioBackendKind::Virtual
                                                    : engine::AudioBackendKind::Device});
  e.AddSystem<engine::AnimationSystem>();
  e.AddSystem<engine::FxSystem>();
  render_ = &e.AddSystem<engine::RenderSystem>(engine::RenderDef{
      .headless = options_.headless, .drawEveryFrame = options_.drawEveryFrame, .openLater = true});
  std::string prefsPath = options_.prefsPath;
  if (prefsPath.empty()) {
    std::string why;
    prefsPath = engine::Preferences::DefaultPath(&why);
    // Never the working folder: a run without a home keeps its settings in memory.
    if (prefsPath.empty())
      engine::Log("prefs", why + "; this run keeps its settings in memory only");
  }
  if (recordingInput_ && !prefsPath.empty()) {
    // The run depends on what the preferences held at launch (the hints seen, the switches);
    // a path the preferences leave alone (a link) starts from defaults, and so does a replay.
    std::string why;
    recording_.hasPrefs = engine::ReadRegularFile(prefsPath, engine::Preferences::kMaxFileBytes,
                                                  recording_.prefs, why) == engine::ReadStatus::Ok;
  }
  e.AddSystem<engine::Preferences>(prefsPath);
  auto& device = e.AddSystem<engine::Device>(options_.seed.value_or(0x5eed));
  device.SetHeadless(options_.headless);

  if (!options_.screenshotDir.empty()) {
    if (!CheckScreenshotFolder(options_.screenshotDir, error)) return false;
    // A picture one second of game time after each load, when the scene has settled.
    e.SubscribeSceneLoaded([this](const std::string& name) {
      pendingShots_.push_back({engine_->time() + 1.0, name});
    });
  }

  e.SubscribeSceneLoaded([](const std::string& name) {
    engine::Trace::Emit("scene", {{"name", name}});
  });
  // A play is whole once the eating scene is left for the next one (home, or the same candy).
  e.SubscribeSceneLoaded([this](const std::string& name) {
    if (inEating_ && name != "Gameplay2" && name != kTransitionScene) ++playsDone_;
    if (name != kTransitionScene) inEating_ = name == "Gameplay2";
  });

  if (options_.autoplay) {
    game::robot::RobotDef rd{.shape = options_.autoplayPick[0],
                             .stick = options_.autoplayPick[1],
                             .flavor = options_.autoplayPick[2],
                             .seed = options_.seed.value_or(0x5eed)};
    if (!options_.screenshotDir.empty())
      rd.screenshot = [this](const std::string& name, double seconds) {
        const Shot shot{engine_->time() + seconds, name};
        auto at =
            std::upper_bound(pendingShots_.begin(), pendingShots_.end(), shot,
                             [](const Shot& a, const Shot& b) { return a.dueTime < b.dueTime; });
        pendingShots_.insert(at, shot);
      };
    if (options_.plays > 0) {
      soak_ = &e.AddSystem<SoakRobot>(std::move(rd));
    } else {
      game::robot::AddRoadLegs(e.AddSystem<game::robot::Robot>(std::move(rd)));
    }
  }
  if (options_.monkeyEvents > 0)
    monkey_ = &e.AddSystem<Monkey>(
        MonkeyDef{.events = options_.monkeyEvents, .seed = options_.seed.value_or(0x5eed)});

  if (beforeFirstScene) beforeFirstScene(e);
  game::RegisterScenes(e);
  std::string first = options_.firstScene.empty() ? game::kFirstScene : options_.firstScene;
  if (!e.HasScene(first)) {
    error = "--scene: no scene named '" + first + "'";
    return false;
  }
  // The in-between scene only forwards to the scene the curtain was asked for; started on its
  // own it would stay an empty screen.
  if (first == kTransitionScene) {
    error = std::string("--scene: ") + kTransitionScene +
            " is only passed through between two scenes; start at HomeScene or another";
    return false;
  }
  // The first scene makes the services every later scene leans on, so a run that starts
  // elsewhere still passes through it for one frame.
  e.LoadSceneNow(game::kFirstScene);
  // Its pictures rasterize on the workers while the window and the renderer are made, the
  // longest steps of a launch. A full screen's size is known only once it is open.
  if (!wd.fullscreen) render_->PrepareFrame(e);
  if (!window_->Open()) {
    error = window_->error();
    if (!options_.headless) error += "; run with --headless to play without a window";
    return false;
  }
  int pw = 0, ph = 0;
  window_->DrawableSize(pw, ph);
  if (pw > 0 && ph > 0 && (pw != screen.width() || ph != screen.height())) {
    screen.SetSize(pw, ph);  // a full or high-density screen
    render_->PrepareFrame(e);
  }
  if (!render_->Open(window_->sdlWindow())) {
    error = "cannot draw: " + render_->error();
    return false;
  }
  if (first != game::kFirstScene && !engine::HasAssetError()) {
    e.Frame(0);
    // The first picture shows the scene asked for, and is named after it.
    pendingShots_.clear();
    e.LoadScene(first);
    e.Frame(0);
  }
  if (engine::HasAssetError()) {
    error = engine::TakeAssetError();
    return false;
  }
  lastTime_ = engine::NowSeconds();
  return true;
}

bool App::RunFrame() {
  if (finished_) return false;
  engine::Engine& e = *engine_;
  double now = engine::NowSeconds();
  double measured = now - lastTime_;
  lastTime_ = now;
  e.Frame(measured);
  ++framesRun_;
  TakeDueScreenshots();
  if (monkey_ && (monkey_->failed() || monkey_->done())) {
    if (monkey_->failed()) {
      std::fprintf(stderr, "cotton-candy: %s\n", monkey_->failure().c_str());
      exitCode_ = 5;
    } else {
      std::printf("%s\n", monkey_->Summary().c_str());
    }
    Finish();
    return false;
  }
  if (options_.plays > 0 && playsDone_ >= options_.plays) {
    std::printf("soak: %lld whole plays in %llu frames (%.0f s of game time)\n",
                static_cast<long long>(playsDone_), static_cast<unsigned long long>(e.frameCount()),
                e.time());
    Finish();
    return false;
  }
  if (!options_.replayPath.empty() && e.frameCount() >= recording_.frames) {
    Finish();
    return false;
  }
  if (engine::HasAssetError()) {
    std::fprintf(stderr, "cotton-candy: %s\n", engine::TakeAssetError().c_str());
    exitCode_ = 2;
    Finish();
    return false;
  }
  if (monkey_ && e.quitRequested()) {
    monkey_->NoteQuit();
    e.CancelQuit();
  }
  // A soak plays on until its plays are done.
  if (soak_ && e.quitRequested() && playsDone_ < options_.plays) {
    e.CancelQuit();
    soak_->Restart();
  }
  // A replay ends where its recording ended; a quit before that was played on past.
  if (!options_.replayPath.empty() && e.quitRequested() && e.frameCount() < recording_.frames)
    e.CancelQuit();
  if (e.quitRequested() || (options_.frames >= 0 && framesRun_ >= options_.frames)) {
    Finish();
    return false;
  }
  return true;
}

void App::TakeDueScreenshots() {
  if (pendingShots_.empty()) return;
  const double now = engine_->time() + 1e-6;
  while (!pendingShots_.empty() && pendingShots_.front().dueTime <= now) {
    Screenshot(pendingShots_.front().name);
    pendingShots_.erase(pendingShots_.begin());
  }
}

void App::Screenshot(const std::string& name) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++shotCount_);
  std::string path = options_.screenshotDir + "/" + number + "-" + name + ".png";
  if (render_->SaveScreenshot(*engine_, path)) return;
  if (failedShots_++ == 0) firstFailedShot_ = path;
  exitCode_ = exitCode_ ? exitCode_ : 3;
}

void App::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!options_.screenshotDir.empty()) Screenshot("end");
  FinishRecordingAndReplay();
  if (failedShots_ > 0)
    std::fprintf(stderr, "cotton-candy: %d of %d pictures were not written (the first: %s)\n",
                 failedShots_, shotCount_, firstFailedShot_.c_str());
  // Values written without an explicit save (the start counter) are kept at the end of a run.
  if (auto* prefs = engine_->GetSystem<engine::Preferences>(); prefs && prefs->dirty())
    prefs->Save();
  // A trace cut short fails the run as a lost picture does: what it shows is not the whole run.
  if (traceFile_ && traceFile_->failed()) {
    std::fprintf(stderr, "cotton-candy: %s\n", traceFile_->error().c_str());
    exitCode_ = exitCode_ ? exitCode_ : 3;
  }
}

bool App::SetUpReplay(std::string& error) {
  if (!ReadRecording(options_.replayPath, recording_, error)) return false;
  // What decided the recorded run decides this one.
  options_.seed = recording_.seed;
  options_.fixedStep = recording_.step;
  options_.width = recording_.width;
  options_.height = recording_.height;
  options_.firstScene = recording_.scene;
  std::string tmpl = (std::filesystem::temp_directory_path() / "candy-replay-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    error = std::string("--replay: cannot make a temporary folder: ") + std::strerror(errno);
    return false;
  }
  replayPrefsDir_ = tmpl;
  options_.prefsPath = replayPrefsDir_ + "/prefs.json";
  if (std::string why;
      recording_.hasPrefs && !engine::ReplaceFile(options_.prefsPath, {recording_.prefs}, why)) {
    error = "--replay: cannot write the recorded preferences: " + why;
    return false;
  }
  return true;
}

void App::FinishRecordingAndReplay() {
  if (!recordingInput_ && options_.replayPath.empty()) return;
  const auto hashes = CaptureHashes();
  std::string line = "captures:";
  for (auto& [name, hash] : hashes) line += " " + name + "=" + hash;
  std::printf("%s\n", line.c_str());
  if (recordingInput_) {
    recording_.frames = engine_->frameCount();
    recording_.captures = hashes;
    std::string error;
    if (!WriteRecording(options_.recordPath, recording_, error)) {
      std::fprintf(stderr, "cotton-candy: %s\n", error.c_str());
      exitCode_ = exitCode_ ? exitCode_ : 4;
    }
    return;
  }
  if (replayNext_ != recording_.events.size()) {
    std::fprintf(stderr, "cotton-candy: the replay ended after %zu of its %zu input events\n",
                 replayNext_, recording_.events.size());
    exitCode_ = exitCode_ ? exitCode_ : 4;
  } else if (hashes != recording_.captures) {
    std::string want = "recorded:";
    for (auto& [name, hash] : recording_.captures) want += " " + name + "=" + hash;
    std::fprintf(stderr, "cotton-candy: the replay's captures differ from the recording's (%s)\n",
                 want.c_str());
    exitCode_ = exitCode_ ? exitCode_ : 4;
  } else {
    std::printf("replay: the same %zu input events over %llu frames, the same captures\n",
                recording_.events.size(), static_cast<unsigned long long>(recording_.frames));
  }
}

int App::Run() {
  while (RunFrame()) {
  }
  return exitCode_;
}

}  // namespace app
