#include "engine/render/backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine::render_detail {
namespace {
Backend* gCurrent = nullptr;

Uint8 ToByte(float v) {
  return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(const Color& c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Whether the quad covers exactly the texels it shows, one texel per pixel, on whole pixels,
// unrotated: there nearest sampling gives the pixels linear filtering would, for less work.
bool OneToOne(const Texture& t, const Vec2 c[4], const Rect& uv) {
  auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
  if (!Axial(c)) return false;
  float w = c[1].x - c[0].x, h = c[3].y - c[0].y;
  if (w <= 0 || h <= 0 || !whole(c[0].x) || !whole(c[0].y)) return false;
  float tw = uv.w * float(t.width()), th = uv.h * float(t.height());
  return std::abs(w - tw) < 1e-3f && std::abs(h - th) < 1e-3f && whole(uv.x * float(t.width())) &&
         whole(uv.y * float(t.height()));
}

// Whether the unrotated quad `c` covers the whole of a `width` x `height` target.
bool CoversTarget(const Vec2 c[4], int width, int height) {
  return Axial(c) && std::min(c[0].x, c[1].x) <= 0 && std::max(c[0].x, c[1].x) >= float(width) &&
         std::min(c[0].y, c[3].y) <= 0 && std::max(c[0].y, c[3].y) >= float(height);
}
// The pixels of the box around the quad `c` (y up) inside `clip` (SDL's y-down pixels on a
// target `height` pixels high): what the quad costs the rasterizer, at most.
int64_t BoxPixels(const Vec2 c[4], const SDL_Rect& clip, int height) {
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
  }
  const float clipBottom = float(height - (clip.y + clip.h));
  x0 = std::max(x0, float(clip.x)), x1 = std::min(x1, float(clip.x + clip.w));
  y0 = std::max(y0, clipBottom), y1 = std::min(y1, clipBottom + float(clip.h));
  return x1 > x0 && y1 > y0 ? int64_t(double(x1 - x0) * double(y1 - y0)) : 0;
}

// Over the whole process, for benchmarks: pixels given to the rasterizer, blended or not.
std::atomic<int64_t> gBlendedPixels{0}, gOpaquePixels{0};
}  // namespace

// ---- Renderer ---------------------------------------------------------------------------

Backend* Backend::Current() {
  return gCurrent;
}

Backend::~Backend() {
  Flush();
  screen_.reset();
  canvas_.reset();
  storage_.Close();
  copy_.Close();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (gCurrent == this) gCurrent = nullptr;
}

bool Backend::Open(SDL_Window* window, bool vsync, bool software, std::string& error) {
  window_ = window;
  // Linear filtering keeps scaled art smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  if (software) {
    int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n && !renderer_; ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
        renderer_ = SDL_CreateRenderer(window, i, flags & ~SDL_RENDERER_PRESENTVSYNC);
    }
  } else {
    renderer_ = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, flags);
  }
  if (!renderer_) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  // Plain quads draw in the renderer's blend mode, which SDL starts at none; the clear sets it
  // back after itself, but a frame whose clear an opaque background replaces runs no clear.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  gCurrent = this;
  if (name().rfind("opengl", 0) == 0)
    glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
  storage_.Open(renderer_);
  submitter_.Open(renderer_, &copy_);
  return true;
}

void Backend::EnableWindowCopies() {
  std::string why;
  if (!copy_.Open(renderer_, why)) Log("render", "window copies go through SDL: " + why);
}

std::string Backend::name() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

// ---- Resources --------------------------------------------------------------------------

SDL_Texture* Backend::Bind(Texture& t) {
  GpuTexture* g = storage_.Store(t);
  if (!g) return nullptr;
  if (GpuStorage::Stale(t, *g)) {
    // A quad of it gathered in this frame must show the pixels it had then.
    if (gathering_ && !replaying_ && g->gathered == frame_) DrawGathered();
    // Queued draws of the texture must show the pixels they were queued with.
    if (g->texture == batch_.texture || held_.holding()) Flush();
    storage_.Upload(t, *g);
  }
  return g->texture;
}

SDL_Texture* Backend::Bind(RenderTarget& t) {
  return storage_.Bind(t);
}

void Backend::Forget(Texture& t) {
  GpuTexture* g = t.gpu();
  if (!g) return;
  // A picture let go of in the middle of a frame is drawn while it is still there.
  if (gathering_ && !replaying_ && g->gathered == frame_) DrawGathered();
  if (g->texture == batch_.texture || held_.holding()) Flush();
  storage_.Forget(t);
}

