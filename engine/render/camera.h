// Cameras and render targets.
//
// A camera is orthographic, looks down the view axis from its object's position, and shows
// `orthographicSize` * 2 world units of height (10 by default: the main camera is centred on
// the origin and shows y from -5 to 5). Its viewport is a part of the screen (or of its render
// target) in 0..1 units; viewportPixels() gives it in pixels, from the bottom-left corner.
//
// The main camera (isMain) draws every frame the renderer draws: the world objects, then the
// canvases that name no camera, in their sort order. Other cameras draw the canvases that name
// them. An on-demand camera draws nothing by itself: Render() draws it once, at once, into its
// target, e.g. to capture one canvas into a texture:
//
//   auto target = engine::RenderTarget::Make(cam.pixelWidth(), cam.pixelHeight());
//   cam.SetTarget(target);
//   cam.Render();                                       // cleared to fully transparent first
//   auto shot = engine::MakeTexture(target->width(), target->height());
//   target->ReadPixels(0, 0, target->width(), target->height(), *shot, 0, 0);   // row 0 bottom
//   cam.SetTarget(nullptr);
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace engine {

namespace render_detail {
struct GpuTarget;
}

// An off-screen picture a camera draws into. Its GPU storage is made at its first use.
class RenderTarget {
 public:
  RenderTarget(int width, int height)
      : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  static std::shared_ptr<RenderTarget> Make(int width, int height) {
    return std::make_shared<RenderTarget>(width, height);
  }
  int width() const { return width_; }
  int height() const { return height_; }

  // Copies the block (x, y, w, h) of what was drawn (y from the bottom) into `dst` at
  // (dstX, dstY) as straight-alpha RGBA, row 0 at the bottom; then uploads `dst`. Returns false
  // (after a log line) if the block does not fit, `dst` is not RGBA32 or nothing was drawn; a
  // read that the renderer fails part-way may leave part of the block written.
  bool ReadPixels(int x, int y, int w, int h, Texture& dst, int dstX, int dstY) const;

  render_detail::GpuTarget* gpu() const { return gpu_; }
  void SetGpu(render_detail::GpuTarget* g) { gpu_ = g; }

 private:
  int width_;
  int height_;
  render_detail::GpuTarget* gpu_ = nullptr;
};

using RenderTargetRef = std::shared_ptr<RenderTarget>;

class Camera : public Component {
 public:
  // ---- Settings (defaults beside them) ------------------------------------------------
  float orthographicSize = 5;         // half the height shown, in world units
  Rect viewport = Rect::Unit();       // part of the screen or target, 0..1
  Color clearColor = Color::Black();  // cleared to before drawing (targets: always clear)
  int depth = 0;                      // cameras with larger depth draw later, on top
  bool isMain = false;                // the camera pointer positions are read through
  bool onDemand = false;              // draws only when Render() is called
  bool drawsWorld = true;             // also draws objects outside canvases (main camera)

  // The first enabled main camera of the running engine, or nullptr. It looks only through
  // the enabled cameras, not the scene, so it costs the same with ten objects or ten thousand
  // (it is asked per canvas, per layer and per pointer event).
  static Camera* Main();

  void SetTarget(RenderTargetRef target) { target_ = std::move(target); }
  const RenderTargetRef& target() const { return target_; }

  // Viewport in pixels of what it draws into (its target, else the screen).
  Rect viewportPixels() const;
  int pixelWidth() const { return int(viewportPixels().w + 0.5f); }
  int pixelHeight() const { return int(viewportPixels().h + 0.5f); }
  float aspect() const;
  // World units across the viewport.
  Vec2 worldSize() const { return {orthographicSize * 2 * aspect(), orthographicSize * 2}; }

  // Screen pixels (from the bottom-left) to world units and back. The depth is the view axis
  // distance; an orthographic camera gives the same point at any depth.
  Vec2 ScreenToWorld(Vec2 screenPx, float depthAlongView = 0) const;
  Vec2 WorldToScreen(Vec2 world) const;
  // World to viewport pixels as a matrix (y up, origin at the viewport's lower-left corner).
  Affine WorldToPixels() const;

  // Draws this camera once now, into its target if it has one (cleared to fully transparent)
  // or else onto the screen's next frame. Needs a RenderSystem in the running engine.
  bool Render();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderTargetRef target_;
};

}  // namespace engine
