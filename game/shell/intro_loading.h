// The first scene's controller: shows the studio card for three seconds, then the splash.
#pragma once

#include "engine/core/component.h"

namespace game {

class IntroLoading : public engine::Component {
 public:
  void LoadSpashScreen();
  const engine::MessageTable* Messages() const override;

 protected:
  void Start() override;
};

}  // namespace game
