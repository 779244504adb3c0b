// The SDL_Renderer backend behind the renderer. Internal to engine/render: it includes SDL.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_copy.h"
#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace engine {
class RenderTarget;
}

namespace engine::render_detail {

// A convex outline (at most 8 corners, in texture uv) around every texel that can show through
// linear filtering. Drawing it instead of the whole quad leaves the picture unchanged: outside
// it a pixel samples only fully transparent texels, which blending leaves as they were.
struct Outline {
  int count = 0;  // 0: draw the whole quad (no outline, or one that saves too little)
  Vec2 uv[8];
};

struct GpuTexture {
  SDL_Texture* texture = nullptr;
  Backend* owner = nullptr;
  uint64_t version = 0;
  Outline outline;
  uint64_t outlineVersion = 0;  // the upload the outline was found for (0: none yet)
  bool opaque = false;          // every texel has full alpha (as of the last upload)
  // A block of texels (x, y, w, h; rows from the bottom) that all have full alpha; w == 0: none
  // known. A draw of it at full alpha hides whatever lies under that block.
  int solid[4] = {0, 0, 0, 0};
  // The modes set on `texture` now (a flush sets those of its batch).
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  // Stored top row first in BGRA for window copies: texture coordinates count v from the top.
  bool topFirst = false;
};

struct GpuTarget {
  SDL_Texture* texture = nullptr;
  Backend* owner = nullptr;
  bool drawn = false;
};

class Backend {
 public:
  Backend() = default;
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // The backend that draws now (the last one opened), or nullptr.
  static Backend* Current();

  bool Open(SDL_Window* window, bool vsync, bool software, std::string& error);
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  std::string name() const;

  // ---- Resources ------------------------------------------------------------------------
  SDL_Texture* Bind(Texture& texture);
  SDL_Texture* Bind(RenderTarget& target);
  void Forget(Texture& texture);
  void Forget(RenderTarget& target);
  // The picture of the main view, of the given size (made or remade as needed).
  RenderTarget& ScreenTarget(int width, int height);

  // ---- Drawing ----------------------------------------------------------------------------
  // Starts drawing into `target`, clipped to the viewport (pixels, y from the bottom), which
  // is first cleared to `clear` if given.
  void Begin(RenderTarget& target, const Rect& viewportPx, std::optional<Color> clear);
  // The same into the window's own back buffer of `width` x `height` pixels.
  void BeginWindow(int width, int height, const Rect& viewportPx, std::optional<Color> clear);
  // One quad: corners in target pixels (y up), in the order of `uv` corners (ll, lr, ur, ul).
  void Quad(Texture* texture, const Vec2 corners[4], const Rect& uv, Color tint);
  // `image` with its alpha multiplied by `mask` stretched over it (sampled smoothly), over the
  // parallelogram `c`. The product is drawn into `composed` (the image's size) when
  // `recompose` (only where a pending block of the mask lies, when `onlyMaskChanged`), else the
  // one drawn before is shown. False where the renderer has no blend mode for it (the software
  // renderer); the caller then masks on the CPU.
  bool MaskedQuad(Texture& image, Texture& mask, RenderTarget& composed, bool recompose,
                  bool onlyMaskChanged, const Vec2 c[4], const Rect& uv, Color tint);
  // Clips what follows to `px` (target pixels, y up) within the viewport; nullptr: back to the
  // viewport alone. False: nothing of `px` lies in the viewport (draw nothing under it).
  bool SetClip(const Rect* px);
  void Flush();
  // Ends a camera's draws: what a held background waits for may still come from the next
  // camera over the same target.
  void EndCamera() { EndBatch(); }
  // Hands everything queued so far to the driver. A window's present does it each frame;
  // headless nothing else would, and the queue would grow for the whole run.
  void Drain();
  // Makes the driver free the storage of textures destroyed since the last frame now: a
  // software driver keeps what the last frame drew until its next batch of commands.
  void LetGoOfDestroyed();
  int quads() const { return quads_; }
  // Bytes copied to the GPU for textures, and masked pictures composed, since the start.
  uint64_t uploadedBytes() const { return uploadedBytes_; }
  int composes() const { return composes_; }
  void ResetQuadCount() { quads_ = 0; }
  // Whether a held full-screen background skips the pixels opaque pictures drawn over it
  // cover (on by default; the same pixels either way).
  void SetCutsHoles(bool on) { cutsHoles_ = on; }
  // Holes the last held background was drawn around.
  int holesCut() const { return holesCut_; }

  // Reads a block (y from the bottom) of a drawn target as top-first RGBA rows.
  bool Read(RenderTarget& target, int x, int y, int w, int h, std::vector<uint8_t>& topFirst);
  // The same into caller memory: row r (from the top) starts at dst + r * pitch.
  bool ReadInto(RenderTarget& target, int x, int y, int w, int h, uint8_t* dst, int pitch);
  // Copies the screen target to the window and shows it.
  void Present(RenderTarget& screen);
  // Shows what was drawn into the window's back buffer.
  void PresentWindow();

