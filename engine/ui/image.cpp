#include "engine/ui/image.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetPicture(std::string_view path) { picture_ = LoadPicture(path); }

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

bool Image::HitTest(Vec2 worldPoint) const {
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  return r.Contains(gameObject().InverseTransformPoint(worldPoint));
}

}  // namespace engine
