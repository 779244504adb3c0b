// Graphics: the base of everything drawn, and the painter they draw with.
//
//   class Sparkles : public engine::Graphic {
//     void Draw(engine::DrawContext& ctx) override {
//       for (auto& p : particles_)      // many tinted, rotated, scaled quads
//         ctx.DrawQuad(sprite_, gameObject().WorldMatrix() * Affine::Compose(p.pos, p.rot,
//                      {1, 1}), {p.size, p.size}, p.color);
//     }
//   };
//
// The renderer walks each camera's objects in hierarchy order (parent, then children in sibling
// order) and calls Draw on every enabled graphic of an active object; what a graphic draws
// lands above what was drawn before it. Coordinates given to the painter are in the graphic's
// own world space: `worldMatrix` maps a quad's local units to world units (for UI pieces the
// canvas scale is part of it, so local units there are canvas units).
//
// Pictures come from asset paths through LoadPicture (engine/render/picture.h); DrawPicture
// picks the raster that suits the size on screen. The tint multiplies the picture's colours,
// and the opacity of enclosing groups (alpha()) is applied by the painter itself.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;

// An axis-aligned rectangle: x, y of its lower-left corner, width and height.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + w, y + h}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h;
  }
  static constexpr Rect Unit() { return {0, 0, 1, 1}; }
  // The rectangle of `size` about the origin placed so that `pivot` (0..1) lies at the origin.
  static constexpr Rect AroundPivot(Vec2 size, Vec2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Where a thing stands in the drawing order; larger is drawn later (on top). Cameras by their
// depth, then the layers of a camera (world objects, then canvases by their sort order), then
// the walk order inside a layer.
struct DrawOrder {
  int camera = 0;
  int layer = 0;
  int index = 0;
  constexpr auto operator<=>(const DrawOrder&) const = default;
};

namespace render_detail {
class Backend;
}

class RenderTarget;

// What a masked draw keeps between frames: the picture with the mask applied, and the uploads
// of both that it was made from, so that it is composed again only after one of them changes.
struct MaskedDraw {
  std::shared_ptr<RenderTarget> composed;
  const Texture* from = nullptr;
  const Texture* with = nullptr;
  uint64_t fromVersion = 0;
  uint64_t withVersion = 0;
};

// The painter handed to Graphic::Draw. Valid only during that call.
class DrawContext {
 public:
  // A quad of `size` centred on the local origin of `worldMatrix`: the particle call.
  void DrawQuad(const TextureRef& texture, const Affine& worldMatrix, Vec2 size, Color tint);
  // A quad over `local` (in the matrix's local units), showing the `uv` part of the texture
  // (0..1, v from the bottom). A null texture draws a solid quad in the tint.
  void DrawQuad(const Texture* texture, const Affine& worldMatrix, const Rect& local, Color tint,
                const Rect& uv = Rect::Unit());
  // `texture` over `local` with its alpha multiplied by `mask` stretched over it, the mask
  // sampled smoothly so that its edges look soft. Composed on the GPU (again only when either
  // is uploaded); false where the renderer cannot, and the caller masks on the CPU instead.
  bool DrawMaskedQuad(const Texture& texture, const Texture& mask, MaskedDraw& cache,
                      const Affine& worldMatrix, const Rect& local, Color tint,
                      const Rect& uv = Rect::Unit());
  // A picture over `local`; SVG art is rasterized for the pixel size it covers on screen.
  // A picture wholly outside the view, or squeezed to nothing, is skipped without a raster.
  void DrawPicture(const Picture& picture, const Affine& worldMatrix, const Rect& local,
                   Color tint);
  // From Graphic::Prepare: starts the raster DrawPicture will want, on a picture worker.
  // A picture out of view is prepared only once the first frame is on screen.
  void PreparePicture(const Picture& picture, const Affine& worldMatrix, const Rect& local);
  // Whether `local` under `worldMatrix` covers any of the view.
  bool InView(const Affine& worldMatrix, const Rect& local) const;
  void DrawRect(const Affine& worldMatrix, const Rect& local, Color tint) {
    DrawQuad(nullptr, worldMatrix, local, tint);
  }

  // Opacity of the groups around the graphic being drawn (1 = none).
  float alpha() const { return alpha_; }
  // World units to target pixels (y up, origin at the target's lower-left corner).
  const Affine& view() const { return view_; }
  // How many target pixels a local size covers under `worldMatrix` (for raster sizes).
  Vec2 PixelSize(const Affine& worldMatrix, Vec2 localSize) const;
  const Camera* camera() const { return camera_; }
  // Quads submitted in this frame so far (for tests and benchmarks).
  int quadCount() const { return quads_; }

  // Internal: set up by the renderer.
  DrawContext(render_detail::Backend& backend, const Camera* camera, const Affine& view,
              int targetHeightPx)
      : backend_(backend), camera_(camera), view_(view), targetHeight_(targetHeightPx) {}
  void SetAlpha(float a) { alpha_ = a; }

 private:
  render_detail::Backend& backend_;
  const Camera* camera_;
  Affine view_;
  int targetHeight_;
  float alpha_ = 1;
  int quads_ = 0;
};

class Graphic : public Component {
 public:
  // Draws the graphic. Called only while the graphic is enabled and its object active.
  virtual void Draw(DrawContext& ctx) = 0;
  // Called for every graphic of a frame before any is drawn, to start the rasters the frame
  // will draw (DrawContext::PreparePicture), so that they are made side by side. Draws nothing.
  virtual void Prepare(DrawContext& ctx) { (void)ctx; }

  // Whether a world point is on this graphic, for pointer hits. The default: never.
  virtual bool HitTest(Vec2 worldPoint) const {
    (void)worldPoint;
    return false;
  }

  Color color() const { return color_; }
  virtual void SetColor(Color c) { color_ = c; }
  // A second tint for a state look (a pressed button), kept apart from the colour so that
  // code fading the colour and the button's look do not overwrite each other.
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color c) { stateTint_ = c; }
  // The colour to draw with: colour x state tint (the painter adds the groups' opacity).
  Color drawColor() const { return color_ * stateTint_; }

  // Takes pointer hits (default true): a graphic that is a raycast target and is under the
  // pointer hides everything drawn below it from the pointer, even when fully transparent.
  bool raycastTarget = true;

 protected:
  Color color_ = Color::White();
  Color stateTint_ = Color::White();
};

