// Batches: the quads of one texture in one blend and scale mode, handed to SDL in one call.
// Every quad and outline a frame draws becomes vertices here, in EmitQuad and EmitPart, and a
// batch of whole quads can be read back as the blocks a window copy draws. Internal to
// engine/render: it includes SDL.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_copy.h"
#include "engine/render/graphic.h"

namespace engine::render_detail {

struct GpuTexture;

// A texture coordinate v (from the bottom row) where storage keeps its rows, top first or not.
inline float StoredV(float v, bool topFirst) {
  return topFirst ? 1.0f - v : v;
}

// Texture coordinates at a quad's lower-left (u0, v0) and upper-right (u1, v1) corners.
struct QuadUv {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The part `uv` of a texture (v from the bottom row) in its storage.
inline QuadUv StoredUv(const Rect& uv, bool topFirst) {
  return {uv.x, StoredV(uv.y, topFirst), uv.x + uv.w, StoredV(uv.y + uv.h, topFirst)};
}

struct Batch {
  SDL_Texture* texture = nullptr;  // nullptr: plain quads in their colour
  // The texture's storage, whose modes a submit sets to the batch's; nullptr: none (plain
  // quads, render targets, which are set where they are drawn).
  GpuTexture* gpu = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // Drawn once clipped to each of these blocks (SDL's y-down pixels within the clip the batch
  // was made under), then the clip is put back; none: drawn once as the clip stands.
  std::vector<SDL_Rect> blocks;

  bool empty() const { return vertices.empty(); }
  // Whether a quad of texture `t` in these modes may join (else this batch ends first); past
  // about a thousand quads a batch ends anyway.
  bool Takes(SDL_Texture* t, SDL_BlendMode b, SDL_ScaleMode s) const {
    return t == texture && b == blend && s == scale && blocks.empty() && vertices.size() <= 4000;
  }
  // A quad: corners in target pixels (y up) in the order lower left, lower right, upper
  // right, upper left, on a target `targetHeight` pixels high (SDL counts y down).
  void EmitQuad(const Vec2 c[4], float targetHeight, SDL_Color color, const QuadUv& uv);
  // A convex part of the quad `c` showing `uv`: its corners `part` are texture coordinates
  // (v from the bottom row), placed through the quad's own affine map (`c` must be a
  // parallelogram).
  void EmitPart(const Vec2 c[4], const Rect& uv, const std::vector<Vec2>& part, bool topFirst,
                float targetHeight, SDL_Color color);
  void Clear() {
    vertices.clear();
    indices.clear();
    blocks.clear();
  }
};

// Hands batches to the renderer; opaque ones drawn one texel a pixel into the window go
// through window copies, where they are on.
class Submitter {
 public:
  void Open(SDL_Renderer* renderer, GlCopy* copy) {
    renderer_ = renderer;
    copy_ = copy;
  }
  void Submit(const Batch& batch);
  // Blocks drawn as window copies so far.
  int copiesDrawn() const { return copiesDrawn_; }

 private:
  // The batch as copy blocks, when it is only whole-pixel, unrotated, untinted quads.
  bool AsCopyRects(const Batch& batch);

  SDL_Renderer* renderer_ = nullptr;
  GlCopy* copy_ = nullptr;
  std::vector<CopyRect> copyRects_;
  int copiesDrawn_ = 0;
};

}  // namespace engine::render_detail
