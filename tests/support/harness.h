// Test harness: an engine run headless with a fixed frame time, with pointer and back-key
// injection and object lookup. `Harness::Bare()` is the core alone (no window, no game);
// `Harness::Game()` is the real app, headless, with every system and the game's scenes.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"

// The test programs run in a browser too, where the page is one program on a file system in
// its memory: it has no FIFOs, no file locks, no second process and no threads. A test that
// needs one of them says which and is skipped there.
#ifdef __EMSCRIPTEN__
#define CANDY_SKIP_IN_BROWSER(why) GTEST_SKIP() << "not in a browser: " << (why)
#else
#define CANDY_SKIP_IN_BROWSER(why) static_cast<void>(0)
#endif

namespace testing_support {

// True in the browser's build of the test programs.
#ifdef __EMSCRIPTEN__
inline constexpr bool kInBrowser = true;
#else
inline constexpr bool kInBrowser = false;
#endif

// The whole contents of a file ("" when it cannot be read).
std::string Slurp(const std::string& path);

// The screen rectangle an object's UI rectangle covers: {min x, min y, max x, max y}.
std::array<float, 4> ScreenBox(const engine::SceneObject& o);

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// A small disk of its own (a tmpfs of `bytes`, rounded up to whole pages) to fill up on
// purpose. Mounting needs root: where it cannot be had, mounted() is false and why() says so
// (tests skip with it).
class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes);
  ~SmallDisk();
  // Mounts the disk again read-only (or writable again); false if that fails.
  bool SetReadOnly(bool readOnly);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return dir_.path(); }
  std::string File(std::string_view name) const { return dir_.File(name); }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  int Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  engine::LogSink previous_;
};

struct HarnessDef {
  double frameTime = 1.0 / 60.0;
  int width = 1080;
  int height = 1920;
  std::string prefsPath;   // empty: a fresh file in a temporary folder
  std::string firstScene;  // Game(): empty means the game's first scene
  std::vector<std::string> extraArgs;
  // Game(): the system's preferred languages the game sees (none: it speaks English unless
  // told otherwise), so that a test does not hang on the machine's own settings.
  std::vector<std::string> systemLanguages;
  // Game(): runs in the new engine before its first scene is built, to stand in for what an
  // earlier scene would have handed over (a capture, the choices, the switches).
  std::function<void()> beforeFirstScene;
  // Game(): a recording to replay; the recording then gives the frame time, the window, the
  // seed, the first scene and the preferences, and the fields above for them are not passed.
  std::string replayPath;
};

class Harness {
 public:
  static std::unique_ptr<Harness> Bare(HarnessDef def = {});
  static std::unique_ptr<Harness> Game(HarnessDef def = {});
  ~Harness();

  engine::Engine& engine() { return *engine_; }
  engine::Input& input();
  app::App* app() { return app_.get(); }
  const std::string& prefsPath() const { return prefsPath_; }

  void Step(int frames = 1);
  // Runs frames until `seconds` of game time have passed.
  void StepSeconds(double seconds);
  // Runs frames until the active scene is `name` or `maxSeconds` pass; returns whether it is.
  bool StepUntilScene(std::string_view name, double maxSeconds = 10);

  // Pointer at screen pixels from the bottom-left.
  void Press(engine::Vec2 screen) { input().PressPointer(screen); }
  void Move(engine::Vec2 screen) { input().MovePointer(screen); }
  void Release(engine::Vec2 screen) { input().ReleasePointer(screen); }
  // Press, one frame, release, one frame.
  void Tap(engine::Vec2 screen);
  void Back();

  // Gestures, in screen pixels from the bottom-left.
  // Drag: press at `from` and one frame; `frames` moves along the straight line to `to`, one
  // frame each (the last one at `to`); release at `to` and one frame. Set `release` false to
  // keep the finger down at `to` (a held piece), and finish with Release and Step.
  void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 10, bool release = true);
  // Press, hold still for `seconds` of game time, release, one frame.
  void Hold(engine::Vec2 screen, double seconds);
  // A drag from the centre of an object on screen (ScreenPointOf) to a screen point.
  void DragObject(std::string_view nameOrPath, engine::Vec2 to, int frames = 10) {
    Drag(ScreenPointOf(Require(nameOrPath)), to, frames);
  }

  // World points (depth 0), through the main camera: for pieces that live outside a canvas.
  engine::Vec2 ScreenOfWorld(engine::Vec2 world) const;
  void PressWorld(engine::Vec2 world) { Press(ScreenOfWorld(world)); }
  void MoveWorld(engine::Vec2 world) { Move(ScreenOfWorld(world)); }
  void ReleaseWorld(engine::Vec2 world) { Release(ScreenOfWorld(world)); }
  void DragWorld(engine::Vec2 from, engine::Vec2 to, int frames = 10, bool release = true) {
    Drag(ScreenOfWorld(from), ScreenOfWorld(to), frames, release);
  }

  engine::SceneObject* Find(std::string_view nameOrPath) const;
  engine::SceneObject& Require(std::string_view nameOrPath) const;

  // Where an object shows on screen: the centre of its UI rectangle (or its position),
  // through the main camera, in screen pixels from the bottom-left.
  engine::Vec2 ScreenPointOf(const engine::SceneObject& object) const;
  void TapObject(std::string_view nameOrPath) { Tap(ScreenPointOf(Require(nameOrPath))); }
  // Ends the run as the app would at exit (final screenshot, preferences kept).
  void EndRun();

 private:
  Harness() = default;
  std::unique_ptr<TempDir> temp_;
  std::unique_ptr<app::App> app_;
  std::unique_ptr<engine::Engine> ownEngine_;
  engine::Engine* engine_ = nullptr;
  std::string prefsPath_;
};

}  // namespace testing_support
