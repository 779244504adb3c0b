#include "engine/render/overdraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace engine::render_detail {

void RescanForDraws(const Texture& texture, GpuTexture& g) {
  if (g.outlineVersion == texture.uploadVersion()) return;
  g.outline = FindOutline(texture);
  g.tiles = FindTiles(texture, g.opaque);
  g.outlineVersion = texture.uploadVersion();
}

bool OutlinePart(const Texture& texture, GpuTexture& g, const Vec2 c[4], const Rect& uv,
                 std::vector<Vec2>& part) {
  RescanForDraws(texture, g);
  if (g.outline.count == 0 || uv.w <= 0 || uv.h <= 0) return false;
  const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
  // Small quads gain less than their extra corners cost.
  if (std::abs(du.x * dv.y - du.y * dv.x) < 48.0f * 48.0f) return false;
  // The outline maps onto the quad through the quad's own affine map, so it needs a
  // parallelogram, as every quad the painter makes is.
  const Vec2 skew = c[0] + c[2] - c[1] - c[3];
  if (std::abs(skew.x) + std::abs(skew.y) > 0.01f) return false;
  OutlineWithin(g.outline, uv, part);
  return part.size() >= 3;
}

namespace {
// The first pixel (of those whose centres lie at p + 0.5) at or past the edge `at`.
int FirstPixelFrom(float at) {
  return int(std::ceil(at - 0.5f));
}

// Where tile boundaries fall along one axis of a quad: tile i of [first, last) covers pixels
// [lo(i), hi(i)). A pixel goes to the tile its centre falls in, so a pixel of a dead tile
// samples within it, up to rounding far below the half texel the tiles' reach leaves spare.
// The outer tiles reach a pixel past the quad's edges, which the triangles keep.
struct Bounds {
  int first = 0, last = 0;
  std::vector<int> at;  // at[i - first]: the pixel boundary at tile edge i
  bool rising = true;
  void Find(float p0, float p1, float uv0, float uvw, int texels, int side, int outer0,
            int outer1) {
    const float a = std::min(uv0, uv0 + uvw) * float(texels);
    const float b = std::max(uv0, uv0 + uvw) * float(texels);
    first = std::clamp(int(std::floor(a / float(side))), 0, (texels - 1) / side);
    last = std::clamp(int(std::ceil(b / float(side))), first + 1, (texels + side - 1) / side);
    rising = (p1 - p0) * uvw > 0;
    at.resize(size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
      const float t = (float(i * side) / float(texels) - uv0) / uvw;
      at[size_t(i - first)] = FirstPixelFrom(p0 + (p1 - p0) * t);
    }
    at.front() = rising ? outer0 : outer1;
    at.back() = rising ? outer1 : outer0;
  }
  int lo(int i) const { return std::min(at[size_t(i - first)], at[size_t(i - first + 1)]); }
  int hi(int i) const { return std::max(at[size_t(i - first)], at[size_t(i - first + 1)]); }
  // Pixels of the whole quad within [from, to).
  int Span(int from, int to) const {
    const int a = std::max(from, std::min(at.front(), at.back()));
    const int b = std::min(to, std::max(at.front(), at.back()));
    return std::max(0, b - a);
  }
};
}  // namespace

