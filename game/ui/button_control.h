// A button's press animation: the animator bool "bPointerIn" is true while the finger is down
// on the button. With changeInteractable, sliding off the button makes it non-interactable
// (so lifting the finger does not click) and the next press makes it interactable again; the
// button keeps its plain look meanwhile, since it still takes that press.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"

namespace game {

class ButtonControll : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::PointerExitHandler {
 public:
  bool changeInteractable = true;
  bool bPointerIn = false;
  bool bPointerUp = true;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> btn;

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnPointerExit(const engine::PointerEvent& e) override;

 protected:
  void Start() override;

 private:
  void SetAnimBool(bool on);
};

}  // namespace game
