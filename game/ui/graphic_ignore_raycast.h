// Makes a drawn UI element transparent to the pointer: taps go to whatever lies behind it.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace game {

class GraphicIgnoreRaycast : public engine::Component, public engine::HitFilter {
 public:
  bool AcceptsHit(engine::Vec2, engine::Vec2) const override { return false; }
};

}  // namespace game
