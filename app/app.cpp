#include "app/app.h"

#include <cstdio>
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
#include "game/scenes/scene_list.h"
#include "game/ui/access_choices.h"
#include "game/ui/language.h"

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

std::string PreferencesPathFor(const Options& options, std::string* why) {
  if (!options.prefsPath.empty()) return options.prefsPath;
  return engine::Preferences::DefaultPath(why);
}

namespace {
constexpr const char* kTransitionScene = "TransitionScene";

// The trace file is written from its start: it must not be the preferences, a folder or a FIFO
// (which would hold the launch until something reads it).
bool CheckTraceFile(const std::string& path, const std::string& prefs, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st) || fs::is_fifo(st) || fs::is_socket(st)) {
    error = "--trace wants a file, and " + path + " is not one";
    return false;
  }
  if (!prefs.empty() && fs::exists(st) && fs::equivalent(path, prefs, ec)) {
    error = "--trace: " + path + " is the preferences file; pick another file";
    return false;
  }
  return true;
}
}  // namespace

App::App(Options options)
    : signals_(std::make_unique<StopSignals>()), options_(std::move(options)) {}

App::~App() {
  run_.reset();
  engine::SetAssetLogScene(nullptr);
  engine_.reset();
  modes_.clear();
  if (!options_.tracePath.empty()) engine::Trace::Close();
  engine::ShutdownPlatform();
  signals_.reset();
}

bool App::Init(std::string& error) {
  engine::SetAssetRoot(FindAssetRoot());
  modes_ = MakeRunModes(options_);
  for (auto& mode : modes_)
    if (!mode->Prepare(options_, error)) return false;
  // A broken install stops here, before the first frame, naming every file that is wrong.
  if (std::string bad = engine::CheckAssets(engine::AssetRoot()); !bad.empty()) {
    error = bad;
    return false;
  }
  if (std::string why; !engine::FontAvailable(&why)) {
    error = why;
    return false;
  }
  std::string prefsWhy;
  const std::string prefsPath = PreferencesPathFor(options_, &prefsWhy);
  if (!options_.tracePath.empty()) {
    if (!CheckTraceFile(options_.tracePath, prefsPath, error)) return false;
    traceFile_ = std::make_shared<engine::LineFile>();
    if (!traceFile_->Create(options_.tracePath, error)) {
      error = "--trace: " + error;
      return false;
    }
    engine::Trace::Open([file = traceFile_](std::string_view line) { return file->Append(line); });
  }

  engine::EngineDef def;
  if (options_.fixedStep > 0) def.fixedFrameTime = options_.fixedStep;
  engine_ = std::make_unique<engine::Engine>(def);
  engine::Engine& e = *engine_;
  // An asset log (the page's build asks for one) names the scene each file was first read in.
  engine::SetAssetLogScene([&e] { return e.activeSceneName(); });
  // A launch in a window reads back the rasters of the last one; headless runs (tests, CI,
  // screenshots) rasterize afresh and leave the player's cache alone.
  if (!options_.headless) engine::SetRasterCache(engine::UserRasterCacheFolder());

  engine::WindowDef wd;
  wd.headless = options_.headless;
  wd.fullscreen = options_.fullscreen;
  wd.width = options_.width;
  wd.height = options_.height;
  // The window pumps events into Input, so it runs first in the frame. It opens once the
  // first scene is built (below); the screen has the size asked for until then.
  wd.openLater = true;
  window_ = &e.AddSystem<engine::Window>(wd);
  auto& screen = e.AddSystem<engine::Screen>(wd.width, wd.height);
  e.AddSystem<engine::Input>();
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
  // Never the working folder: a run without a home keeps its settings in memory.
  if (prefsPath.empty())
    engine::Log("prefs", prefsWhy + "; this run keeps its settings in memory only");
  e.AddSystem<engine::Preferences>(prefsPath);
  auto& device = e.AddSystem<engine::Device>(options_.seed.value_or(kDefaultSeed));
  device.SetHeadless(options_.headless);
  if (!options_.language.empty()) game::UseLanguageForRun(e, options_.language);
  game::SetRunChoices(e, options_.reducedMotion ? std::optional<bool>(true) : std::nullopt,
                      options_.easyTouch ? std::optional<bool>(true) : std::nullopt);

  e.SubscribeSceneLoaded([](const std::string& name) {
    engine::Trace::Emit("scene", {{"name", name}});
  });
  run_ = std::make_unique<RunContext>(RunContext{.engine = e, .options = options_});
  for (auto& mode : modes_)
    if (auto* shots = dynamic_cast<ScreenshotMode*>(mode.get())) run_->screenshots = shots;
  for (auto& mode : modes_)
    if (!mode->Start(*run_, error)) return false;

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
    if (run_->screenshots) run_->screenshots->Forget();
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

bool App::Frame() {
  if (finished_) return false;
  engine::Engine& e = *engine_;
  // A signal ends every run, whatever its modes do with quit requests; one that came during the
  // launch or between two frames ends it before another frame runs.
  auto cutShort = [&] {
    const int sig = StopSignals::received();
    if (sig == 0) return false;
    run_->CutShort(sig);
    Shutdown();
    return true;
  };
  if (cutShort()) return false;
  const double now = engine::NowSeconds();
  const double measured = now - lastTime_;
  lastTime_ = now;
  e.Frame(measured);
  bool goesOn = true;
  for (auto& mode : modes_)
    if (!mode->Frame(*run_)) {
      goesOn = false;
      break;
    }
  // A broken asset fails the run, whatever else ended it.
  if (engine::HasAssetError()) {
    std::fprintf(stderr, "cotton-candy: %s\n", engine::TakeAssetError().c_str());
    run_->Fail(ExitStatus::BadInput);
    goesOn = false;
  }
  if (cutShort()) return false;
  if (!goesOn || e.quitRequested()) {
    Shutdown();
    return false;
  }
  return true;
}

void App::Shutdown() {
  if (finished_ || !run_) return;
  finished_ = true;
  // Values written without an explicit save (the start counter) are kept at the end of a run.
  if (auto* prefs = engine_->GetSystem<engine::Preferences>(); prefs && prefs->dirty())
    prefs->Save();
  for (auto& mode : modes_) mode->End(*run_);
  // A trace cut short fails the run as a lost picture does: what it shows is not the whole run.
  if (traceFile_ && traceFile_->failed()) {
    std::fprintf(stderr, "cotton-candy: %s\n", traceFile_->error().c_str());
    run_->Fail(ExitStatus::OutputLost);
  }
}

int App::Run() {
  while (Frame()) {
  }
  return exitCode();
}

}  // namespace app
