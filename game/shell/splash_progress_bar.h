// Stretches the splash screen's progress fill to follow the splash controller's value.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/splash_scene.h"

namespace game {

class SplashProgressBar : public engine::Component {
 public:
  engine::Ref<SplashScene> splash;
  engine::Ref<engine::RectTransform> fill;
  float fullWidth = 660;
  float minWidth = 70;  // the rounded ends stay round even at the start

 protected:
  void Start() override { Update(); }
  void Update() override;
};

}  // namespace game