void Backend::Forget(RenderTarget& t) {
  if (!t.gpu()) return;
  if (gathering_ && !replaying_ && t.gpu()->gathered == frame_) DrawGathered();
  Flush();
  storage_.Forget(t);
}

RenderTarget& Backend::ScreenTarget(int width, int height) {
  if (!screen_ || screen_->width() != width || screen_->height() != height)
    screen_ = std::make_unique<RenderTarget>(width, height);
  return *screen_;
}

// ---- Passes -----------------------------------------------------------------------------

void Backend::Begin(RenderTarget& target, const Rect& vp, std::optional<Color> clear) {
  SDL_Texture* tex = Bind(target);
  BeginOn(tex, target.width(), target.height(), vp, clear);
  if (GpuTarget* g = target.gpu()) g->drawn = true;
}

void Backend::BeginWindow(int width, int height, const Rect& vp, std::optional<Color> clear) {
  BeginOn(nullptr, width, height, vp, clear);
}

void Backend::BeginOn(SDL_Texture* tex, int width, int height, const Rect& vp,
                      std::optional<Color> clear) {
  SDL_Rect clip{int(vp.x + 0.5f), int(height - (vp.y + vp.h) + 0.5f), int(vp.w + 0.5f),
                int(vp.h + 0.5f)};
  const bool whole =
      clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= width && clip.y + clip.h >= height;
  // A held background carries on into a pass over the same whole target (another camera).
  const bool keepHeld = held_.holding() && !clear && tex == held_.target() &&
                        width == targetWidth_ && height == targetHeight_ && whole;
  // A waiting clear survives a narrower begin on the same target with nothing drawn yet.
  if (gathering_ && tex != target_) DrawGathered();
  if (keepHeld)
    EndBatch();
  else if (!(clear_.pending() && !clear && tex == clear_.target() && batch_.empty()))
    Flush();
  SDL_SetRenderTarget(renderer_, tex);
  target_ = tex;
  targetWidth_ = width;
  targetHeight_ = height;
  SDL_RenderSetClipRect(renderer_, &clip);
  viewportClip_ = clip;
  clipWhole_ = whole;
  if (clear) clear_.Ask(ToSdl(*clear), tex, whole ? SDL_Rect{0, 0, width, height} : clip);
}

bool Backend::SetClip(const Rect* px) {
  Flush();
  SDL_Rect clip = viewportClip_;
  bool shows = true;
  if (px) {
    const int x0 = int(std::floor(px->x)), x1 = int(std::ceil(px->x + px->w));
    const int y0 = int(std::floor(targetHeight_ - (px->y + px->h)));
    const int y1 = int(std::ceil(targetHeight_ - px->y));
    const SDL_Rect want{x0, y0, x1 - x0, y1 - y0};
    // An empty rectangle would turn SDL's clipping off: keep the viewport and say so.
    shows = SDL_IntersectRect(&viewportClip_, &want, &clip) == SDL_TRUE;
    if (!shows) clip = viewportClip_;
  }
  SDL_RenderSetClipRect(renderer_, &clip);
  return shows;
}

// ---- Quads ------------------------------------------------------------------------------

void Backend::Quad(Texture* texture, const Vec2 c[4], const Rect& uv, Color tint) {
  SDL_Texture* tex = texture ? Bind(*texture) : nullptr;
  if (texture && !tex) return;
  if (gathering_ && !replaying_) {
    GpuTexture* gpu = texture ? texture->gpu() : nullptr;
    QuadCall q;
    q.texture = texture;
    q.serial = gpu ? gpu->serial : 0;
    q.version = texture ? texture->uploadVersion() : 0;
    std::copy(c, c + 4, q.corners);
    q.uv = uv;
    q.tint = ToSdl(tint);
    q.clip = {0, 0, targetWidth_, targetHeight_};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &q.clip);
    q.opaque = gpu && gpu->opaque && q.tint.a == 255;
    if (damage_.Add(q)) {
      if (gpu) gpu->gathered = frame_;
      ++quads_;
      return;
    }
    DrawGathered();
  }
  DrawBound(texture, tex, c, uv, tint);
}

