#include "engine/render/backend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace engine::render_detail {
namespace {
Backend* gCurrent = nullptr;
Uint8 ToByte(float v) {
  return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Spare target storage kept at most: one serves a capture per frame, and a full-screen one is
// 8 MB, which a phone feels.
constexpr size_t kMaxSpareTargets = 1;

// Opaque pictures smaller than this are not worth storing top first for window copies.
constexpr int64_t kCopyMinTexels = 128 * 128;

// A texture coordinate v (from the bottom row) where the texture stores its rows.
float StoredV(const GpuTexture* g, float v) {
  return g && g->topFirst ? 1.0f - v : v;
}

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Keeps the part of the convex polygon `poly` where a*x + b*y <= c.
void ClipPolygon(std::vector<Vec2>& poly, float a, float b, float c) {
  std::vector<Vec2> out;
  out.reserve(poly.size() + 1);
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    float dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
    if (dp <= 0) out.push_back(p);
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
      float t = dp / (dp - dq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  poly.swap(out);
}

float PolygonArea(const std::vector<Vec2>& poly) {
  float twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) twice += Cross(poly[i], poly[(i + 1) % poly.size()]);
  return std::abs(twice) * 0.5f;
}

// The outline of a texture: the box and the two diagonal slabs (an octagon) around every texel
// with alpha, each texel grown by a whole texel, since linear filtering still blends a texel
// into samples up to half a texel outside it. Sprites are mostly round art on a clear square, and
// the octagon skips about a quarter of their pixels, which is most of what a software rasterizer
// spends on a busy frame.
Outline FindOutline(const Texture& t) {
  Outline o;
  const int w = t.width(), h = t.height();
  // Full-screen pictures are backgrounds (opaque) and tiny ones gain nothing; neither is worth
  // the scan at every upload.
  if (w < 16 || h < 16 || size_t(w) * h > (size_t(1) << 20)) return o;
  const int step = t.bytesPerPixel(), alpha = step == 4 ? 3 : 0;
  auto raw = t.uploadPixels();
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  int minSum = INT_MAX, maxSum = INT_MIN, minDiff = INT_MAX, maxDiff = INT_MIN;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &raw[size_t(y) * w * step + alpha];
    int first = 0;
    while (first < w && row[size_t(first) * step] == 0) ++first;
    if (first == w) continue;
    int last = w - 1;
    while (row[size_t(last) * step] == 0) --last;
    // Along a row, x + y and x - y are extreme at the row's ends.
    minX = std::min(minX, first);
    maxX = std::max(maxX, last);
    minY = std::min(minY, y);
    maxY = y;
    minSum = std::min(minSum, first + y);
    maxSum = std::max(maxSum, last + y);
    minDiff = std::min(minDiff, first - y);
    maxDiff = std::max(maxDiff, last - y);
  }
  if (minX == INT_MAX) return o;  // nothing shows; the whole quad keeps the draw as it was
  // Texel (x, y) spans [x, x + 1]; grown by one texel it spans [x - 1, x + 2].
  float x0 = std::max(0.0f, float(minX - 1)), x1 = std::min(float(w), float(maxX + 2));
  float y0 = std::max(0.0f, float(minY - 1)), y1 = std::min(float(h), float(maxY + 2));
  std::vector<Vec2> poly = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  ClipPolygon(poly, -1, -1, -float(minSum - 2));  // x + y >= minSum - 2
  ClipPolygon(poly, 1, 1, float(maxSum + 4));     // x + y <= maxSum + 4
  ClipPolygon(poly, -1, 1, -float(minDiff - 3));  // x - y >= minDiff - 3
  ClipPolygon(poly, 1, -1, float(maxDiff + 3));   // x - y <= maxDiff + 3
  // Each extra corner costs the rasterizer a seam; below a tenth saved it is not worth one.
  if (poly.size() < 3 || poly.size() > 8 || PolygonArea(poly) > 0.9f * float(w) * float(h))
    return o;
  o.count = int(poly.size());
  for (int i = 0; i < o.count; ++i)
    o.uv[i] = {poly[size_t(i)].x / float(w), poly[size_t(i)].y / float(h)};
  return o;
}

// Whether every texel has full alpha: such a picture is drawn without blending.
bool IsOpaque(const Texture& t) {
  const int step = t.bytesPerPixel(), alpha = step == 4 ? 3 : 0;
  auto raw = t.uploadPixels();
  for (size_t i = size_t(alpha); i < raw.size(); i += size_t(step))
    if (raw[i] != 255) return false;
  return true;
}

// A block of full-alpha texels around the middle (rows from the bottom); w == 0: none. Not the
// largest, only a cheap one: a run through the middle row (whole, or narrowed for round art),
// grown up and down while its rows stay full. Only whole uploads are scanned.
void FindSolid(const Texture& t, bool opaque, bool wholeUpload, int out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  const int w = t.width(), h = t.height();
  if (w < 32 || h < 32) return;
  if (opaque) {
    out[2] = w, out[3] = h;
    return;
  }
  if (!wholeUpload) return;
  const int step = t.bytesPerPixel(), alpha = step == 4 ? 3 : 0;
  auto raw = t.uploadPixels();
  auto full = [&](int x, int y) { return raw[(size_t(y) * w + x) * step + alpha] == 255; };
  const int cx = w / 2, cy = h / 2;
  if (!full(cx, cy)) return;
  int r0 = cx, r1 = cx + 1;
  while (r0 > 0 && full(r0 - 1, cy)) --r0;
  while (r1 < w && full(r1, cy)) ++r1;
  for (int tenths : {10, 8, 6}) {
    const int half = (r1 - r0) * tenths / 20, mid = (r0 + r1) / 2;
    const int x0 = std::max(r0, mid - half), x1 = std::min(r1, mid + half);
    auto rowFull = [&](int y) {
      for (int x = x0; x < x1; ++x)
        if (!full(x, y)) return false;
      return true;
    };
    int y0 = cy, y1 = cy + 1;
    while (y0 > 0 && rowFull(y0 - 1)) --y0;
    while (y1 < h && rowFull(y1)) ++y1;
    if (int64_t(x1 - x0) * (y1 - y0) > int64_t(out[2]) * out[3])
      out[0] = x0, out[1] = y0, out[2] = x1 - x0, out[3] = y1 - y0;
  }
}

bool Axial(const Vec2 c[4]) {
  return c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
}

// Whether the quad covers exactly the texels it shows, one texel per pixel, on whole pixels,
// unrotated: there nearest sampling gives the pixels linear filtering would, for less work.
bool OneToOne(const Texture& t, const Vec2 c[4], const Rect& uv) {
  auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
  if (c[0].y != c[1].y || c[1].x != c[2].x || c[2].y != c[3].y || c[3].x != c[0].x) return false;
  float w = c[1].x - c[0].x, h = c[3].y - c[0].y;
  if (w <= 0 || h <= 0 || !whole(c[0].x) || !whole(c[0].y)) return false;
  float tw = uv.w * float(t.width()), th = uv.h * float(t.height());
  return std::abs(w - tw) < 1e-3f && std::abs(h - th) < 1e-3f && whole(uv.x * float(t.width())) &&
         whole(uv.y * float(t.height()));
}
}  // namespace

