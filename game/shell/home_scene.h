// The home screen: Play starts a new candy through the curtain, Sound switches sound and
// music together and stores the choice, and the back key leaves the game.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"

namespace game {

class HomeScene : public engine::Component {
 public:
  engine::Ref<engine::Image> SoundOff;  // the sound-off mark on the Sound button

  void btnPlayClick();
  void btnSoundClicked();
  void ExitGame();
  const engine::MessageTable* Messages() const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void MultiTouchOff();
};

}  // namespace game
