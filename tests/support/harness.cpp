/*
 * Runs an engine for tests and feeds it pointer and back-key input, with helpers for temporary
 * files, a small disk and captured log lines. A harness owns either a bare engine or a whole app,
 * and `engine_` points at whichever it is. Input calls only inject; the engine acts on them when
 * Step runs a frame, so the gestures alternate the two. Object lookups turn into screen points
 * through the main camera, which must exist by then.
 */
#include "tests/support/harness.h"

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/platform/assets.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {
namespace fs = std::filesystem;

// A file that cannot be opened puts no characters into the stream, which gives the empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Takes all four corners, because under rotation or a negative scale any of them can be the
// extreme one. The box starts inside out so that the first corner sets every side. The object
// needs a RectTransform.
std::array<float, 4> ScreenBox(const engine::SceneObject& o) {
  const engine::Rect r = o.GetComponent<engine::RectTransform>()->rect();
  std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
  for (engine::Vec2 corner :
       {r.min(), r.max(), engine::Vec2{r.x, r.y + r.h}, engine::Vec2{r.x + r.w, r.y}}) {
    const engine::Vec2 p = engine::Camera::Main()->WorldToScreen(o.TransformPoint(corner));
    box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x),
           std::max(box[3], p.y)};
  }
  return box;
}

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "candy-test-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so `tmpl` holds the real name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(path_, ec);
}

SmallDisk::SmallDisk(size_t bytes) {
#ifdef __EMSCRIPTEN__
  (void)bytes;
  why_ = "no small disk to fill (a page's files have no disks to mount)";
#else
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ =
      ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  if (!mounted_)
    why_ = std::string("no small disk to fill (mounting a tmpfs: ") + std::strerror(errno) + ")";
#endif
}

bool SmallDisk::SetReadOnly(bool readOnly) {
#ifdef __EMSCRIPTEN__
  (void)readOnly;
  return false;
#else
  // A remount changes the flags of the existing mount, so the files stay; without a mount nothing
  // is tried.
  return mounted_ && ::mount(nullptr, dir_.path().c_str(), nullptr,
                             MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
#endif
}

SmallDisk::~SmallDisk() {
#ifndef __EMSCRIPTEN__
  // Runs before `dir_` is destroyed, so the folder is no longer a mount point when TempDir removes
  // it. MNT_DETACH works even while a file on the disk is open.
  if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
#endif
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay in place while it lives, and nested captures
  // must end in reverse order to restore the right sink.
  previous_ = engine::SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
  engine::SetLogSink(std::move(previous_));
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

std::unique_ptr<Harness> Harness::Bare(HarnessDef def) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<Harness> h(new Harness());
  h->temp_ = std::make_unique<TempDir>();
  h->prefsPath_ = def.prefsPath.empty() ? h->temp_->File("prefs.json") : def.prefsPath;
  engine::EngineDef ed;
  ed.fixedFrameTime = def.frameTime;
  h->ownEngine_ = std::make_unique<engine::Engine>(ed);
  h->engine_ = h->ownEngine_.get();
  h->engine_->AddSystem<engine::Screen>(def.width, def.height);
  h->engine_->AddSystem<engine::Input>();
  h->engine_->AddSystem<engine::Preferences>(h->prefsPath_);
  h->engine_->AddSystem<engine::Device>(1234).SetHeadless(true);
  return h;
}

std::unique_ptr<Harness> Harness::Game(HarnessDef def) {
  std::unique_ptr<Harness> h(new Harness());
  h->temp_ = std::make_unique<TempDir>();
  h->prefsPath_ = def.prefsPath.empty() ? h->temp_->File("prefs.json") : def.prefsPath;
  std::vector<std::string> args = {"--headless"};
  if (!def.replayPath.empty()) {
    args.insert(args.end(), {"--replay", def.replayPath});
  } else {
    // std::to_string keeps six decimals, so the default 1/60 reaches the app as 0.016667, while
    // Bare passes the exact double.
    args.insert(
        args.end(),
        {"--prefs", h->prefsPath_, "--fixed-step", std::to_string(def.frameTime), "--window",
         std::to_string(def.width) + "x" + std::to_string(def.height), "--seed", "1234"});
  }
  if (!def.firstScene.empty()) {
    args.push_back("--scene");
    args.push_back(def.firstScene);
  }
  args.insert(args.end(), def.extraArgs.begin(), def.extraArgs.end());
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) throw std::runtime_error(error);
  h->app_ = std::make_unique<app::App>(options);
  // A replay takes the system's languages from its recording.
  h->app_->beforeFirstScene = [fn = def.beforeFirstScene, languages = def.systemLanguages,
                               replaying = !def.replayPath.empty()](engine::Engine& e) {
    // Languages go in before the test's own hook, so the hook runs with them already set.
    if (!replaying) e.GetSystem<engine::Device>()->UsePreferredLanguages(languages);
    if (fn) fn();
  };
  if (!h->app_->Init(error)) throw std::runtime_error("the game did not start: " + error);
  h->engine_ = &h->app_->engine();
  return h;
}