Backend* Backend::Current() {
  return gCurrent;
}

Backend::~Backend() {
  Flush();
  screen_.reset();
  for (Texture* t : textures_) {
    if (GpuTexture* g = t->gpu()) {
      if (g->texture) SDL_DestroyTexture(g->texture);
      delete g;
      t->SetGpu(nullptr);
    }
  }
  for (RenderTarget* t : targets_) {
    if (GpuTarget* g = t->gpu()) {
      if (g->texture) SDL_DestroyTexture(g->texture);
      delete g;
      t->SetGpu(nullptr);
    }
  }
  for (SDL_Texture* t : spareTargets_) SDL_DestroyTexture(t);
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

SDL_Texture* Backend::Bind(Texture& t) {
  GpuTexture* g = t.gpu();
  if (g && g->owner != this) {
    Release(t);
    g = nullptr;
  }
  const bool fresh = !g;
  if (!g) {
    g = new GpuTexture;
    g->owner = this;
    g->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   t.width(), t.height());
    if (!g->texture) {
      Log("render", std::string("cannot make a texture: ") + SDL_GetError());
      delete g;
      return nullptr;
    }
    SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(g->texture, SDL_ScaleModeLinear);
    t.SetGpu(g);
    textures_.insert(&t);
  }
  if (g->version != t.uploadVersion()) {
    if (g->texture == batchTexture_ || holding_) Flush();
    int x = 0, y = 0, w = t.width(), h = t.height();
    const bool block = t.PendingBlock(g->version, x, y, w, h);  // else the whole texture
    g->opaque = IsOpaque(t);
    if (!UploadTopFirst(t, *g, fresh, x, y, w, h)) UploadRect(t, g->texture, x, y, w, h);
    g->version = t.uploadVersion();
    FindSolid(t, g->opaque, !block, g->solid);
    t.MarkUploaded();
    if (t.remakable()) {
      // The outline is all a draw still needs from the pixels, so it is found before they go.
      g->outline = FindOutline(t);
      g->outlineVersion = g->version;
      t.DropPixels();
    }
  }
  return g->texture;
}

