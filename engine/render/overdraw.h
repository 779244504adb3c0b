// Pixels a frame need not paint, skipped without changing one of them. A full-screen pass
// costs a software rasterizer more than anything else in a frame, and a busy frame is mostly
// pictures on clear squares over an opaque background:
//   - OutlinePart: a picture draws only the polygon around its texels with alpha;
//   - LiveBlocks: a large, mostly clear picture fills only the pixels over its live tiles;
//   - DeferredClear: a clear waits for the first draw, and an opaque picture over the whole
//     target makes it moot;
//   - HeldBackground: a pass that starts with an opaque picture drawn one texel a pixel over
//     the whole target holds it, and the batches after it, until something must be drawn now;
//     the background then skips the blocks opaque pictures over it cover;
//   - FrameDamage: a frame whose quads are mostly those of the frame before is drawn only
//     within the blocks where they differ, over a picture of the frame before.
// Internal to engine/render: it includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/batcher.h"
#include "engine/render/gpu_storage.h"

namespace engine::render_detail {

// Whether the quad `c` is an unrotated rectangle.
inline bool Axial(const Vec2 c[4]) {
  return c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
}

// The part of the texture's outline (found again if an upload came since) that the quad `c`
// showing `uv` must draw, in texture uv; false: draw the whole quad (no outline, a quad too
// small to gain, not a parallelogram).
bool OutlinePart(const Texture& texture, GpuTexture& g, const Vec2 c[4], const Rect& uv,
                 std::vector<Vec2>& part);

// Brings what draws learn from the texture's texels (outline, tiles) up to its last upload.
void RescanForDraws(const Texture& texture, GpuTexture& g);

// The pixels of the unrotated quad `c` showing `uv` of a blended picture that sample its live
// tiles, as disjoint blocks (SDL's y-down pixels on a target `height` pixels high) within
// `clip`: drawn once clipped to each, the quad gives every pixel it gave before, as the same
// triangles fill them. False: draw it unclipped (no map, rotated, small, or too little saved).
bool LiveBlocks(const GpuTexture& g, const Texture& texture, const Vec2 c[4], const Rect& uv,
                int height, const SDL_Rect& clip, std::vector<SDL_Rect>& blocks);

class DeferredClear {
 public:
  // Clears `rect` (SDL's y-down pixels) of `target` (nullptr: the window) to `color` at the
  // first draw there.
  void Ask(SDL_Color color, SDL_Texture* target, const SDL_Rect& rect) {
    color_ = color;
    target_ = target;
    rect_ = rect;
  }
  bool pending() const { return color_.has_value(); }
  // The target of the clear asked last.
  SDL_Texture* target() const { return target_; }
  // What was drawn first covers the whole target: no clear.
  void Drop() { color_.reset(); }
  // Clears now if a clear is waiting, in the renderer's target (`width` x `height`), and puts
  // the clip back to `clip`.
  void Run(SDL_Renderer* renderer, int width, int height, const SDL_Rect& clip);

 private:
  std::optional<SDL_Color> color_;
  SDL_Texture* target_ = nullptr;
  SDL_Rect rect_{};
};

class HeldBackground {
 public:
  bool holding() const { return holding_; }
  // The held pass's target (nullptr: the window).
  SDL_Texture* target() const { return target_; }
  // Holds the quad `c` (whole pixels, one texel a pixel) of `texture` over `target`.
  void Hold(SDL_Texture* target, SDL_Texture* texture, GpuTexture* gpu, const Vec2 c[4],
            const Rect& uv, SDL_Color color);
  // Notes the block a quad at full alpha of texture `t` surely covers with its own opaque
  // texels, on a target of `width` x `height` pixels.
  void NoteHole(const GpuTexture& g, const Texture& t, const Vec2 c[4], const Rect& uv, int width,
                int height);
  // Keeps a batch drawn over the background until Release.
  void Keep(const Batch& batch);
  // Draws the held background around the holes, then the batches kept after it.
  void Release(Submitter& submitter, int width, int height);
  // Holes the last released background was drawn around.
  int holesCut() const { return holesCut_; }

 private:
  bool holding_ = false;
  SDL_Texture* target_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  GpuTexture* gpu_ = nullptr;
  Vec2 corners_[4];
  Rect uv_;
  SDL_Color color_{};
  std::vector<SDL_Rect> holes_;  // SDL's y-down pixels
  std::vector<SDL_Rect> pieces_, cut_;
  Batch background_;
  std::vector<Batch> kept_;  // the first keptCount_ are in use (the rest keep storage)
  size_t keptCount_ = 0;
  int holesCut_ = 0;
};

// One quad a frame asked for, as far as its pixels go: the same calls over the same target
// give the same pixels.
struct QuadCall {
  Texture* texture = nullptr;  // nullptr: a plain quad in its colour
  uint64_t serial = 0;         // of the texture's storage, which a new texture never shares
  uint64_t version = 0;        // of the texture's pixels
  Vec2 corners[4];
  Rect uv;
  SDL_Color tint{};
  // A masked picture: the target its product is composed in (`texture` is the image), and
  // the version of what is composed there.
  SDL_Texture* composed = nullptr;
  uint64_t composedVersion = 0;
  SDL_Rect clip{};      // SDL's y-down pixels
  bool opaque = false;  // drawn without blending (not told apart: it follows from the rest)
  bool operator==(const QuadCall& o) const;
};

// The pixels the quad may touch, within its clip (SDL's y-down pixels on a target `height`
// high), a pixel more each side for rounding; false: none.
bool Reach(const QuadCall& q, int height, SDL_Rect& out);

// What changed between two frames of quads on one target: a quad that came, went or changed
// (anything of QuadCall), or quads drawn in another order. Outside the blocks around those, the
// quads over each pixel are the same ones in the same order, so the pixel comes out as it was.
class FrameDamage {
 public:
  // A frame on `target` (nullptr: the window) of `width` x `height` pixels, cleared to
  // `clear`, starts. False: nothing drawn before tells about it (another target, size or
  // clear, or the last frame was not kept).
  bool StartFrame(SDL_Texture* target, int width, int height, SDL_Color clear);
  // The frame's next quad; false past the most a frame is followed for.
  bool Add(const QuadCall& call);
  const std::vector<QuadCall>& calls() const { return current_; }
  // Disjoint blocks (SDL's y-down pixels) holding every pixel this frame may change from the
  // last one kept; false: no last frame to tell by.
  bool Damage(std::vector<SDL_Rect>& blocks);
  // What drawing this frame's quads costs the rasterizer, in pixels weighed by how they are
  // drawn, over the whole target or (`blocks` given) within those blocks only.
  double Cost(const std::vector<SDL_Rect>* blocks) const;
  // The frame is done; `kept`: its pixels are kept whole, to be told against by the next.
  void EndFrame(bool kept);

 private:
  SDL_Texture* target_ = nullptr;
  int width_ = 0, height_ = 0;
  SDL_Color clear_{};
  bool havePrevious_ = false;
  std::vector<QuadCall> current_, previous_;
  std::vector<uint16_t> lcs_;  // the table that pairs the quads of both frames
};

}  // namespace engine::render_detail