bool LiveBlocks(const GpuTexture& g, const Texture& t, const Vec2 c[4], const Rect& uv, int height,
                const SDL_Rect& clip, std::vector<SDL_Rect>& blocks) {
  const TileMap& m = g.tiles;
  blocks.clear();
  // Nearly unrotated is enough: a pixel may then stray a hundredth of a pixel into the tile
  // beside its own, well within the half texel the tiles' reach leaves spare.
  auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
  if (m.size == 0 || uv.w == 0 || uv.h == 0 || !near(c[0].y, c[1].y) || !near(c[1].x, c[2].x) ||
      !near(c[2].y, c[3].y) || !near(c[3].x, c[0].x))
    return false;
  const float qw = std::abs(c[1].x - c[0].x), qh = std::abs(c[3].y - c[0].y);
  // Each block draws the quad's triangles again: only large pictures gain.
  if (qw * qh < 192.0f * 192.0f) return false;
  // Columns in pixels; rows in pixels from the bottom (y up), as the quad's corners are.
  static thread_local Bounds xs, ys;
  const int clipUp0 = height - (clip.y + clip.h), clipUp1 = height - clip.y;
  auto outer0 = [](float a, float b) { return int(std::floor(std::min(a, b))) - 1; };
  auto outer1 = [](float a, float b) { return int(std::ceil(std::max(a, b))) + 1; };
  xs.Find(c[0].x, c[1].x, uv.x, uv.w, t.width(), m.size, outer0(c[0].x, c[1].x),
          outer1(c[0].x, c[1].x));
  ys.Find(c[0].y, c[3].y, uv.y, uv.h, t.height(), m.size, outer0(c[0].y, c[3].y),
          outer1(c[0].y, c[3].y));
  // Runs of live tiles along each tile row; a run like the one below it grows that block.
  int64_t filled = 0;
  for (int ty = ys.first; ty < ys.last; ++ty) {
    const int r0 = std::max(ys.lo(ty), clipUp0), r1 = std::min(ys.hi(ty), clipUp1);
    if (r1 <= r0) continue;
    const size_t earlier = blocks.size();
    for (int tx = xs.first; tx < xs.last;) {
      if (!m.Live(tx, ty)) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end < xs.last && m.Live(end, ty)) ++end;
      int x0 = xs.rising ? xs.lo(tx) : xs.lo(end - 1), x1 = xs.rising ? xs.hi(end - 1) : xs.hi(tx);
      x0 = std::max(x0, clip.x), x1 = std::min(x1, clip.x + clip.w);
      tx = end;
      if (x1 <= x0) continue;
      filled += int64_t(x1 - x0) * (r1 - r0);
      // SDL's rows count from the top: this block lies at [height - r1, height - r0).
      const SDL_Rect r{x0, height - r1, x1 - x0, r1 - r0};
      bool grown = false;
      for (size_t i = 0; i < earlier && !grown; ++i) {
        SDL_Rect& b = blocks[i];
        if (b.x != r.x || b.w != r.w) continue;
        if (b.y == r.y + r.h) {  // the row below in the picture lies under it on the screen
          b.y = r.y, b.h += r.h, grown = true;
        } else if (r.y == b.y + b.h) {
          b.h += r.h, grown = true;
        }
      }
      if (!grown) blocks.push_back(r);
    }
  }
  // Past a few dozen draws, or saving little, the quad goes whole (as it does off the clip).
  const int64_t whole = int64_t(xs.Span(clip.x, clip.x + clip.w)) * ys.Span(clipUp0, clipUp1);
  return blocks.size() <= 48 && filled * 4 <= whole * 3;
}

void DeferredClear::Run(SDL_Renderer* renderer, int width, int height, const SDL_Rect& clip) {
  if (!color_) return;
  const SDL_Color c = *color_;
  color_.reset();
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  // A clear of the whole target costs the GPU (or llvmpipe) far less than a filled rect;
  // SDL_RenderClear ignores the clip, so it serves only when the clear is for the whole target.
  if (rect_.x <= 0 && rect_.y <= 0 && rect_.x + rect_.w >= width && rect_.y + rect_.h >= height) {
    SDL_RenderClear(renderer);
  } else {
    SDL_RenderSetClipRect(renderer, &rect_);
    SDL_RenderFillRect(renderer, &rect_);
    SDL_RenderSetClipRect(renderer, &clip);
  }
  // Plain quads (no texture) draw in the renderer's own blend mode: blend them again.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void HeldBackground::Hold(SDL_Texture* target, SDL_Texture* texture, GpuTexture* gpu,
                          const Vec2 c[4], const Rect& uv, SDL_Color color) {
  holding_ = true;
  target_ = target;
  texture_ = texture;
  gpu_ = gpu;
  std::copy(c, c + 4, corners_);
  uv_ = uv;
  color_ = color;
  holes_.clear();
}

void HeldBackground::NoteHole(const GpuTexture& g, const Texture& t, const Vec2 c[4],
                              const Rect& uv, int width, int height) {
  const TexelBlock& s = g.solid;
  if (holes_.size() >= 8 || s.w == 0 || uv.w == 0 || uv.h == 0 || !Axial(c)) return;
  const float tw = float(t.width()), th = float(t.height());
  // The solid texels within the part shown, less half a texel each side, as far as smooth
  // samples reach.
  const float u0 = std::max(float(s.x), std::min(uv.x, uv.x + uv.w) * tw) + 0.5f;
  const float u1 = std::min(float(s.x + s.w), std::max(uv.x, uv.x + uv.w) * tw) - 0.5f;
  const float v0 = std::max(float(s.y), std::min(uv.y, uv.y + uv.h) * th) + 0.5f;
  const float v1 = std::min(float(s.y + s.h), std::max(uv.y, uv.y + uv.h) * th) - 0.5f;
  if (u1 <= u0 || v1 <= v0) return;
  auto px = [&](float u) { return c[0].x + (u / tw - uv.x) / uv.w * (c[1].x - c[0].x); };
  auto py = [&](float v) { return c[0].y + (v / th - uv.y) / uv.h * (c[3].y - c[0].y); };
  // A pixel more off each side, for the rasterizer's edge rules and rounding; whole pixels in.
  const float xa = px(u0), xb = px(u1), ya = py(v0), yb = py(v1);
  const float w = float(width), h = float(height);
  const int x0 = int(std::clamp(std::ceil(std::min(xa, xb) + 1), 0.0f, w));
  const int x1 = int(std::clamp(std::floor(std::max(xa, xb) - 1), 0.0f, w));
  const int y0 = int(std::clamp(std::ceil(std::min(ya, yb) + 1), 0.0f, h));
  const int y1 = int(std::clamp(std::floor(std::max(ya, yb) - 1), 0.0f, h));
  // Small holes save less than the background's extra pieces cost.
  if (x1 - x0 < 32 || y1 - y0 < 32) return;
  holes_.push_back({x0, y0, x1 - x0, y1 - y0});
}

