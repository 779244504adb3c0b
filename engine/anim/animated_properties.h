// The way clips reach values held by modules above the animator (a UI group's opacity, a rect
// layout's anchored position, an image's picture): a component implements AnimatedProperties
// and the animator writes through it, so the animator knows none of those types.
//
//   class Group : public Component, public AnimatedProperties {
//     bool Animates(ClipProperty p) const override { return p == ClipProperty::Opacity; }
//     void SetAnimated(ClipProperty, const AnimatedValue& v) override { SetAlpha(v[0]); }
//   };
//
// The transform, the active and enabled flags, a graphic's colour and a sprite's picture are
// the animator's own; they need no interface.
#pragma once

#include <array>

#include "engine/anim/animation_clip.h"
#include "engine/render/picture.h"

namespace engine {

using AnimatedValue = std::array<float, 4>;  // ValueSize(property) floats are used

class AnimatedProperties {
 public:
  virtual ~AnimatedProperties() = default;
  // Whether this component carries `property`; the animator binds a curve to the first
  // component on its target that does.
  virtual bool Animates(ClipProperty property) const = 0;
  // A sampled value of a numeric property.
  virtual void SetAnimated(ClipProperty property, const AnimatedValue& value) {
    (void)property, (void)value;
  }
  // A stepped picture (may be null).
  virtual void SetAnimatedPicture(const PictureRef& picture) { (void)picture; }
};

}  // namespace engine