void Backend::UploadRect(const Texture& t, SDL_Texture* texture, int x, int y, int w, int h) {
  // Our rows run from the bottom; they go up as they are, and texture coordinates count v
  // from the first row, so v = 0 stays the bottom without flipping anything.
  const SDL_Rect r{x, y, w, h};
  auto src = t.uploadPixels();
  if (t.format() == TextureFormat::RGBA32) {
    SDL_UpdateTexture(texture, &r, &src[(size_t(y) * t.width() + x) * 4], t.width() * 4);
  } else {
    staging_.resize(size_t(w) * h * 4);
    uint8_t* out = staging_.data();
    for (int row = 0; row < h; ++row) {
      const uint8_t* in = &src[size_t(y + row) * t.width() + x];
      for (int i = 0; i < w; ++i, out += 4) out[0] = out[1] = out[2] = 255, out[3] = in[i];
    }
    SDL_UpdateTexture(texture, &r, staging_.data(), w * 4);
  }
  uploadedBytes_ += uint64_t(w) * h * t.bytesPerPixel();
}

bool Backend::UploadTopFirst(const Texture& t, GpuTexture& g, bool fresh, int x, int y, int w,
                             int h) {
  if (fresh) {
    if (!copy_.ok() || t.format() != TextureFormat::RGBA32 ||
        int64_t(t.width()) * t.height() < kCopyMinTexels || !g.opaque ||
        !copy_.Specify(g.texture, t.width(), t.height(), nullptr))
      return false;
    g.topFirst = true;
  }
  if (!g.topFirst) return false;
  // In strips of rows, top first: a small buffer for the turned rows, however large the picture.
  const int strip = std::max(1, (256 * 1024) / (w * 4));
  for (int top = y + h; top > y; top -= strip) {
    const int rows = std::min(strip, top - y);
    ToTopFirstBgra(t.uploadPixels().data(), t.width(), x, top - rows, w, rows, staging_);
    // A failed update is logged; SDL's own upload would land the rows upside down.
    copy_.Update(g.texture, x, t.height() - top, w, rows, staging_.data());
  }
  uploadedBytes_ += uint64_t(w) * h * 4;
  return true;
}

SDL_Texture* Backend::Bind(RenderTarget& t) {
  GpuTarget* g = t.gpu();
  if (g && g->owner != this) {
    Release(t);
    g = nullptr;
  }
  if (!g) {
    g = new GpuTarget;
    g->owner = this;
    // Stale pixels do no harm: a target is cleared before it is drawn and read only after.
    for (size_t i = 0; i < spareTargets_.size() && !g->texture; ++i) {
      int w = 0, h = 0;
      SDL_QueryTexture(spareTargets_[i], nullptr, nullptr, &w, &h);
      if (w == t.width() && h == t.height()) {
        g->texture = spareTargets_[i];
        spareTargets_.erase(spareTargets_.begin() + std::ptrdiff_t(i));
      }
    }
    if (!g->texture)
      g->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                     t.width(), t.height());
    if (!g->texture) {
      Log("render", std::string("cannot make a render target: ") + SDL_GetError());
      delete g;
      return nullptr;
    }
    SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_NONE);
    t.SetGpu(g);
    targets_.insert(&t);
  }
  return g->texture;
}

