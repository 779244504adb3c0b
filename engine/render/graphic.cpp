#include "engine/render/graphic.h"

#include "engine/render/backend.h"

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
