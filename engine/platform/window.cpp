#include "engine/platform/window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"

namespace engine {

bool Window::DisplayAvailable(std::string* why) {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "offscreen") return true;
#if defined(__linux__) && !defined(__ANDROID__)
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    if (why) *why = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
#endif
  (void)why;
  return true;
}

Window::Window(const WindowDef& def) : def_(def), headless_(def.headless) {
  if (!def.openLater) Open();
}

bool Window::Open() {
  if (opened_) return ok();
  opened_ = true;
  const WindowDef& def = def_;
  // Headless wins over a driver named in the environment, which a plain hint would not. A page
  // keeps its canvas: there the off-screen driver would leave WebGL for SDL's software renderer,
  // which draws unlike the page.
#if !defined(__EMSCRIPTEN__)
  if (headless_) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
#endif
  // Touches and the mouse arrive separately; SDL must not turn one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error_ = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  initialized_ = true;
  // When the display named in DISPLAY does not answer, SDL falls back to a driver that shows
  // nothing; a game that was asked for a window must say so instead of running invisibly.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!headless_ && driver && (!asked || std::string(asked) != driver) &&
      (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    error_ = std::string("cannot open the display") +
             (display ? std::string(" '") + display + "' (DISPLAY)" : "") +
             (wayland ? std::string(" '") + wayland + "' (WAYLAND_DISPLAY)" : "") +
             ": no display server answers there";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    initialized_ = false;
    return false;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__EMSCRIPTEN__)
  // The page sizes the canvas itself (its pixels and its place on the page, see
  // web_page.cpp); SDL's own resizing would redo it at the full pixel ratio.
  flags = 0;
#else
  if (headless_) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
#endif
  // Everything is drawn in order in 2D: a depth buffer would only cost memory, and keep a
  // software rasterizer off its fast paths for rectangles.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             def.width, def.height, flags);
  if (!window_) error_ = std::string("cannot open a window: ") + SDL_GetError();
  return ok();
}

Window::~Window() {
  if (window_) SDL_DestroyWindow(window_);
  if (initialized_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

void Window::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (!window_) return;
  // Without a renderer yet, the GL drawable size may be 0; fall back to the window size.
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  if (width <= 0 || height <= 0) SDL_GetWindowSize(window_, &width, &height);
}

void Window::ProcessInput(Engine& engine) {
  Input* input = engine.GetSystem<Input>();
  Screen* screen = engine.GetSystem<Screen>();
  int ww = 1, wh = 1, pw = 1, ph = 1;
  if (window_) {
    SDL_GetWindowSize(window_, &ww, &wh);
    DrawableSize(pw, ph);
  }
  // Mouse positions come in window points, top-left origin; the game wants drawable pixels
  // from the bottom-left.
  auto toScreen = [&](float x, float y) {
    float sx = ww > 0 ? float(pw) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(ph) / float(wh) : 1.0f;
    return Vec2{x * sx, float(ph) - y * sy};
  };
  auto fingerToScreen = [&](float nx, float ny) { return Vec2{nx * pw, float(ph) - ny * ph}; };
  // Finger ids from SDL are 64-bit; keep a small stable number per finger.
  static constexpr int kMouseFinger = 0;

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if ((e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             e.window.event == SDL_WINDOWEVENT_RESIZED) &&
            screen) {
          DrawableSize(pw, ph);
          SDL_GetWindowSize(window_, &ww, &wh);
          screen->SetSize(pw, ph);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (input && e.button.button == SDL_BUTTON_LEFT)
          input->PressPointer(toScreen(float(e.button.x), float(e.button.y)), kMouseFinger);
        break;
      case SDL_MOUSEBUTTONUP:
        if (input && e.button.button == SDL_BUTTON_LEFT)
          input->ReleasePointer(toScreen(float(e.button.x), float(e.button.y)), kMouseFinger);
        break;
      case SDL_MOUSEMOTION:
        if (input) input->MovePointer(toScreen(float(e.motion.x), float(e.motion.y)), kMouseFinger);
        break;
      case SDL_FINGERDOWN:
        if (input)
          input->PressPointer(fingerToScreen(e.tfinger.x, e.tfinger.y),
                              1 + int(e.tfinger.fingerId & 0xffff));
        break;
      case SDL_FINGERMOTION:
        if (input)
          input->MovePointer(fingerToScreen(e.tfinger.x, e.tfinger.y),
                             1 + int(e.tfinger.fingerId & 0xffff));
        break;
      case SDL_FINGERUP:
        if (input)
          input->ReleasePointer(fingerToScreen(e.tfinger.x, e.tfinger.y),
                                1 + int(e.tfinger.fingerId & 0xffff));
        break;
      case SDL_KEYDOWN:
        if (input && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          input->PressBack();
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