Harness::~Harness() {
  // Both engines go before the members do, so the temporary folder still exists while they shut
  // down.
  app_.reset();
  ownEngine_.reset();
}

engine::Input& Harness::input() {
  return *engine_->GetSystem<engine::Input>();
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Once the run is over (the game quit) the clock still runs, so tests can look on.
    if (app_ && !app_->finished())
      app_->Frame();
    else
      engine_->Frame();
  }
}

void Harness::StepSeconds(double seconds) {
  // Frame times add up with rounding: if 30 frames of 1/60 s end a hair short of 0.5, the slack
  // prevents a 31st. Zero seconds runs no frame.
  const double end = engine_->time() + seconds - 1e-9;
  while (engine_->time() < end) Step();
}

bool Harness::StepUntilScene(std::string_view name, double maxSeconds) {
  // The name is checked before each frame, so a scene already active costs none, and again at the
  // end, so arrival on the last frame counts.
  const double end = engine_->time() + maxSeconds;
  while (engine_->activeSceneName() != name && engine_->time() < end) Step();
  return engine_->activeSceneName() == name;
}

void Harness::Tap(engine::Vec2 screen) {
  Press(screen);
  // Gives the press a frame of its own; otherwise press and release would reach the same frame.
  Step();
  Release(screen);
  Step();
}

void Harness::Back() {
  // Runs no frame; the caller steps afterwards.
  input().PressBack();
}

void Harness::Drag(engine::Vec2 from, engine::Vec2 to, int frames, bool release) {
  Press(from);
  Step();
  // At least one move is made, so even zero frames ends at `to`.
  const int n = frames < 1 ? 1 : frames;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // With 10 frames from x = 100 to 200 the moves go to 110, 120 and so on; the last uses `to`
    // itself, free of rounding.
    Move(i == n ? to : from + (to - from) * t);
    Step();
  }
  if (!release) return;
  Release(to);
  Step();
}

void Harness::Hold(engine::Vec2 screen, double seconds) {
  Press(screen);
  StepSeconds(seconds);
  Release(screen);
  Step();
}

engine::Vec2 Harness::ScreenOfWorld(engine::Vec2 world) const {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) throw std::runtime_error("no main camera to look through");
  return cam->WorldToScreen(world);
}

engine::SceneObject* Harness::Find(std::string_view nameOrPath) const {
  // A match by name wins over one by path; null when both fail.
  if (auto* o = engine_->Find(nameOrPath)) return o;
  return engine_->FindPath(nameOrPath);
}

engine::SceneObject& Harness::Require(std::string_view nameOrPath) const {
  auto* o = Find(nameOrPath);
  if (!o) throw std::runtime_error("no object '" + std::string(nameOrPath) + "' in the scene");
  return *o;
}

engine::Vec2 Harness::ScreenPointOf(const engine::SceneObject& object) const {
  engine::Vec2 world = object.position();
  // A UI object's position is its pivot, which may lie off centre, so the middle of its rectangle
  // is taken to world space instead.
  if (auto* rt = object.GetComponent<engine::RectTransform>())
    world = object.TransformPoint(rt->rect().center());
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) throw std::runtime_error("no main camera to look through");
  return cam->WorldToScreen(world);
}

void Harness::EndRun() {
  // Does nothing for a bare harness, which has no app.
  if (app_) app_->Shutdown();
}

}  // namespace testing_support