void HeldBackground::Keep(const Batch& batch) {
  if (keptCount_ == kept_.size()) kept_.emplace_back();
  kept_[keptCount_++] = batch;
}

void HeldBackground::Release(Submitter& submitter, int width, int height) {
  holding_ = false;
  holesCut_ = int(holes_.size());
  background_.texture = texture_;
  background_.gpu = gpu_;
  background_.blend = SDL_BLENDMODE_NONE;
  background_.scale = SDL_ScaleModeNearest;
  const Vec2* c = corners_;
  const float h = float(height);
  if (holes_.empty()) {
    background_.EmitQuad(c, h, color_, StoredUv(uv_, gpu_->topFirst));
  } else {
    // The background's pixels in pieces around the holes (pixels, y up, within the target).
    pieces_.clear();
    const int bx0 = std::max(0, int(c[0].x)), bx1 = std::min(width, int(c[1].x));
    const int by0 = std::max(0, int(c[0].y)), by1 = std::min(height, int(c[3].y));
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
    const float tw = std::round((c[1].x - c[0].x) / uv_.w);
    const float th = std::round((c[3].y - c[0].y) / uv_.h);
    const float tu = std::round(uv_.x * tw) - c[0].x, tv = std::round(uv_.y * th) - c[0].y;
    const bool flip = gpu_->topFirst;
    for (const SDL_Rect& r : pieces_) {
      const float x0 = float(r.x), x1 = float(r.x + r.w), y0 = float(r.y), y1 = float(r.y + r.h);
      const Vec2 piece[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      background_.EmitQuad(piece, h, color_,
                           {(x0 + tu) / tw, StoredV((y0 + tv) / th, flip), (x1 + tu) / tw,
                            StoredV((y1 + tv) / th, flip)});
    }
  }
  if (!background_.empty()) submitter.Submit(background_);
  background_.Clear();
  for (size_t i = 0; i < keptCount_; ++i) submitter.Submit(kept_[i]);
  keptCount_ = 0;
  holes_.clear();
}

bool QuadCall::operator==(const QuadCall& o) const {
  auto same = [](const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  for (int i = 0; i < 4; ++i)
    if (corners[i].x != o.corners[i].x || corners[i].y != o.corners[i].y) return false;
  return texture == o.texture && serial == o.serial && version == o.version &&
         composed == o.composed && composedVersion == o.composedVersion && uv.x == o.uv.x &&
         uv.y == o.uv.y && uv.w == o.uv.w && uv.h == o.uv.h && same(tint, o.tint) &&
         SDL_RectEquals(&clip, &o.clip);
}

bool FrameDamage::StartFrame(SDL_Texture* target, int width, int height, SDL_Color clear) {
  const bool same = target == target_ && width == width_ && height == height_ &&
                    clear.r == clear_.r && clear.g == clear_.g && clear.b == clear_.b &&
                    clear.a == clear_.a;
  if (!same) havePrevious_ = false;
  target_ = target;
  width_ = width;
  height_ = height;
  clear_ = clear;
  current_.clear();
  return havePrevious_;
}

bool FrameDamage::Add(const QuadCall& call) {
  // A frame of thousands of quads is no calm frame worth pairing with the last.
  if (current_.size() >= 1024) return false;
  current_.push_back(call);
  return true;
}

bool Reach(const QuadCall& q, int height, SDL_Rect& out) {
  float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, q.corners[i].x), x1 = std::max(x1, q.corners[i].x);
    y0 = std::min(y0, q.corners[i].y), y1 = std::max(y1, q.corners[i].y);
  }
  const int left = int(std::floor(x0)) - 1, right = int(std::ceil(x1)) + 1;
  const int top = height - int(std::ceil(y1)) - 1, bottom = height - int(std::floor(y0)) + 1;
  const SDL_Rect box{left, top, right - left, bottom - top};
  return SDL_IntersectRect(&box, &q.clip, &out) == SDL_TRUE;
}

