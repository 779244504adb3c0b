// The SDL window and event pump. Headless runs use SDL's offscreen video driver, so they need
// no display. Events become engine input (pointer, touch, back key) and screen sizes.
#pragma once

#include <string>

#include "engine/core/engine.h"

struct SDL_Window;

namespace engine {

class Input;
class Screen;

struct WindowDef {
  std::string title = "Cotton Candy";
  int width = 540;  // logical size; 0 keeps the default for the mode
  int height = 960;
  bool headless = false;
  bool fullscreen = false;
  // Open it only at Open(), so the app can start the first scene's rasters first.
  bool openLater = false;
};

class Window : public EngineSystem {
 public:
  // Opens the window (unless def.openLater). On failure `ok()` is false and `error()` says why.
  explicit Window(const WindowDef& def);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window of one made with openLater (once; later calls only report).
  bool Open();
  bool ok() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }
  bool headless() const { return headless_; }
  SDL_Window* sdlWindow() const { return window_; }
  // Size of the drawable area in pixels (larger than the logical size on high-DPI screens).
  void DrawableSize(int& width, int& height) const;

  // Pumps SDL events into Input and Screen; a close request quits the engine.
  void ProcessInput(Engine& engine) override;

  // True when a display can be opened (or the offscreen driver was asked for).
  static bool DisplayAvailable(std::string* why);

 private:
  WindowDef def_;
  SDL_Window* window_ = nullptr;
  std::string error_;
  bool headless_ = false;
  bool opened_ = false;
  bool initialized_ = false;  // whether the destructor owes SDL a quit
};

}  // namespace engine
