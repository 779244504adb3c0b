/*
 * Draws a tinted picture, or a plain rectangle when there is none, over the object's RectTransform
 * rectangle or, without that component, over its own stored size centred on the origin. Draw and
 * Prepare both take their area from DrawRect, so a picture is prepared at the size it is drawn.
 * HitTest uses the full layout rectangle instead, so the bands that preserveAspect leaves empty
 * still take hits.
 */
#include "engine/ui/image.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetPicture(std::string_view path) {
  picture_ = LoadPicture(path);
}

Vec2 Image::size() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->size() : ownSize_;
}

void Image::SetSize(Vec2 s) {
  if (auto* rt = GetComponent<RectTransform>())
    rt->SetSize(s);
  else
    ownSize_ = s;
}

Rect Image::DrawRect() const {
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  if (preserveAspect && picture_ && picture_->ok()) {
    Vec2 n = picture_->naturalSize();
    if (n.x > 0 && n.y > 0 && r.w > 0 && r.h > 0) {
      // The smaller ratio lets the whole picture fit: 200x100 in a 100x100 rectangle gives
      // min(0.5, 1) = 0.5, so 100x50 about the same centre.
      float s = std::min(r.w / n.x, r.h / n.y);
      Vec2 c = r.center();
      r = {c.x - n.x * s * 0.5f, c.y - n.y * s * 0.5f, n.x * s, n.y * s};
    }
  }
  return r;
}

void Image::Draw(DrawContext& ctx) {
  Affine m = gameObject().WorldMatrix();
  if (!picture_) {
    ctx.DrawRect(m, DrawRect(), drawColor());
  } else {
    ctx.DrawPicture(*picture_, m, DrawRect(), drawColor());
  }
}

void Image::Prepare(DrawContext& ctx) {
  if (!picture_) return;
  const SceneObject& o = gameObject();
  Vec2 scale = o.localScale();
  if (scale.x != 0 && scale.y != 0) {
    ctx.PreparePicture(*picture_, o.WorldMatrix(), DrawRect());
    return;
  }
  // Scaled to nothing, it is about to grow in (a pop-up, the curtain's emblem): its raster at
  // its own size is made once the first frame is on screen.
  Affine m = Affine::Compose(o.localPosition(), o.localRotation(), {1, 1});
  // The parents' scales still count; only the object's own scale is taken as 1.
  if (o.parent()) m = o.parent()->WorldMatrix() * m;
  Vec2 size = ctx.PixelSize(m, DrawRect().size());
  if (picture_->isSvg() && size.x >= 1 && size.y >= 1) picture_->PrepareLater(size);
}

bool Image::HitTest(Vec2 worldPoint) const {
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  const Vec2 p = gameObject().InverseTransformPoint(worldPoint);
  const HitMargins& m = hitMargins;
  return Rect{r.x - m.left, r.y - m.bottom, r.w + m.left + m.right, r.h + m.bottom + m.top}
      .Contains(p);
}

}  // namespace engine
