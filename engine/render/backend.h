// The SDL_Renderer backend behind the renderer: the calls a frame draws with. It joins
//   gpu_storage.h  the GPU copies of textures and targets, and their uploads;
//   texel_scan.h   what an upload learns from the texels (outline, opacity, a solid block);
//   batcher.h      batches, the one place quads become vertices, and their hand-over to SDL;
//   overdraw.h     the pixels a frame skips: outlines, a clear that waits, a held background;
//   gl_copy.h      opaque pictures copied into the window through OpenGL itself.
// Internal to engine/render: it includes SDL.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/batcher.h"
#include "engine/render/gl_copy.h"
#include "engine/render/gpu_storage.h"
#include "engine/render/graphic.h"
#include "engine/render/overdraw.h"
#include "engine/render/texture.h"

namespace engine {
class RenderTarget;
}

namespace engine::render_detail {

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
  // A frame's passes into `target` (nullptr: the window), cleared to `clear` by the Begin
  // before, start: its quads are gathered, and at EndFrame drawn only where they differ from
  // the frame before's (over a picture of it), when few do; the same pixels either way.
  // EndFrame comes before the frame is shown or read.
  void StartFrame(RenderTarget* target, Color clear);
  void EndFrame();
  // Whether frames are drawn only where they changed (on by default).
  void SetRedrawsChangesOnly(bool on);
  // Frames drawn only where they changed, and frames drawn whole, since the start.
  int partFrames() const { return partFrames_; }
  int wholeFrames() const { return wholeFrames_; }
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
  uint64_t uploadedBytes() const { return storage_.uploadedBytes(); }
  int composes() const { return composes_; }
  void ResetQuadCount() { quads_ = 0; }
  // Whether a held full-screen background skips the pixels opaque pictures drawn over it
  // cover (on by default; the same pixels either way).
  void SetCutsHoles(bool on) { cutsHoles_ = on; }
  // Holes the last held background was drawn around.
  int holesCut() const { return held_.holesCut(); }
  // Whether large, mostly clear pictures fill only the pixels over their live tiles (on by
  // default; the same pixels either way), and how many draws did since the start.
  void SetDrawsLiveTiles(bool on) { drawsLiveTiles_ = on; }
  int tiledDraws() const { return tiledDraws_; }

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
  int windowCopiesDrawn() const { return submitter_.copiesDrawn(); }
  // Frames whose kept picture went over to the window that way.
  int canvasCopies() const { return canvasCopies_; }

 private:
  void BeginOn(SDL_Texture* target, int width, int height, const Rect& vp,
               std::optional<Color> clear);
  // Ends the batch being built if a quad of this texture and these modes cannot join it, and
  // starts theirs.
  void StartBatch(SDL_Texture* texture, GpuTexture* gpu, SDL_BlendMode blend, SDL_ScaleMode scale);
  // The quad, its texture bound (`tex`, nullptr for none).
  void DrawBound(Texture* texture, SDL_Texture* tex, const Vec2 c[4], const Rect& uv, Color tint);
  // The product of a masked picture composed in `dst`, over `c`.
  void DrawComposed(Texture& image, SDL_Texture* dst, const Vec2 c[4], const Rect& uv, Color tint);
  // Draws one gathered quad.
  void Replay(const QuadCall& q);
  // Draws the quads gathered so far as they came, and gathers no more in this frame (a masked
  // draw, a read or another target comes).
  void DrawGathered();
  // Draws the frame's quads into `canvas` (nullptr: the window) within `blocks`, each
  // cleared first.
  void DrawFrameWithin(RenderTarget* canvas, const std::vector<SDL_Rect>& blocks);
  // Shows the picture of the frame in the window.
  void CopyCanvas();
  // Clips what follows to `clip` (SDL's y-down pixels).
  void ClipTo(const SDL_Rect& clip);
  // Ends the batch being built: a waiting clear goes first; then the batch goes to SDL, or is
  // kept while a background is held.
  void EndBatch();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  GlCopy copy_;
  GpuStorage storage_{this, &copy_};
  std::unique_ptr<RenderTarget> screen_;
  // The target drawn into now.
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  SDL_Texture* target_ = nullptr;  // nullptr: the window
  SDL_Rect viewportClip_{};        // the clip Begin set (SDL's y-down pixels)
  bool clipWhole_ = false;
  Batch batch_;
  std::vector<Vec2> outlinePart_;
  std::vector<SDL_Rect> liveBlocks_;
  Submitter submitter_;
  DeferredClear clear_;
  HeldBackground held_;
  FrameDamage damage_;
  // Headless the screen target keeps each frame; a window's back buffer does not, so its
  // frames are drawn here and copied over while they are calm.
  std::unique_ptr<RenderTarget> canvas_;
  bool canvasHolds_ = false;  // the last frame's pixels
  bool framing_ = false;      // between StartFrame and EndFrame
  bool gathering_ = false;    // quads are gathered, not drawn
  bool replaying_ = false;    // drawing gathered quads
  bool framesKept_ = true;
  Color frameClear_;
  RenderTarget* frameTarget_ = nullptr;
  uint64_t frame_ = 0;
  std::vector<SDL_Rect> damageBlocks_;
  int partFrames_ = 0, wholeFrames_ = 0;
  int canvasCopies_ = 0;
  uint64_t composedVersions_ = 0;
  bool cutsHoles_ = true;
  bool drawsLiveTiles_ = true;
  int tiledDraws_ = 0;
  int quads_ = 0;
  int composes_ = 0;
  bool maskBlendSupported_ = true;
  void (*glFlush_)() = nullptr;  // the driver's, when drawing through OpenGL
};

}  // namespace engine::render_detail
