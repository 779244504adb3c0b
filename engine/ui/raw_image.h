// Raw image: a texture stretched over its UI piece's rectangle, optionally drawn through a
// material whose named texture property masks it.
//
//   auto material = std::make_shared<engine::Material>("_AlphaTex");   // the mask's name
//   raw.SetTexture(capture);                  // RGBA32, row 0 at the bottom
//   raw.material = material;
//   material->SetTexture("_AlphaTex", mask);  // any size; stretched over the image
//
// With a mask, each pixel's alpha is multiplied by the mask's alpha at the same relative
// place, so a mask value of 0 hides the image there. The mask is applied while drawing, on the
// GPU, sampled smoothly (soft edges), and composed again only when the texture or the mask is
// uploaded, so a change to a mask costs its upload (Texture::UploadBlock: only the block).
// Where the renderer cannot (the software renderer), the masked picture is made on the CPU
// with the nearest mask pixel instead.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  Material() = default;
  // `maskProperty`: the texture property whose alpha masks what the material draws.
  explicit Material(std::string maskProperty) : maskProperty_(std::move(maskProperty)) {}

  void SetTexture(const std::string& name, TextureRef texture) {
    textures_[name] = std::move(texture);
  }
  TextureRef GetTexture(const std::string& name) const;
  bool HasProperty(const std::string& name) const { return textures_.count(name) != 0; }
  const std::string& maskProperty() const { return maskProperty_; }
  // The mask now bound, or null.
  TextureRef mask() const { return maskProperty_.empty() ? nullptr : GetTexture(maskProperty_); }

 private:
  std::string maskProperty_;
  std::map<std::string, TextureRef> textures_;
};

using MaterialRef = std::shared_ptr<Material>;

class RawImage : public Graphic {
 public:
  RawImage() = default;
  // A copy shares the texture and material but makes its own masked picture.
  RawImage(const RawImage& o)
      : Graphic(o),
        material(o.material),
        uvRect(o.uvRect),
        texture_(o.texture_),
        ownSize_(o.ownSize_) {}

  void SetTexture(TextureRef texture) { texture_ = std::move(texture); }
  const TextureRef& texture() const { return texture_; }
  MaterialRef material;
  Rect uvRect = Rect::Unit();

  Vec2 size() const;
  void SetSize(Vec2 size);

  void Draw(DrawContext& ctx) override;
  bool HitTest(Vec2 worldPoint) const override;

  // The picture as the CPU masks it: the texture, or its masked copy. For tests and for
  // renderers that cannot mask while drawing.
  const Texture* DrawnTexture();

 private:
  TextureRef texture_;
  Vec2 ownSize_{100, 100};
  // The masked copy and what it was made from.
  TextureRef masked_;
  const Texture* maskedFrom_ = nullptr;
  const Texture* maskedWith_ = nullptr;
  uint64_t fromVersion_ = 0;
  uint64_t withVersion_ = 0;
  MaskedDraw gpuMasked_;
};

// Multiplies the alpha of `image` by `mask` stretched over it (nearest pixel) into `out`,
// which must have the image's size. Alpha8 or RGBA32 masks; their alpha channel counts.
void ApplyMask(const Texture& image, const Texture& mask, Texture& out);

}  // namespace engine
