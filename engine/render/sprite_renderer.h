// A picture on a world object (outside any canvas): drawn over `size` world units about the
// object's position, with `pivot` (0..1) at that position, tinted by the colour.
#pragma once

#include <string_view>

#include "engine/render/graphic.h"
#include "engine/render/picture.h"

namespace engine {

class SpriteRenderer : public Graphic {
 public:
  void SetPicture(PictureRef picture) { picture_ = std::move(picture); }
  void SetPicture(std::string_view path) { picture_ = LoadPicture(path); }
  const PictureRef& picture() const { return picture_; }

  Vec2 size{1, 1};  // world units
  Vec2 pivot{0.5f, 0.5f};

  void Draw(DrawContext& ctx) override;
  bool HitTest(Vec2 worldPoint) const override;

 private:
  PictureRef picture_;
};

}  // namespace engine
