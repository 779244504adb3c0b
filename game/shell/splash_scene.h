// The splash screen: counts the start of the app and lets a progress value run to 1 in
// twenty steps of 0.05 s, then loads the home screen directly (no curtain).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class SplashScene : public engine::Component {
 public:
  float myProgress = 0;
  std::string sceneToLoad;

 protected:
  void Start() override;

 private:
  engine::Routine LoadScene();
};

}  // namespace game
