/*
 * Draws a texture over the object's layout rectangle, its alpha optionally multiplied by a mask
 * found through the material. Draw first offers texture and mask to the renderer with
 * DrawMaskedQuad. If that returns false, DrawnTexture has ApplyMask build a masked copy on the CPU
 * and keeps it until the texture, the mask or one of their upload versions changes.
 */
#include "engine/ui/raw_image.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

TextureRef Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void ApplyMask(const Texture& image, const Texture& mask, Texture& out) {
  const int w = image.width(), h = image.height();
  const int mw = mask.width(), mh = mask.height();
  const int mstep = mask.bytesPerPixel();
  // The alpha byte is the last of four in an RGBA32 mask and the only one in Alpha8.
  const int moff = mstep == 4 ? 3 : 0;
  auto src = image.raw();
  auto m = mask.raw();
  auto dst = out.raw();
  const bool rgba = image.format() == TextureFormat::RGBA32;
  for (int y = 0; y < h; ++y) {
    // Rounds down, so my stays below mh: y = 99 of 100 rows over a 50-row mask gives 49. The
    // product is 64-bit so that large sizes cannot overflow.
    const int my = int(int64_t(y) * mh / h);
    const uint8_t* mrow = &m[size_t(my) * mw * mstep + moff];
    for (int x = 0; x < w; ++x) {
      const int mx = int(int64_t(x) * mw / w);
      const unsigned ma = mrow[size_t(mx) * mstep];
      if (rgba) {
        size_t i = (size_t(y) * w + x) * 4;
        dst[i] = src[i];
        dst[i + 1] = src[i + 1];
        dst[i + 2] = src[i + 2];
        // Adding 127 rounds to nearest: alpha 3 under mask 128 gives (384 + 127) / 255 = 2, where
        // plain division gives 1.
        dst[i + 3] = uint8_t((src[i + 3] * ma + 127) / 255);
      } else {
        size_t i = size_t(y) * w + x;
        dst[i] = uint8_t((src[i] * ma + 127) / 255);
      }
    }
  }
}

Vec2 RawImage::size() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->size() : ownSize_;
}

void RawImage::SetSize(Vec2 s) {
  if (auto* rt = GetComponent<RectTransform>())
    rt->SetSize(s);
  else
    ownSize_ = s;
}

const Texture* RawImage::DrawnTexture() {
  if (!texture_) return nullptr;
  TextureRef mask = material ? material->mask() : nullptr;
  if (!mask) return texture_.get();
  bool stale = !masked_ || maskedFrom_ != texture_.get() || maskedWith_ != mask.get() ||
               fromVersion_ != texture_->uploadVersion() || withVersion_ != mask->uploadVersion();
  if (stale) {
    // ApplyMask indexes the output by the image's width and format, so the old copy is reused only
    // while these match.
    if (!masked_ || masked_->width() != texture_->width() ||
        masked_->height() != texture_->height() || masked_->format() != texture_->format())
      masked_ = MakeTexture(texture_->width(), texture_->height(), texture_->format());
    ApplyMask(*texture_, *mask, *masked_);
    masked_->Upload();
    maskedFrom_ = texture_.get();
    maskedWith_ = mask.get();
    fromVersion_ = texture_->uploadVersion();
    withVersion_ = mask->uploadVersion();
  }
  return masked_.get();
}

void RawImage::Draw(DrawContext& ctx) {
  if (!texture_) return;
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  TextureRef mask = material ? material->mask() : nullptr;
  if (mask && ctx.DrawMaskedQuad(*texture_, *mask, gpuMasked_, gameObject().WorldMatrix(), r,
                                 drawColor(), uvRect))
    return;
  const Texture* t = DrawnTexture();
  if (!t) return;
  ctx.DrawQuad(t, gameObject().WorldMatrix(), r, drawColor(), uvRect);
}

bool RawImage::HitTest(Vec2 worldPoint) const {
  auto* rt = GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect::AroundPivot(ownSize_, {0.5f, 0.5f});
  return r.Contains(gameObject().InverseTransformPoint(worldPoint));
}

}  // namespace engine