void Backend::DrawBound(Texture* texture, SDL_Texture* tex, const Vec2 c[4], const Rect& uv,
                        Color tint) {
  GpuTexture* gpu = texture ? texture->gpu() : nullptr;
  const SDL_Color col = ToSdl(tint);
  // An opaque picture at full alpha covers what is below it: blending would only cost time.
  const SDL_BlendMode blend =
      gpu && gpu->opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  const SDL_ScaleMode scale =
      texture && OneToOne(*texture, c, uv) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  ++quads_;
  // An opaque unrotated picture first over the whole target hides whatever the clear would
  // have left there.
  if (clear_.pending() && batch_.empty() && blend == SDL_BLENDMODE_NONE && clipWhole_ &&
      CoversTarget(c, targetWidth_, targetHeight_)) {
    clear_.Drop();
    // One texel a pixel, it can be drawn in whole-pixel pieces with the same pixels.
    auto whole = [](Vec2 p) { return p.x == std::round(p.x) && p.y == std::round(p.y); };
    if (cutsHoles_ && scale == SDL_ScaleModeNearest && whole(c[0]) && whole(c[2])) {
      held_.Hold(clear_.target(), tex, gpu, c, uv, col);
      gOpaquePixels += int64_t(targetWidth_) * targetHeight_;
      return;
    }
  }
  if (held_.holding() && texture && col.a == 255)
    held_.NoteHole(*gpu, *texture, c, uv, targetWidth_, targetHeight_);
  if (texture) RescanForDraws(*texture, *gpu);
  // A large picture that is mostly clear goes alone in its batch, drawn block by block.
  SDL_Rect clip{0, 0, targetWidth_, targetHeight_};
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
  const bool tiled = texture && drawsLiveTiles_ && blend == SDL_BLENDMODE_BLEND &&
                     LiveBlocks(*gpu, *texture, c, uv, targetHeight_, clip, liveBlocks_);
  if (tiled) {
    EndBatch();
    ++tiledDraws_;
    if (liveBlocks_.empty()) return;
  }
  StartBatch(tex, gpu, blend, scale);
  int64_t pixels = 0;
  if (tiled)
    for (const SDL_Rect& b : liveBlocks_) pixels += int64_t(b.w) * b.h;
  else
    pixels = BoxPixels(c, clip, targetHeight_);
  (blend == SDL_BLENDMODE_NONE ? gOpaquePixels : gBlendedPixels) += pixels;
  const float h = float(targetHeight_);
  if (texture && OutlinePart(*texture, *gpu, c, uv, outlinePart_))
    batch_.EmitPart(c, uv, outlinePart_, gpu->topFirst, h, col);
  else
    batch_.EmitQuad(c, h, col, StoredUv(uv, gpu && gpu->topFirst));
  if (tiled) {
    batch_.blocks = liveBlocks_;
    EndBatch();
  }
}

