/*
 * Turns quads given in local units into four corners in target pixels and hands them to the
 * backend, with the groups' opacity folded into the tint. Corners go round from the local lower
 * left through lower right and upper right to upper left. DrawPicture and PreparePicture measure a
 * picture with the same PixelSize, so the raster prepared ahead matches the one drawn when the
 * matrices agree.
 */
#include "engine/render/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/backend.h"
#include "engine/render/camera.h"

namespace engine {

void DrawContext::DrawQuad(const TextureRef& texture, const Affine& worldMatrix, Vec2 size,
                           Color tint) {
  // Half the size on either side of the origin: {10, 4} becomes the rectangle {-5, -2, 10, 4}.
  DrawQuad(texture.get(), worldMatrix, Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, tint);
}

void DrawContext::DrawQuad(const Texture* texture, const Affine& worldMatrix, const Rect& local,
                           Color tint, const Rect& uv) {
  // The group opacity enters here, on a by-value copy, so callers inside this class pass the tint
  // without it or it would count twice.
  tint.a *= alpha_;
  if (tint.a <= 0.0f) return;  // nothing to see; a transparent blocker still takes hits
  // The world matrix applies first, then the view.
  Affine m = view_ * worldMatrix;
  Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
               m.Apply({local.x + local.w, local.y + local.h}),
               m.Apply({local.x, local.y + local.h})};
  backend_.Quad(const_cast<Texture*>(texture), c, uv, tint);
  ++quads_;
}

bool DrawContext::DrawMaskedQuad(const Texture& texture, const Texture& mask, MaskedDraw& cache,
                                 const Affine& worldMatrix, const Rect& local, Color tint,
                                 const Rect& uv) {
  tint.a *= alpha_;
  // True, because nothing is left to draw; false would send the caller to mask on the CPU.
  if (tint.a <= 0.0f) return true;
  if (!cache.composed || cache.composed->width() != texture.width() ||
      cache.composed->height() != texture.height()) {
    cache.composed = RenderTarget::Make(texture.width(), texture.height());
    // Makes `same` false below, and with it `stale` true, so a new target is composed before it is
    // shown.
    cache.from = nullptr;
  }
  // The mask's version is left out on purpose: if only the mask was uploaded again, say from
  // version 3 to 4, `same` stays true while `stale` becomes true.
  const bool same =
      cache.from == &texture && cache.with == &mask && cache.fromVersion == texture.uploadVersion();
  const bool stale = !same || cache.withVersion != mask.uploadVersion();
  Affine m = view_ * worldMatrix;
  Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
               m.Apply({local.x + local.w, local.y + local.h}),
               m.Apply({local.x, local.y + local.h})};
  // The cache is written only after success, so a refused composition is still stale at the next
  // call.
  if (!backend_.MaskedQuad(const_cast<Texture&>(texture), const_cast<Texture&>(mask),
                           *cache.composed, stale, same, c, uv, tint))
    return false;
  cache.from = &texture;
  cache.with = &mask;
  cache.fromVersion = texture.uploadVersion();
  cache.withVersion = mask.uploadVersion();
  ++quads_;
  return true;
}

void DrawContext::DrawPicture(const Picture& picture, const Affine& worldMatrix, const Rect& local,
                              Color tint) {
  if (!picture.ok() || !InView(worldMatrix, local)) return;
  // Only tests the product; DrawQuad does the multiplying.
  if (tint.a * alpha_ <= 0.0f) return;
  Texture* t = picture.TextureFor(PixelSize(worldMatrix, local.size()));
  if (t) DrawQuad(t, worldMatrix, local, tint);
}

void DrawContext::PreparePicture(const Picture& picture, const Affine& worldMatrix,
                                 const Rect& local) {
  if (!picture.ok() || !picture.isSvg()) return;
  Vec2 size = PixelSize(worldMatrix, local.size());
  // In view the raster is wanted now, at whatever size. Out of view it is put off, and one under a
  // pixel either way is not asked for.
  if (InView(worldMatrix, local))
    picture.Prepare(size);
  else if (size.x >= 1 && size.y >= 1)
    picture.PrepareLater(size);
}

// Compares the bounding box of the corners with the viewport, so a rotated quad may pass when only
// its box reaches in.
bool DrawContext::InView(const Affine& worldMatrix, const Rect& local) const {
  Affine m = view_ * worldMatrix;
  Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
               m.Apply({local.x + local.w, local.y + local.h}),
               m.Apply({local.x, local.y + local.h})};
  // Squeezed to a line or a point, a quad covers no pixel.
  float area = (c[1] - c[0]).x * (c[3] - c[0]).y - (c[1] - c[0]).y * (c[3] - c[0]).x;
  // The cross product of two edges is the signed area, negative for a mirrored quad, hence the
  // abs.
  if (std::abs(area) < 1e-6f) return false;
  if (!camera_) return true;
  Rect vp = camera_->viewportPixels();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // Touching is not enough: with a viewport from 0 to 800, a quad starting at x 800 is out.
  return x1 > vp.x && x0 < vp.x + vp.w && y1 > vp.y && y0 < vp.y + vp.h;
}

Vec2 DrawContext::PixelSize(const Affine& worldMatrix, Vec2 localSize) const {
  Affine m = view_ * worldMatrix;
  // Measures the mapped edges, so rotation does not matter: 10 x 4 scaled by 2 and turned a
  // quarter gives {20, 8}.
  return {m.ApplyVector({localSize.x, 0}).Length(), m.ApplyVector({0, localSize.y}).Length()};
}

}  // namespace engine