void Backend::Forget(Texture& t) {
  GpuTexture* g = t.gpu();
  if (!g) return;
  if (g->texture == batchTexture_ || holding_) Flush();
  if (g->texture) SDL_DestroyTexture(g->texture);
  delete g;
  t.SetGpu(nullptr);
  textures_.erase(&t);
}

void Backend::Forget(RenderTarget& t) {
  GpuTarget* g = t.gpu();
  if (!g) return;
  Flush();
  if (g->texture) {
    if (SDL_GetRenderTarget(renderer_) == g->texture) SDL_SetRenderTarget(renderer_, nullptr);
    spareTargets_.insert(spareTargets_.begin(), g->texture);
    if (spareTargets_.size() > kMaxSpareTargets) {
      SDL_DestroyTexture(spareTargets_.back());
      spareTargets_.pop_back();
    }
  }
  delete g;
  t.SetGpu(nullptr);
  targets_.erase(&t);
}

RenderTarget& Backend::ScreenTarget(int width, int height) {
  if (!screen_ || screen_->width() != width || screen_->height() != height)
    screen_ = std::make_unique<RenderTarget>(width, height);
  return *screen_;
}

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
  // A held background carries on into a pass over the same whole target (another camera).
  const bool keepHeld = holding_ && !clear && tex == heldTarget_ && width == targetWidth_ &&
                        height == targetHeight_ && clip.x <= 0 && clip.y <= 0 &&
                        clip.x + clip.w >= width && clip.y + clip.h >= height;
  // A waiting clear survives a narrower begin on the same target with nothing drawn yet.
  if (keepHeld)
    EndBatch();
  else if (!(pendingClear_ && !clear && tex == clearTarget_ && vertices_.empty()))
    Flush();
  SDL_SetRenderTarget(renderer_, tex);
  targetWidth_ = width;
  targetHeight_ = height;
  SDL_RenderSetClipRect(renderer_, &clip);
  viewportClip_ = clip;
  clipWhole_ = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= width && clip.y + clip.h >= height;
  if (clear) {
    pendingClear_ =
        SDL_Color{ToByte(clear->r), ToByte(clear->g), ToByte(clear->b), ToByte(clear->a)};
    clearTarget_ = tex;
    clearRect_ = clipWhole_ ? SDL_Rect{0, 0, width, height} : clip;
  }
}