bool Backend::MaskedQuad(Texture& image, Texture& mask, RenderTarget& composed, bool recompose,
                         bool onlyMaskChanged, const Vec2 c[4], const Rect& uv, Color tint) {
  if (!maskBlendSupported_) return false;
  if (held_.holding()) Flush();
  // When only a block of the mask changed (a bite), only the part of the picture under it is
  // composed again: grown by a mask pixel, as smooth sampling reaches that far.
  SDL_Rect part{0, 0, composed.width(), composed.height()};
  int bx = 0, by = 0, bw = 0, bh = 0;
  if (recompose && onlyMaskChanged && mask.gpu() && composed.gpu() &&
      mask.PendingBlock(mask.gpu()->version, bx, by, bw, bh)) {
    const float sx = float(composed.width()) / float(mask.width());
    const float sy = float(composed.height()) / float(mask.height());
    const int x0 = std::max(0, int(std::floor((bx - 1) * sx)));
    const int x1 = std::min(composed.width(), int(std::ceil((bx + bw + 1) * sx)));
    const int y0 = std::max(0, int(std::floor((by - 1) * sy)));
    const int y1 = std::min(composed.height(), int(std::ceil((by + bh + 1) * sy)));
    // Clip rectangles count rows from the top.
    part = {x0, composed.height() - y1, x1 - x0, y1 - y0};
  }
  SDL_Texture* img = Bind(image);
  SDL_Texture* msk = Bind(mask);
  SDL_Texture* dst = Bind(composed);
  if (!img || !msk || !dst) return false;
  GpuTarget& dg = *composed.gpu();
  // A draw of the product gathered in this frame shows what was composed then.
  if (recompose && gathering_ && dg.gathered == frame_) DrawGathered();
  if (recompose || dg.version == 0) dg.version = ++composedVersions_;
  if (recompose) {
    // Keeps the colour and multiplies the alpha already there by the mask's alpha.
    const SDL_BlendMode multiplyAlpha = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
        SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The software renderer has none: the caller then masks on the CPU. (A failed set leaves
    // the mode as it was.)
    Flush();
    if (SDL_SetTextureBlendMode(msk, multiplyAlpha) != 0) {
      maskBlendSupported_ = false;
      return false;
    }
    mask.gpu()->blend = multiplyAlpha;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_SetRenderTarget(renderer_, dst);
    SDL_RenderSetClipRect(renderer_, &part);
    const float w = float(composed.width()), h = float(composed.height());
    const Vec2 whole[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const SDL_Color white{255, 255, 255, 255};
    StartBatch(img, image.gpu(), SDL_BLENDMODE_NONE, SDL_ScaleModeLinear);
    batch_.EmitQuad(whole, h, white, StoredUv(Rect::Unit(), image.gpu()->topFirst));
    Flush();
    StartBatch(msk, mask.gpu(), multiplyAlpha, SDL_ScaleModeLinear);
    batch_.EmitQuad(whole, h, white, StoredUv(Rect::Unit(), mask.gpu()->topFirst));
    Flush();
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    if (GpuTarget* g = composed.gpu()) g->drawn = true;
    ++composes_;
  }
  ++quads_;
  if (gathering_ && !replaying_) {
    QuadCall q;
    q.texture = &image;
    q.serial = image.gpu()->serial;
    q.version = image.uploadVersion();
    q.composed = dst;
    q.composedVersion = dg.version;
    std::copy(c, c + 4, q.corners);
    q.uv = uv;
    q.tint = ToSdl(tint);
    q.clip = {0, 0, targetWidth_, targetHeight_};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &q.clip);
    if (damage_.Add(q)) {
      image.gpu()->gathered = frame_;
      dg.gathered = frame_;
      return true;
    }
    DrawGathered();
  }
  DrawComposed(image, dst, c, uv, tint);
  return true;
}

void Backend::DrawComposed(Texture& image, SDL_Texture* dst, const Vec2 c[4], const Rect& uv,
                           Color tint) {
  SDL_SetTextureBlendMode(dst, SDL_BLENDMODE_BLEND);
  // The product is clear wherever the image is (its alpha only shrinks), so the image's own
  // outline and live tiles bound what the composed picture must fill.
  GpuTexture& ig = *image.gpu();
  RescanForDraws(image, ig);
  SDL_Rect clip{0, 0, targetWidth_, targetHeight_};
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
  const bool tiled =
      drawsLiveTiles_ && LiveBlocks(ig, image, c, uv, targetHeight_, clip, liveBlocks_);
  if (tiled) {
    EndBatch();
    ++tiledDraws_;
    if (liveBlocks_.empty()) return;
  }
  int64_t pixels = 0;
  if (tiled)
    for (const SDL_Rect& b : liveBlocks_) pixels += int64_t(b.w) * b.h;
  else
    pixels = BoxPixels(c, clip, targetHeight_);
  gBlendedPixels += pixels;
  // A target's first row is its top, so v turns over.
  StartBatch(dst, nullptr, SDL_BLENDMODE_BLEND, SDL_ScaleModeLinear);
  const float h = float(targetHeight_);
  const SDL_Color col = ToSdl(tint);
  if (OutlinePart(image, ig, c, uv, outlinePart_))
    batch_.EmitPart(c, uv, outlinePart_, true, h, col);
  else
    batch_.EmitQuad(c, h, col, StoredUv(uv, true));
  if (tiled) {
    batch_.blocks = liveBlocks_;
    EndBatch();
  }
}

// ---- Frames drawn where they changed ------------------------------------------------------

namespace {
// On a page the window's frame is drawn whole: a WebGL canvas given the kept picture and then
// the changed blocks came out unlike the frame drawn whole (seen in the frame-damage test under
// SwiftShader, cause not found), so only targets are drawn in part there.
#ifdef __EMSCRIPTEN__
constexpr bool kWindowFromKeptPicture = false;
#else
constexpr bool kWindowFromKeptPicture = true;
#endif
}  // namespace

void Backend::StartFrame(RenderTarget* target, Color clear) {
  framing_ = framesKept_;
  if (!framing_) return;
  SDL_Texture* tex = target ? Bind(*target) : nullptr;
  // (Begin made it the target and asked for the clear just before.)
  if (tex != target_) {
    framing_ = false;
    return;
  }
  ++frame_;
  if (!damage_.StartFrame(tex, targetWidth_, targetHeight_, ToSdl(clear))) canvasHolds_ = false;
  gathering_ = true;
  frameClear_ = clear;
  frameTarget_ = target;
}

void Backend::DrawGathered() {
  if (!gathering_) return;
  gathering_ = false;
  SDL_Rect now{0, 0, targetWidth_, targetHeight_};
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &now);
  replaying_ = true;
  for (const QuadCall& q : damage_.calls()) {
    ClipTo(q.clip);
    Replay(q);
  }
  replaying_ = false;
  // The rest of the frame is drawn as it comes: not a frame to tell the next by (EndFrame).
  ClipTo(now);
}

