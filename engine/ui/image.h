// Image: a picture stretched over its UI piece's rectangle (its layout size).
//
//   auto& obj = engine::CreateUIObject(engine, "Play", &canvas, engine::layout::Pin(
//       {0.5f, 0.5f}, {400, 400}));
//   auto& img = obj.AddComponent<engine::Image>();
//   img.SetPicture("art/home/play.svg");       // SVG rasterized at 400 canvas units on screen
//   img.SetColor(engine::Color::White().WithAlpha(0.5f));
//   img.raycastTarget = false;                  // let taps through
//   img.SetEnabled(false);                      // hidden (its object stays active)
//
// Without a picture the image is a plain rectangle in its colour (a fully transparent one is
// the usual full-screen tap blocker). The picture is tinted by the colour, whose alpha is
// multiplied by the opacity of the groups above.
#pragma once

#include <string_view>

#include "engine/anim/animated_properties.h"
#include "engine/render/graphic.h"
#include "engine/render/picture.h"

namespace engine {

class RectTransform;

class Image : public Graphic, public AnimatedProperties {
 public:
  // Component::enabled() / SetEnabled() show and hide it; Graphic::color() / SetColor(Color)
  // tint it; Graphic::raycastTarget says whether it takes pointer hits.

  void SetPicture(PictureRef picture) { picture_ = std::move(picture); }
  void SetPicture(std::string_view path);
  void ClearPicture() { picture_.reset(); }
  const PictureRef& picture() const { return picture_; }

  // Keeps the picture's proportions inside the rectangle (default off: it stretches).
  bool preserveAspect = false;

  // How far the hit area reaches past the drawn rectangle on each side, in the rectangle's
  // own units (default 0: taps land on the art). A target whose art is smaller than a finger
  // takes taps around it; a negative side pulls the area in, to keep a gap to a neighbour.
  struct HitMargins {
    float left = 0, bottom = 0, right = 0, top = 0;
  };
  HitMargins hitMargins;

  // The layout size in canvas units (the rect layout's size; a piece without one keeps its own).
  Vec2 size() const;
  void SetSize(Vec2 size);

  void Draw(DrawContext& ctx) override;
  void Prepare(DrawContext& ctx) override;
  bool HitTest(Vec2 worldPoint) const override;

  // Clips swap the picture (AnimationClip::Pictures).
  bool Animates(ClipProperty p) const override { return p == ClipProperty::Picture; }
  void SetAnimatedPicture(const PictureRef& picture) override { picture_ = picture; }

 private:
  Rect DrawRect() const;
  PictureRef picture_;
  Vec2 ownSize_{100, 100};
};

}  // namespace engine