void Backend::ClearNow() {
  if (!pendingClear_) return;
  const SDL_Color c = *pendingClear_;
  pendingClear_.reset();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  // A clear of the whole target costs the GPU (or llvmpipe) far less than a filled rect;
  // SDL_RenderClear ignores the clip, so it serves only when the clear is for the whole target.
  if (clearRect_.x <= 0 && clearRect_.y <= 0 && clearRect_.x + clearRect_.w >= targetWidth_ &&
      clearRect_.y + clearRect_.h >= targetHeight_) {
    SDL_RenderClear(renderer_);
  } else {
    SDL_RenderSetClipRect(renderer_, &clearRect_);
    SDL_RenderFillRect(renderer_, &clearRect_);
    SDL_RenderSetClipRect(renderer_, &viewportClip_);
  }
  // Plain quads (no texture) draw in the renderer's own blend mode: blend them again.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Backend::Quad(Texture* texture, const Vec2 c[4], const Rect& uv, Color tint) {
  SDL_Texture* tex = texture ? Bind(*texture) : nullptr;
  if (texture && !tex) return;
  SDL_Color col{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
  // An opaque picture at full alpha covers what is below it: blending would only cost time.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  if (texture) {
    if (texture->gpu()->opaque && col.a == 255) blend = SDL_BLENDMODE_NONE;
    if (OneToOne(*texture, c, uv)) scale = SDL_ScaleModeNearest;
  }
  // An opaque unrotated picture first over the whole target hides whatever the clear would
  // have left there.
  if (pendingClear_ && vertices_.empty() && blend == SDL_BLENDMODE_NONE && clipWhole_ && Axial(c) &&
      std::min(c[0].x, c[1].x) <= 0 && std::max(c[0].x, c[1].x) >= float(targetWidth_) &&
      std::min(c[0].y, c[3].y) <= 0 && std::max(c[0].y, c[3].y) >= float(targetHeight_)) {
    pendingClear_.reset();
    // One texel a pixel, it can be drawn in whole-pixel pieces with the same pixels.
    auto whole = [](Vec2 p) { return p.x == std::round(p.x) && p.y == std::round(p.y); };
    if (cutsHoles_ && scale == SDL_ScaleModeNearest && whole(c[0]) && whole(c[2])) {
      holding_ = true;
      heldTarget_ = clearTarget_;
      heldTexture_ = tex;
      heldGpu_ = texture->gpu();
      std::copy(c, c + 4, heldCorners_);
      heldUv_ = uv;
      heldColor_ = col;
      holes_.clear();
      ++quads_;
      return;
    }
  }
  if (holding_ && texture && col.a == 255) NoteHole(*texture->gpu(), *texture, c, uv);
  if (tex != batchTexture_ || blend != batchBlend_ || scale != batchScale_ ||
      vertices_.size() > 4000)
    EndBatch();
  batchTexture_ = tex;
  batchGpu_ = texture ? texture->gpu() : nullptr;
  batchBlend_ = blend;
  batchScale_ = scale;
  if (texture && OutlinedQuad(*texture, *texture->gpu(), c, uv, col)) {
    ++quads_;
    return;
  }
  const GpuTexture* g = texture ? texture->gpu() : nullptr;
  const float v0 = StoredV(g, uv.y), v1 = StoredV(g, uv.y + uv.h);
  const SDL_FPoint tc[4] = {{uv.x, v0}, {uv.x + uv.w, v0}, {uv.x + uv.w, v1}, {uv.x, v1}};
  int base = int(vertices_.size());
  float h = float(targetHeight_);
  for (int i = 0; i < 4; ++i) vertices_.push_back({{c[i].x, h - c[i].y}, col, tc[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  ++quads_;
}

bool Backend::OutlinedQuad(const Texture& texture, GpuTexture& g, const Vec2 c[4], const Rect& uv,
                           SDL_Color col) {
  if (g.outlineVersion != texture.uploadVersion()) {
    g.outline = FindOutline(texture);
    g.outlineVersion = texture.uploadVersion();
  }
  if (g.outline.count == 0 || uv.w <= 0 || uv.h <= 0) return false;
  Vec2 du = c[1] - c[0], dv = c[3] - c[0];
  // Small quads gain less than their extra corners cost.
  if (std::abs(Cross(du, dv)) < 48.0f * 48.0f) return false;
  // The outline maps onto the quad through the quad's own affine map, so it needs a
  // parallelogram, as every quad the painter makes is.
  Vec2 skew = c[0] + c[2] - c[1] - c[3];
  if (std::abs(skew.x) + std::abs(skew.y) > 0.01f) return false;
  std::vector<Vec2> poly(g.outline.uv, g.outline.uv + g.outline.count);
  if (uv != Rect::Unit()) {
    ClipPolygon(poly, -1, 0, -uv.x);
    ClipPolygon(poly, 1, 0, uv.x + uv.w);
    ClipPolygon(poly, 0, -1, -uv.y);
    ClipPolygon(poly, 0, 1, uv.y + uv.h);
    if (poly.size() < 3) return false;
  }
  int base = int(vertices_.size());
  float h = float(targetHeight_);
  for (Vec2 t : poly) {
    Vec2 p = c[0] + du * ((t.x - uv.x) / uv.w) + dv * ((t.y - uv.y) / uv.h);
    vertices_.push_back({{p.x, h - p.y}, col, {t.x, StoredV(&g, t.y)}});
  }
  for (int i = 1; i + 1 < int(poly.size()); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
  return true;
}

void Backend::PushQuad(SDL_Texture* tex, GpuTexture* gpu, SDL_BlendMode blend, const Vec2 c[4],
                       const Rect& uv, SDL_Color col, bool flipV) {
  if (tex != batchTexture_ || batchBlend_ != blend || batchScale_ != SDL_ScaleModeLinear ||
      vertices_.size() > 4000)
    EndBatch();
  batchTexture_ = tex;
  batchGpu_ = gpu;
  batchBlend_ = blend;
  batchScale_ = SDL_ScaleModeLinear;
  float v0 = uv.y, v1 = uv.y + uv.h;
  if (flipV) v0 = 1 - v0, v1 = 1 - v1;
  const SDL_FPoint tc[4] = {{uv.x, v0}, {uv.x + uv.w, v0}, {uv.x + uv.w, v1}, {uv.x, v1}};
  int base = int(vertices_.size());
  float h = float(targetHeight_);
  for (int i = 0; i < 4; ++i) vertices_.push_back({{c[i].x, h - c[i].y}, col, tc[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

bool Backend::MaskedQuad(Texture& image, Texture& mask, RenderTarget& composed, bool recompose,
                         bool onlyMaskChanged, const Vec2 c[4], const Rect& uv, Color tint) {
  if (!maskBlendSupported_) return false;
  if (holding_) Flush();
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
    const int previousHeight = targetHeight_;
    SDL_SetRenderTarget(renderer_, dst);
    SDL_RenderSetClipRect(renderer_, &part);
    targetHeight_ = composed.height();
    const float w = float(composed.width()), h = float(composed.height());
    const Vec2 whole[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const SDL_Color white{255, 255, 255, 255};
    PushQuad(img, image.gpu(), SDL_BLENDMODE_NONE, whole, Rect::Unit(), white,
             image.gpu()->topFirst);
    Flush();
    PushQuad(msk, mask.gpu(), multiplyAlpha, whole, Rect::Unit(), white, mask.gpu()->topFirst);
    Flush();
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    targetHeight_ = previousHeight;
    if (GpuTarget* g = composed.gpu()) g->drawn = true;
    ++composes_;
  }
  SDL_SetTextureBlendMode(dst, SDL_BLENDMODE_BLEND);
  // A target's first row is its top, so v turns over.
  PushQuad(dst, nullptr, SDL_BLENDMODE_BLEND, c, uv,
           {ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)}, true);
  ++quads_;
  return true;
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

void Backend::Flush() {
  EndBatch();
  if (holding_) ReleaseHeld();
}

void Backend::EndBatch() {
  ClearNow();
  if (vertices_.empty()) return;
  if (holding_) {
    if (heldCount_ == held_.size()) held_.emplace_back();
    HeldBatch& b = held_[heldCount_++];
    b.texture = batchTexture_;
    b.gpu = batchGpu_;
    b.blend = batchBlend_;
    b.scale = batchScale_;
    b.vertices.assign(vertices_.begin(), vertices_.end());
    b.indices.assign(indices_.begin(), indices_.end());
  } else {
    Submit(batchTexture_, batchGpu_, batchBlend_, batchScale_, vertices_, indices_);
  }
  vertices_.clear();
  indices_.clear();
}

void Backend::Submit(SDL_Texture* tex, GpuTexture* gpu, SDL_BlendMode blend, SDL_ScaleMode scale,
                     const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (gpu) {
    // SDL takes a texture's blend mode when a draw is queued, but its scale mode only when
    // the queue runs: draws queued under the old one run first.
    if (gpu->blend != blend) {
      SDL_SetTextureBlendMode(tex, blend);
      gpu->blend = blend;
    }
    if (gpu->scale != scale) {
      SDL_RenderFlush(renderer_);
      SDL_SetTextureScaleMode(tex, scale);
      gpu->scale = scale;
    }
  }
  // Opaque, one texel a pixel, into the window: copied rows instead of shaded pixels.
  if (gpu && gpu->topFirst && copy_.ok() && blend == SDL_BLENDMODE_NONE &&
      scale == SDL_ScaleModeNearest && !SDL_GetRenderTarget(renderer_) &&
      AsCopyRects(vertices, indices)) {
    SDL_RenderFlush(renderer_);
    if (copy_.Draw(tex, copyRects_)) {
      copiesDrawn_ += int(copyRects_.size());
      return;
    }
  }
  SDL_RenderGeometry(renderer_, tex, vertices.data(), int(vertices.size()), indices.data(),
                     int(indices.size()));
}

bool Backend::AsCopyRects(const std::vector<SDL_Vertex>& vertices,
                          const std::vector<int>& indices) {
  copyRects_.clear();
  if (vertices.empty() || vertices.size() % 4 || indices.size() != vertices.size() / 4 * 6)
    return false;
  auto whole = [](float v) { return v == std::floor(v); };
  for (size_t q = 0; q < vertices.size() / 4; ++q) {
    const int base = int(q * 4);
    const int pattern[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
      if (indices[q * 6 + i] != base + pattern[i]) return false;
    const SDL_Vertex* v = &vertices[q * 4];
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 0; i < 4; ++i) {
      const SDL_Color& c = v[i].color;
      if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
      x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
      y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1) || x1 <= x0 || y1 <= y0) return false;
    // Each corner where a rectangle has one, texture coordinates changing along its sides only.
    CopyRect r{x0, y0, x1, y1, 0, 0, 0, 0};
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
      const bool left = v[i].position.x == x0, top = v[i].position.y == y0;
      if ((!left && v[i].position.x != x1) || (!top && v[i].position.y != y1)) return false;
      seen |= 1 << (int(left) * 2 + int(top));
      (left ? r.u0 : r.u1) = v[i].tex_coord.x;
      (top ? r.v0 : r.v1) = v[i].tex_coord.y;
    }
    if (seen != 15) return false;
    for (int i = 0; i < 4; ++i) {
      const bool left = v[i].position.x == x0, top = v[i].position.y == y0;
      if (v[i].tex_coord.x != (left ? r.u0 : r.u1) || v[i].tex_coord.y != (top ? r.v0 : r.v1))
        return false;
    }
    copyRects_.push_back(r);
  }
  return true;
}

void Backend::NoteHole(const GpuTexture& g, const Texture& t, const Vec2 c[4], const Rect& uv) {
  if (holes_.size() >= 8 || g.solid[2] == 0 || uv.w == 0 || uv.h == 0 || !Axial(c)) return;
  const float tw = float(t.width()), th = float(t.height());
  // The solid texels within the part shown, less half a texel each side, as far as smooth
  // samples reach.
  const float u0 = std::max(float(g.solid[0]), std::min(uv.x, uv.x + uv.w) * tw) + 0.5f;
  const float u1 =
      std::min(float(g.solid[0] + g.solid[2]), std::max(uv.x, uv.x + uv.w) * tw) - 0.5f;
  const float v0 = std::max(float(g.solid[1]), std::min(uv.y, uv.y + uv.h) * th) + 0.5f;
  const float v1 =
      std::min(float(g.solid[1] + g.solid[3]), std::max(uv.y, uv.y + uv.h) * th) - 0.5f;
  if (u1 <= u0 || v1 <= v0) return;
  auto px = [&](float u) { return c[0].x + (u / tw - uv.x) / uv.w * (c[1].x - c[0].x); };
  auto py = [&](float v) { return c[0].y + (v / th - uv.y) / uv.h * (c[3].y - c[0].y); };
  // A pixel more off each side, for the rasterizer's edge rules and rounding; whole pixels in.
  const float xa = px(u0), xb = px(u1), ya = py(v0), yb = py(v1);
  const float w = float(targetWidth_), h = float(targetHeight_);
  const int x0 = int(std::clamp(std::ceil(std::min(xa, xb) + 1), 0.0f, w));
  const int x1 = int(std::clamp(std::floor(std::max(xa, xb) - 1), 0.0f, w));
  const int y0 = int(std::clamp(std::ceil(std::min(ya, yb) + 1), 0.0f, h));
  const int y1 = int(std::clamp(std::floor(std::max(ya, yb) - 1), 0.0f, h));
  // Small holes save less than the background's extra pieces cost.
  if (x1 - x0 < 32 || y1 - y0 < 32) return;
  holes_.push_back({x0, y0, x1 - x0, y1 - y0});
}

void Backend::ReleaseHeld() {
  holding_ = false;
  holesCut_ = int(holes_.size());
  const Vec2* c = heldCorners_;
  const float h = float(targetHeight_);
  if (holes_.empty()) {
    const float v0 = StoredV(heldGpu_, heldUv_.y), v1 = StoredV(heldGpu_, heldUv_.y + heldUv_.h);
    const SDL_FPoint tc[4] = {
        {heldUv_.x, v0}, {heldUv_.x + heldUv_.w, v0}, {heldUv_.x + heldUv_.w, v1}, {heldUv_.x, v1}};
    for (int i = 0; i < 4; ++i) vertices_.push_back({{c[i].x, h - c[i].y}, heldColor_, tc[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(i);
  } else {
    // The background's pixels in pieces around the holes (pixels, y up, within the target).
    pieces_.clear();
    const int bx0 = std::max(0, int(c[0].x)), bx1 = std::min(targetWidth_, int(c[1].x));
    const int by0 = std::max(0, int(c[0].y)), by1 = std::min(targetHeight_, int(c[3].y));
    pieces_.push_back({bx0, by0, bx1 - bx0, by1 - by0});
    for (const SDL_Rect& hole : holes_) {
      cut_.clear();
      for (const SDL_Rect& r : pieces_) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&r, &hole, &in)) {
          cut_.push_back(r);
          continue;
        }
        if (in.y > r.y) cut_.push_back({r.x, r.y, r.w, in.y - r.y});
        if (in.y + in.h < r.y + r.h)
          cut_.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
        if (in.x > r.x) cut_.push_back({r.x, in.y, in.x - r.x, in.h});
        if (in.x + in.w < r.x + r.w)
          cut_.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
      }
      pieces_.swap(cut_);
    }
    // One texel a pixel: pixel x shows texel u0 + (x - c[0].x), exactly.
    const float tw = std::round((c[1].x - c[0].x) / heldUv_.w);
    const float th = std::round((c[3].y - c[0].y) / heldUv_.h);
    const float tu = std::round(heldUv_.x * tw) - c[0].x, tv = std::round(heldUv_.y * th) - c[0].y;
    for (const SDL_Rect& r : pieces_) {
      const float x0 = float(r.x), x1 = float(r.x + r.w), y0 = float(r.y), y1 = float(r.y + r.h);
      const float u0 = (x0 + tu) / tw, u1 = (x1 + tu) / tw, v0 = StoredV(heldGpu_, (y0 + tv) / th),
                  v1 = StoredV(heldGpu_, (y1 + tv) / th);
      const int base = int(vertices_.size());
      vertices_.push_back({{x0, h - y0}, heldColor_, {u0, v0}});
      vertices_.push_back({{x1, h - y0}, heldColor_, {u1, v0}});
      vertices_.push_back({{x1, h - y1}, heldColor_, {u1, v1}});
      vertices_.push_back({{x0, h - y1}, heldColor_, {u0, v1}});
      for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
  }
  if (!vertices_.empty())
    Submit(heldTexture_, heldGpu_, SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, vertices_, indices_);
  vertices_.clear();
  indices_.clear();
  for (size_t i = 0; i < heldCount_; ++i) {
    const HeldBatch& b = held_[i];
    Submit(b.texture, b.gpu, b.blend, b.scale, b.vertices, b.indices);
  }
  heldCount_ = 0;
  holes_.clear();
}

void Backend::Drain() {
  Flush();
  SDL_RenderFlush(renderer_);
  // SDL hands its commands to OpenGL, where they would wait for a swap that never comes.
  if (glFlush_) glFlush_();
}

void Backend::LetGoOfDestroyed() {
  if (holding_) Flush();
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
  Flush();
  SDL_Texture* tex = Bind(screen);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, tex, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Backend::PresentWindow() {
  Flush();
  SDL_RenderPresent(renderer_);
}

TextureRef TextureFromSurface(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  auto tex = MakeTexture(rgba->w, rgba->h);
  auto raw = tex->raw();
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&raw[size_t(rgba->h - 1 - row) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return tex;
}

void Release(Texture& t) {
  if (GpuTexture* g = t.gpu()) {
    if (g->owner) {
      g->owner->Forget(t);
    } else {
      delete g;
      t.SetGpu(nullptr);
    }
  }
}

void Release(RenderTarget& t) {
  if (GpuTarget* g = t.gpu()) {
    if (g->owner) {
      g->owner->Forget(t);
    } else {
      delete g;
      t.SetGpu(nullptr);
    }
  }
}

}  // namespace engine::render_detail