void Backend::EndFrame() {
  if (!framing_) return;
  framing_ = false;
  if (!gathering_) {
    damage_.EndFrame(false);
    canvasHolds_ = false;
    return;
  }
  gathering_ = false;
  const int w = targetWidth_, h = targetHeight_;
  const bool window = target_ == nullptr;
  const bool told = damage_.Damage(damageBlocks_);
  // Calm: little changed. Drawing the part that did (and in a window copying the picture
  // over, an opaque pass) then costs clearly less than drawing the frame whole.
  const double copy = window ? 0.5 * double(w) * h : 0.0;
  const bool calm = told && damage_.Cost(&damageBlocks_) + copy < 0.8 * damage_.Cost(nullptr);
  const std::vector<SDL_Rect> whole{{0, 0, w, h}};
  // The clear is asked again for each block drawn.
  if (clear_.pending() && clear_.target() == target_) clear_.Drop();
  if (!window) {
    // The target itself keeps the last frame.
    DrawFrameWithin(frameTarget_, calm && canvasHolds_ ? damageBlocks_ : whole);
    canvasHolds_ = true;
  } else if (calm && kWindowFromKeptPicture) {
    if (!canvas_ || canvas_->width() != w || canvas_->height() != h) {
      canvas_ = std::make_unique<RenderTarget>(w, h);
      canvasHolds_ = false;
    }
    DrawFrameWithin(canvas_.get(), canvasHolds_ ? damageBlocks_ : whole);
    canvasHolds_ = true;
    CopyCanvas();
  } else {
    DrawFrameWithin(nullptr, whole);
    canvasHolds_ = false;
  }
  damage_.EndFrame(true);
}

void Backend::DrawFrameWithin(RenderTarget* canvas, const std::vector<SDL_Rect>& blocks) {
  const int w = targetWidth_, h = targetHeight_;
  const bool whole = blocks.size() == 1 && blocks[0].x == 0 && blocks[0].y == 0 &&
                     blocks[0].w == w && blocks[0].h == h;
  ++(whole ? wholeFrames_ : partFrames_);
  replaying_ = true;
  for (const SDL_Rect& b : blocks) {
    const Rect vp{float(b.x), float(h - (b.y + b.h)), float(b.w), float(b.h)};
    if (canvas)
      Begin(*canvas, vp, frameClear_);
    else
      BeginWindow(w, h, vp, frameClear_);
    for (const QuadCall& q : damage_.calls()) {
      // Only the quads that reach into the block.
      SDL_Rect reach, in;
      if (!Reach(q, h, reach) || !SDL_HasIntersection(&reach, &b)) continue;
      if (!SDL_IntersectRect(&q.clip, &b, &in)) continue;
      ClipTo(in);
      Replay(q);
    }
    // A block with no quad in it still gets its clear.
    Flush();
  }
  replaying_ = false;
}

void Backend::CopyCanvas() {
  const int w = targetWidth_, h = targetHeight_;
  BeginWindow(w, h, Rect{0, 0, float(w), float(h)}, std::nullopt);
  SDL_Texture* t = Bind(*canvas_);
  if (!t) return;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  // One texel a pixel: the texels as they are.
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  const float fw = float(w), fh = float(h);
  gOpaquePixels += int64_t(w) * h;
  if (copy_.ok()) {
    // The picture of the frame is stored top row first: its rows can go over as they are, which
    // a software rasterizer does without shading each pixel as SDL's own program would.
    Flush();
    SDL_RenderFlush(renderer_);
    if (copy_.Draw(t, {CopyRect{0, 0, fw, fh, 0, 0, 1, 1}})) {
      ++canvasCopies_;
      return;
    }
  }
  const Vec2 c[4] = {{0, 0}, {fw, 0}, {fw, fh}, {0, fh}};
  StartBatch(t, nullptr, SDL_BLENDMODE_NONE, SDL_ScaleModeNearest);
  batch_.EmitQuad(c, fh, SDL_Color{255, 255, 255, 255}, StoredUv(Rect::Unit(), true));
  EndBatch();
}