// A component that shapes a subtree it heads: the renderer multiplies the opacity of every
// graphic below by subtreeAlpha(), and the pointer ignores the subtree's graphics while
// subtreeTakesHits() is false. A shaper with ignoresParents() starts afresh from it.
class SubtreeShaper {
 public:
  virtual ~SubtreeShaper() = default;
  virtual float subtreeAlpha() const = 0;
  virtual bool subtreeTakesHits() const = 0;
  virtual bool ignoresParents() const { return false; }
};

// A component that clips its subtree: nothing below it draws or takes the pointer outside
// the world rectangle it gives (false: no clip now).
class SubtreeClipper {
 public:
  virtual ~SubtreeClipper() = default;
  virtual bool SubtreeClip(Rect& world) const = 0;
};

// A component that heads its own drawing layer (a canvas). The camera that draws it, the
// order among the layers of that camera, and a hook to lay it out before it is drawn or hit.
class DrawLayer {
 public:
  virtual ~DrawLayer() = default;
  // The camera that draws the layer; nullptr: the main camera.
  virtual Camera* layerCamera() const = 0;
  virtual int layerOrder() const = 0;
  // Called before the layer is drawn or ray-cast, with the camera that shows it.
  virtual void PrepareLayer(const Camera& camera) = 0;
};

}  // namespace engine
