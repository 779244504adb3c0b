// The solid edge that keeps dragged pieces on the candy (or in the toys area). Each time the
// workshop switches it on it takes the shape of what the child sees there: the outline of the
// cotton body's picture where that body is drawn now, or a fixed box for the toys area.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/graphic.h"
#include "engine/ui/image.h"

namespace game {

class CandyOutline : public engine::Component {
 public:
  // The cotton body whose art gives the outline; none: `area` is the outline.
  engine::Ref<engine::Image> cotton;
  // World units, used without a cotton body.
  engine::Rect area{};
  float cornerRadius = 0.3f;

  // Shapes the edge collider on this object now.
  void Retrace();
  const std::string& tracedPicture() const { return traced_; }

 protected:
  void OnEnable() override { Retrace(); }

 private:
  std::string traced_;
  engine::Affine tracedAt_{};
};

}  // namespace game
