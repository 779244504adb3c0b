// A pop-up panel: plays its open and close animations (triggers "tOpen" and "tClose") behind
// the full-screen "BlockAll" layer, which the animations' last events release ("MenuOpened",
// "MenuClosed"; the close also puts the panel away).
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/ui/group.h"

namespace game {

class Menu : public engine::Component {
 public:
  engine::Ref<engine::Animator> _animtor;
  engine::Ref<engine::Group> BlockAll;

  void OpenMenu();
  void CloseMenu();
  void MenuOpened();
  void MenuClosed();
  void ResetObject();
  void DisableObject(const std::string& gameObjectName);
  const engine::MessageTable* Messages() const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Group* Blocker();
};

}  // namespace game
