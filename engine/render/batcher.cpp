/*
 * Turns quads into vertices and indices and hands finished batches to SDL. EmitQuad and EmitPart
 * append geometry to a batch, turning y-up target positions into SDL's y-down ones. Submit first
 * sets the texture's modes to the batch's, then draws it once per clip block, as window copies, or
 * as ordinary geometry. The copy way depends on AsCopyRects reading the vertices back as
 * rectangles, so the index order EmitQuad writes must stay the one it checks.
 */
#include "engine/render/batcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gpu_storage.h"

namespace engine::render_detail {
namespace {
// The two triangles of a quad, from its first corner: what AsCopyRects reads back.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
}  // namespace

void Batch::EmitQuad(const Vec2 c[4], float h, SDL_Color color, const QuadUv& uv) {
  const SDL_FPoint tc[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
  // Taken before the corners are added, so the indices point at this quad: as the second quad of a
  // batch it has base 4 and indices 4, 5, 6, 4, 6, 7.
  const int base = int(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({{c[i].x, h - c[i].y}, color, tc[i]});
  for (int i : kQuadIndices) indices.push_back(base + i);
}

void Batch::EmitPart(const Vec2 c[4], const Rect& uv, const std::vector<Vec2>& part, bool topFirst,
                     float h, SDL_Color color) {
  const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
  const int base = int(vertices.size());
  for (Vec2 t : part) {
    // The corner's share of uv, applied to the sides from c[0]: with uv.x 0.5, uv.w 0.25 and t.x
    // 0.625 it lies halfway along du. uv.w and uv.h must not be zero.
    Vec2 p = c[0] + du * ((t.x - uv.x) / uv.w) + dv * ((t.y - uv.y) / uv.h);
    vertices.push_back({{p.x, h - p.y}, color, {t.x, StoredV(t.y, topFirst)}});
  }
  // A fan from the first corner: the part is convex.
  for (int i = 1; i + 1 < int(part.size()); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
}

void Submitter::Submit(const Batch& b) {
  if (GpuTexture* gpu = b.gpu) {
    // SDL takes a texture's blend mode when a draw is queued, but its scale mode only when
    // the queue runs: draws queued under the old one run first.
    if (gpu->blend != b.blend) {
      SDL_SetTextureBlendMode(b.texture, b.blend);
      gpu->blend = b.blend;
    }
    if (gpu->scale != b.scale) {
      SDL_RenderFlush(renderer_);
      SDL_SetTextureScaleMode(b.texture, b.scale);
      gpu->scale = b.scale;
    }
  }
  // Opaque, one texel a pixel, into the window: copied rows instead of shaded pixels.
  if (!b.blocks.empty()) {
    SDL_Rect clip{};
    // Kept apart from the rectangle, since a null rectangle is what turns clipping off again at
    // the end.
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip);
    for (const SDL_Rect& r : b.blocks) {
      SDL_RenderSetClipRect(renderer_, &r);
      SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), int(b.vertices.size()),
                         b.indices.data(), int(b.indices.size()));
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    return;
  }
  if (b.gpu && b.gpu->topFirst && copy_->ok() && b.blend == SDL_BLENDMODE_NONE &&
      b.scale == SDL_ScaleModeNearest && !SDL_GetRenderTarget(renderer_) && AsCopyRects(b)) {
    // Draws still queued in SDL run first, so the copies land on top of them; if Draw returns
    // false, the batch goes on as geometry.
    SDL_RenderFlush(renderer_);
    if (copy_->Draw(b.texture, copyRects_)) {
      copiesDrawn_ += int(copyRects_.size());
      return;
    }
  }
  SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), int(b.vertices.size()),
                     b.indices.data(), int(b.indices.size()));
}

bool Submitter::AsCopyRects(const Batch& b) {
  const std::vector<SDL_Vertex>& vertices = b.vertices;
  const std::vector<int>& indices = b.indices;
  copyRects_.clear();
  if (vertices.empty() || vertices.size() % 4 || indices.size() != vertices.size() / 4 * 6)
    return false;
  auto whole = [](float v) { return v == std::floor(v); };
  for (size_t q = 0; q < vertices.size() / 4; ++q) {
    const int base = int(q * 4);
    for (int i = 0; i < 6; ++i)
      if (indices[q * 6 + i] != base + kQuadIndices[i]) return false;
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
      // One bit a corner: right bottom 1, right top 2, left bottom 4, left top 8. Only four
      // different corners add up to 15, so a repeated one fails.
      seen |= 1 << (int(left) * 2 + int(top));
      (left ? r.u0 : r.u1) = v[i].tex_coord.x;
      (top ? r.v0 : r.v1) = v[i].tex_coord.y;
    }
    if (seen != 15) return false;
    // The first pass keeps the last coordinate seen on each side; this one checks that both
    // corners of a side agree, which a picture turned by a quarter fails.
    for (int i = 0; i < 4; ++i) {
      const bool left = v[i].position.x == x0, top = v[i].position.y == y0;
      if (v[i].tex_coord.x != (left ? r.u0 : r.u1) || v[i].tex_coord.y != (top ? r.v0 : r.v1))
        return false;
    }
    copyRects_.push_back(r);
  }
  return true;
}

}  // namespace engine::render_detail