namespace {
int64_t Area(const SDL_Rect& r) {
  return int64_t(r.w) * r.h;
}
}  // namespace

bool FrameDamage::Damage(std::vector<SDL_Rect>& blocks) {
  blocks.clear();
  if (!havePrevious_) return false;
  // The longest run of quads both frames drew in the same order (their common subsequence):
  // a pixel that none of the others reaches has the same quads over it in both.
  const size_t n = previous_.size(), m = current_.size();
  if ((n + 1) * (m + 1) > 400000) {
    blocks.push_back({0, 0, width_, height_});
    return true;
  }
  lcs_.assign((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> uint16_t& { return lcs_[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) = previous_[i] == current_[j] ? uint16_t(at(i + 1, j + 1) + 1)
                                             : std::max(at(i + 1, j), at(i, j + 1));
  std::vector<SDL_Rect> boxes;
  auto add = [&](const QuadCall& q) {
    SDL_Rect r;
    if (Reach(q, height_, r)) boxes.push_back(r);
  };
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && previous_[i] == current_[j]) {
      ++i, ++j;
    } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
      add(previous_[i++]);
    } else {
      add(current_[j++]);
    }
  }
  // Blocks that meet become one; past a dozen, or while two would grow by less than a block
  // costs to draw apart, the two that grow least together do. Many small ones (sparks all
  // over, twinkles on every jar of a shelf) first become one a cell of a grid: fine enough that
  // sparks on things apart stay apart, as one block over both redraws all between.
  const SDL_Rect whole{0, 0, width_, height_};
  for (SDL_Rect& b : boxes) SDL_IntersectRect(&b, &whole, &b);
  if (boxes.size() > 24) {
    constexpr int kCells = 8;
    SDL_Rect cells[kCells * kCells];
    bool used[kCells * kCells] = {};
    for (const SDL_Rect& b : boxes) {
      const int cx = std::clamp((b.x + b.w / 2) * kCells / std::max(1, width_), 0, kCells - 1);
      const int cy = std::clamp((b.y + b.h / 2) * kCells / std::max(1, height_), 0, kCells - 1);
      SDL_Rect& c = cells[cy * kCells + cx];
      if (used[cy * kCells + cx])
        SDL_UnionRect(&c, &b, &c);
      else
        c = b, used[cy * kCells + cx] = true;
    }
    boxes.clear();
    for (int i = 0; i < kCells * kCells; ++i)
      if (used[i]) boxes.push_back(cells[i]);
  }
  // Each block drawn apart costs its own pass over the quads that reach it: about this many
  // pixels' worth.
  constexpr int64_t kBlockCost = 64 * 64;
  constexpr size_t kMostBlocks = 12;
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < boxes.size() && !merged; ++a)
      for (size_t b = a + 1; b < boxes.size() && !merged; ++b)
        if (SDL_HasIntersection(&boxes[a], &boxes[b])) {
          SDL_UnionRect(&boxes[a], &boxes[b], &boxes[a]);
          boxes.erase(boxes.begin() + std::ptrdiff_t(b));
          merged = true;
        }
    if (!merged && boxes.size() > 1) {
      size_t bestA = 0, bestB = 1;
      int64_t best = INT64_MAX;
      for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
          SDL_Rect u;
          SDL_UnionRect(&boxes[a], &boxes[b], &u);
          const int64_t grow = Area(u) - Area(boxes[a]) - Area(boxes[b]);
          if (grow < best) best = grow, bestA = a, bestB = b;
        }
      if (boxes.size() > kMostBlocks || best < kBlockCost) {
        SDL_UnionRect(&boxes[bestA], &boxes[bestB], &boxes[bestA]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bestB));
        merged = true;
      }
    }
  }
  for (const SDL_Rect& b : boxes)
    if (b.w > 0 && b.h > 0) blocks.push_back(b);
  return true;
}

double FrameDamage::Cost(const std::vector<SDL_Rect>* blocks) const {
  // An opaque pixel is written without reading what lies below: about half a blended one.
  double cost = 0;
  for (const QuadCall& q : current_) {
    SDL_Rect r;
    if (!Reach(q, height_, r)) continue;
    const double weight = q.opaque ? 0.5 : 1.0;
    if (!blocks) {
      cost += weight * double(Area(r));
      continue;
    }
    for (const SDL_Rect& b : *blocks) {
      SDL_Rect in;
      if (SDL_IntersectRect(&r, &b, &in)) cost += weight * double(Area(in));
    }
  }
  return cost;
}

void FrameDamage::EndFrame(bool kept) {
  havePrevious_ = kept;
  if (kept) previous_.swap(current_);
  current_.clear();
}

}  // namespace engine::render_detail