void Backend::Replay(const QuadCall& q) {
  const Color tint = Color32{q.tint.r, q.tint.g, q.tint.b, q.tint.a}.ToColor();
  if (q.composed)
    DrawComposed(*q.texture, q.composed, q.corners, q.uv, tint);
  else
    Quad(q.texture, q.corners, q.uv, tint);
}

void Backend::SetRedrawsChangesOnly(bool on) {
  DrawGathered();
  framesKept_ = on;
  canvasHolds_ = false;
}

void Backend::ClipTo(const SDL_Rect& clip) {
  SDL_Rect now{};
  SDL_RenderGetClipRect(renderer_, &now);
  if (SDL_RenderIsClipEnabled(renderer_) && SDL_RectEquals(&now, &clip)) return;
  Flush();
  SDL_RenderSetClipRect(renderer_, &clip);
}

// ---- Batches ----------------------------------------------------------------------------

void Backend::StartBatch(SDL_Texture* tex, GpuTexture* gpu, SDL_BlendMode blend,
                         SDL_ScaleMode scale) {
  if (!batch_.Takes(tex, blend, scale)) EndBatch();
  batch_.texture = tex;
  batch_.gpu = gpu;
  batch_.blend = blend;
  batch_.scale = scale;
}

void Backend::EndBatch() {
  // While quads are gathered, the frame may yet be drawn only in part.
  if (!gathering_) clear_.Run(renderer_, targetWidth_, targetHeight_, viewportClip_);
  if (batch_.empty()) return;
  if (held_.holding())
    held_.Keep(batch_);
  else
    submitter_.Submit(batch_);
  batch_.Clear();
}

void Backend::Flush() {
  EndBatch();
  if (held_.holding()) held_.Release(submitter_, targetWidth_, targetHeight_);
}

// ---- Hand-over --------------------------------------------------------------------------

void Backend::Drain() {
  DrawGathered();
  Flush();
  SDL_RenderFlush(renderer_);
  // SDL hands its commands to OpenGL, where they would wait for a swap that never comes.
  if (glFlush_) glFlush_();
}

void Backend::LetGoOfDestroyed() {
  DrawGathered();
  if (held_.holding()) Flush();
  // One clear point, blended, starts that batch and changes no pixel.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_GetRenderDrawBlendMode(renderer_, &blend);
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderDrawPoint(renderer_, 0, 0);
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  SDL_SetRenderDrawBlendMode(renderer_, blend);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  SDL_RenderFlush(renderer_);
  if (glFlush_) glFlush_();
}

bool Backend::Read(RenderTarget& target, int x, int y, int w, int h,
                   std::vector<uint8_t>& topFirst) {
  topFirst.resize(size_t(w) * h * 4);
  return ReadInto(target, x, y, w, h, topFirst.data(), w * 4);
}

bool Backend::ReadInto(RenderTarget& target, int x, int y, int w, int h, uint8_t* dst, int pitch) {
  GpuTarget* g = target.gpu();
  if (!g || !g->drawn) return false;
  DrawGathered();
  Flush();
  SDL_SetRenderTarget(renderer_, g->texture);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Rect r{x, target.height() - (y + h), w, h};
  // The target's own format, so SDL copies the rows without converting them.
  int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, dst, pitch);
  if (rc != 0) Log("render", std::string("cannot read back pixels: ") + SDL_GetError());
  return rc == 0;
}

void Backend::Present(RenderTarget& screen) {
  DrawGathered();
  Flush();
  SDL_Texture* tex = Bind(screen);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, tex, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

namespace {
std::atomic<int64_t> gPresentMicros{0};
}  // namespace

void Backend::PresentWindow() {
  DrawGathered();
  Flush();
  const auto start = std::chrono::steady_clock::now();
  SDL_RenderPresent(renderer_);
  gPresentMicros += std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
}

}  // namespace engine::render_detail

namespace engine {
double PresentMs() {
  return double(render_detail::gPresentMicros.load()) / 1000.0;
}
int64_t BlendedPixels() {
  return render_detail::gBlendedPixels.load();
}
int64_t OpaquePixels() {
  return render_detail::gOpaquePixels.load();
}
}  // namespace engine
