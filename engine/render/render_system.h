// The renderer: an engine system over SDL_Renderer that draws the cameras.
//
// In a window it uses an accelerated renderer with vsync. Headless (no display) it opens its
// own hidden window on SDL's offscreen video driver and picks the best renderer there (OpenGL
// through Mesa's llvmpipe where installed, else software), drawing into an off-screen picture
// of the screen's size. In a window, frames go straight into the window's back buffer; the
// screen-sized picture is made only for captures and screenshots.
//
// Headless, a frame is drawn only when its picture is needed: a capture (Camera::Render), a
// screenshot, or RequestFrame(); SetDrawEveryFrame(true) draws them all. The frame order of
// the engine is the same either way. SetDrawOnlyWhenNeeded(true) does the same in a window (a
// page's fast runs for tests, where drawing each frame would be nearly all of the time).
//
//   auto& render = engine.AddSystem<engine::RenderSystem>(engine::RenderDef{
//       .window = window.sdlWindow(), .headless = window.headless()});
//   if (!render.ok()) ... render.error() ...
//
// Add it after Screen (it reads the view size) and as the last system that draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

struct SDL_Window;

namespace engine {

namespace render_detail {
class Backend;
}

struct RenderDef {
  // The window to draw into; nullptr: the renderer opens its own hidden window (headless).
  SDL_Window* window = nullptr;
  // Draw only the frames whose picture is needed.
  bool headless = false;
  bool vsync = true;
  // The pure software renderer even where OpenGL is offered (benchmarks compare them).
  bool forceSoftware = false;
  // Draw every frame, also headless.
  bool drawEveryFrame = false;
  // Make the renderer only at Open(). Making it is the longest single step of a launch (a GL
  // context), so the app first builds the first scene and starts its rasters (PrepareFrame).
  bool openLater = false;
};

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(const RenderDef& def = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  bool ok() const;
  const std::string& error() const { return error_; }
  // Makes the renderer of a system made with openLater (once; later calls only report), in
  // `window` when given (it may not exist yet when the system is made).
  bool Open(SDL_Window* window = nullptr);
  // Starts every raster the next frame will draw on the picture workers, as a frame does
  // before it draws. Needs no renderer.
  void PrepareFrame(Engine& engine);
  // "opengl", "software", ...
  std::string rendererName() const;
  bool headless() const { return def_.headless; }

  void SetDrawEveryFrame(bool on) { def_.drawEveryFrame = on; }
  // Headless, each drawn frame is handed on to the driver (else its queue grows for the whole
  // run); off only for the benchmark that measures what that costs.
  void SetDrainHeadless(bool on) { drainHeadless_ = on; }
  bool drawEveryFrame() const { return def_.drawEveryFrame; }
  void SetDrawOnlyWhenNeeded(bool on) { onlyWhenNeeded_ = on; }
  // The next Render pass draws even when headless.
  void RequestFrame() { frameRequested_ = true; }
  int framesDrawn() const { return framesDrawn_; }
  int quadsLastFrame() const { return quadsLastFrame_; }

  void Render(Engine& engine) override;
  // The ended scene's pictures let their rasters go before the new one's are made.
  void SceneLoaded(Engine& engine) override;

  // Draws the main view now (all on-screen cameras) and returns it as RGBA32, row 0 at the
  // bottom, of the screen's pixel size.
  TextureRef CaptureScreen(Engine& engine);
  // CaptureScreen written to a PNG file. Returns false (after a log line) on failure.
  bool SaveScreenshot(Engine& engine, const std::string& path);

  // Waits until everything drawn so far has really been drawn (reads one pixel back); for
  // benchmarks.
  void WaitIdle(Engine& engine);

  // Draws one camera now into its target (cleared to transparent) or, without one, into the
  // screen picture. Used by Camera::Render.
  bool DrawCamera(Engine& engine, Camera& camera);
  // Starts the rasters a later DrawCamera of this camera will draw, so that it need not wait
  // for them then. Needs no renderer.
  void PrepareCamera(Engine& engine, Camera& camera);

  // Writes a texture to a PNG file (row 0 at the bottom becomes the bottom of the picture).
  static bool WritePng(const Texture& texture, const std::string& path);

  render_detail::Backend& backend() { return *backend_; }

 private:
  // Draws the on-screen cameras into the window's back buffer, or into the screen picture
  // (headless, and for captures and screenshots).
  void DrawScreen(Engine& engine, bool toWindow);

  RenderDef def_;
  std::unique_ptr<render_detail::Backend> backend_;
  std::string error_;
  bool frameRequested_ = false;
  bool drainHeadless_ = true;
  bool onlyWhenNeeded_ = false;
  int framesDrawn_ = 0;
  bool copiesAsked_ = false;
  int quadsLastFrame_ = 0;
  SDL_Window* ownWindow_ = nullptr;
#if defined(__EMSCRIPTEN__)
  int* onCanvas_ = nullptr;  // the page's count of renderers on its canvas, while this is one
#endif
  bool ownsVideo_ = false;
  bool opened_ = false;
};

// For benchmarks, over the whole process: the time spent bringing textures' GPU copies up to
// date (the copy and the scans of what draws need from the pixels), in ms.
double TextureUploadMs();
// And the time in the window's present call, where a software driver fills the frame's pixels.
double PresentMs();
// And the pixels quads gave the rasterizer, blended or not (a quad counts the box around it,
// or its live blocks; a held background counts whole): a frame's fill.
int64_t BlendedPixels();
int64_t OpaquePixels();

}  // namespace engine
