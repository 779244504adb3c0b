/*
 * Draws a string as a cached texture placed inside a rectangle. The rectangle comes from the
 * RectTransform if there is one, otherwise from ownSize_ centred on the object, and hit testing
 * uses the same choice. Draw reuses the texture while the text, pixel height and wrap width stay
 * the same.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Vec2 Text::size() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->size() : ownSize_;
}

void Text::SetSize(Vec2 s) {
  if (auto* rt = GetComponent<RectTransform>())
    rt->SetSize(s);
  else
    ownSize_ = s;
}

void Text::Draw(DrawContext& ctx) {
  if (text_.empty()) return;
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  Affine m = gameObject().WorldMatrix();
  float ppu = ctx.PixelSize(m, {0, 1}).y;  // screen pixels per local unit
  if (ppu <= 0) return;
  // A fontSize of 96 at 0.5 screen pixels per unit gives 48.
  int px = int(std::lround(fontSize * ppu));
  int wrapPx = wrap ? int(r.w * ctx.PixelSize(m, {1, 0}).x) : 0;
  int a = int(alignment);
  // TextAlign counts in rows of three: BottomLeft is 6, so col 0 and row 2.
  int col = a % 3, row = a / 3;  // 0 left/top, 1 centre, 2 right/bottom
  if (!cache_ || cacheText_ != text_ || cachePx_ != px || cacheWrap_ != wrapPx) {
    cache_ = RenderLettering(text_, px, wrapPx, col - 1);
    cacheText_ = text_;
    cachePx_ = px;
    cacheWrap_ = wrapPx;
  }
  if (!cache_) return;
  // Texture pixels go back to local units, because the matrix scales the quad again.
  float lw = cache_->width() / ppu, lh = cache_->height() / ppu;
  float x = col == 0 ? r.x : col == 1 ? r.center().x - lw * 0.5f : r.x + r.w - lw;
  float y = row == 0 ? r.y + r.h - lh : row == 1 ? r.center().y - lh * 0.5f : r.y;
  ctx.DrawQuad(cache_.get(), m, Rect{x, y, lw, lh}, drawColor());
}

bool Text::HitTest(Vec2 worldPoint) const {
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  return r.Contains(gameObject().InverseTransformPoint(worldPoint));
}

}  // namespace engine
