#include "engine/render/overdraw.h"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

bool OutlinePart(const Texture& texture, GpuTexture& g, const Vec2 c[4], const Rect& uv,
                 std::vector<Vec2>& part) {
  if (g.outlineVersion != texture.uploadVersion()) {
    g.outline = FindOutline(texture);
    g.outlineVersion = texture.uploadVersion();
  }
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

}  // namespace engine::render_detail
