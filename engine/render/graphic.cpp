#include "engine/render/graphic.h"

#include "engine/render/backend.h"
#include "engine/render/camera.h"

namespace engine {

void DrawContext::DrawQuad(const TextureRef& texture, const Affine& worldMatrix, Vec2 size,
                           Color tint) {
  DrawQuad(texture.get(), worldMatrix, Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y},
           tint);
}

void DrawContext::DrawQuad(const Texture* texture, const Affine& worldMatrix, const Rect& local,
                           Color tint, const Rect& uv) {
  tint.a *= alpha_;
  if (tint.a <= 0.0f) return;  // nothing to see; a transparent blocker still takes hits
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
  if (tint.a <= 0.0f) return true;
  if (!cache.composed || cache.composed->width() != texture.width() ||
      cache.composed->height() != texture.height()) {
    cache.composed = RenderTarget::Make(texture.width(), texture.height());
    cache.from = nullptr;
  }
  const bool same =
      cache.from == &texture && cache.with == &mask && cache.fromVersion == texture.uploadVersion();
  const bool stale = !same || cache.withVersion != mask.uploadVersion();
  Affine m = view_ * worldMatrix;
  Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
               m.Apply({local.x + local.w, local.y + local.h}),
               m.Apply({local.x, local.y + local.h})};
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
  if (!picture.ok()) return;
  Texture* t = picture.TextureFor(PixelSize(worldMatrix, local.size()));
  if (t) DrawQuad(t, worldMatrix, local, tint);
}

Vec2 DrawContext::PixelSize(const Affine& worldMatrix, Vec2 localSize) const {
  Affine m = view_ * worldMatrix;
  return {m.ApplyVector({localSize.x, 0}).Length(), m.ApplyVector({0, localSize.y}).Length()};
}

}  // namespace engine