  // Large opaque pictures drawn one texel a pixel into the window are copied through OpenGL
  // from then on, where the renderer draws through it (see gl_copy.h). Off screen nothing
  // changes: captures and screenshots stay SDL's.
  void EnableWindowCopies();
  bool windowCopies() const { return copy_.ok(); }
  // Blocks copied that way so far.
  int windowCopiesDrawn() const { return copiesDrawn_; }

 private:
  // Draws `texture` over the parallelogram `c` through its outline; false: not worth it here.
  bool OutlinedQuad(const Texture& texture, GpuTexture& gpu, const Vec2 c[4], const Rect& uv,
                    SDL_Color col);
  void BeginOn(SDL_Texture* target, int width, int height, const Rect& vp,
               std::optional<Color> clear);

  // Clears now if a clear is still waiting for the first draw.
  void ClearNow();
  // Ends the batch being built: hands it to SDL, or keeps it while a background is held.
  void EndBatch();
  void Submit(SDL_Texture* tex, GpuTexture* gpu, SDL_BlendMode blend, SDL_ScaleMode scale,
              const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
  // Draws the held background around the holes, then the batches held after it.
  void ReleaseHeld();
  // Notes the screen block (SDL's y-down pixels) a quad at full alpha surely covers with
  // its own opaque texels.
  void NoteHole(const GpuTexture& gpu, const Texture& t, const Vec2 c[4], const Rect& uv);
  void UploadRect(const Texture& t, SDL_Texture* texture, int x, int y, int w, int h);
  // Uploads into top-first storage, making it when `fresh` (and `g.opaque`); false: not
  // stored that way.
  bool UploadTopFirst(const Texture& t, GpuTexture& g, bool fresh, int x, int y, int w, int h);
  // The batch as copy blocks, when it is only whole-pixel, unrotated, untinted quads.
  bool AsCopyRects(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
  // A quad of a batch of its own blend mode, sampled smoothly; `gpu` (if any) has the modes
  // set at the flush.
  void PushQuad(SDL_Texture* tex, GpuTexture* gpu, SDL_BlendMode blend, const Vec2 c[4],
                const Rect& uv, SDL_Color col, bool flipV);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderTarget> screen_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  GpuTexture* batchGpu_ = nullptr;  // valid while the batch has vertices
  SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode batchScale_ = SDL_ScaleModeLinear;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  SDL_Rect viewportClip_{};  // the clip Begin set (SDL's y-down pixels)
  // A clear waits for the first draw: an opaque picture over the whole target makes it moot,
  // and a full-screen pass saved is a lot for a software rasterizer.
  std::optional<SDL_Color> pendingClear_;
  SDL_Texture* clearTarget_ = nullptr;
  SDL_Rect clearRect_{};
  bool clipWhole_ = false;
  int quads_ = 0;
  // A pass that starts with an opaque picture drawn one texel a pixel over the whole target
  // holds it, and the batches after it, until something must be drawn now; the background
  // then skips the blocks opaque pictures over it cover: a full-screen pass costs a software
  // rasterizer more than anything else in a frame.
  struct HeldBatch {
    SDL_Texture* texture = nullptr;
    GpuTexture* gpu = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  bool cutsHoles_ = true;
  int holesCut_ = 0;
  bool holding_ = false;
  SDL_Texture* heldTarget_ = nullptr;  // the pass's target (nullptr: the window)
  SDL_Texture* heldTexture_ = nullptr;
  GpuTexture* heldGpu_ = nullptr;
  Vec2 heldCorners_[4];
  Rect heldUv_;
  SDL_Color heldColor_{};
  std::vector<HeldBatch> held_;  // the first heldCount_ are in use (the rest keep storage)
  size_t heldCount_ = 0;
  std::vector<SDL_Rect> holes_;
  std::vector<SDL_Rect> pieces_, cut_;
  std::unordered_set<Texture*> textures_;
  std::unordered_set<RenderTarget*> targets_;
  // GPU storage of targets that were let go, kept for the next target of the same size: a
  // capture per frame would otherwise make and fault in a full-screen buffer every time.
  std::vector<SDL_Texture*> spareTargets_;
  std::vector<uint8_t> staging_;
  uint64_t uploadedBytes_ = 0;
  int composes_ = 0;
  bool maskBlendSupported_ = true;
  void (*glFlush_)() = nullptr;  // the driver's, when drawing through OpenGL
  GlCopy copy_;
  std::vector<CopyRect> copyRects_;
  int copiesDrawn_ = 0;
};

// A texture (row 0 at the bottom) with the pixels of a surface (row 0 at the top).
TextureRef TextureFromSurface(SDL_Surface* surface);

// Called by the destructors of textures and targets.
void Release(Texture& texture);
void Release(RenderTarget& target);

}  // namespace engine::render_detail
