/*
 * Draws a picture over a pivot-placed rectangle in the object's local space, and hit-tests by
 * bringing the world point into that same space.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/scene_object.h"

namespace engine {

void SpriteRenderer::Draw(DrawContext& ctx) {
  if (!picture_) return;
  ctx.DrawPicture(*picture_, gameObject().WorldMatrix(), Rect::AroundPivot(size, pivot),
                  drawColor());
}

bool SpriteRenderer::HitTest(Vec2 worldPoint) const {
  return Rect::AroundPivot(size, pivot).Contains(gameObject().InverseTransformPoint(worldPoint));
}

}  // namespace engine
