#include "game/ui/button_control.h"

namespace game {

void ButtonControll::Start() {
  anim = GetComponent<engine::Animator>();
  btn = GetComponent<engine::Button>();
  // A slide-off (and the lift of every tap) only cancels the press here; the next press takes
  // the button again, so it keeps its plain look.
  if (auto* b = btn.Get(); b && changeInteractable) b->dimsWhenOwnFlagOff = false;
}

void ButtonControll::SetAnimBool(bool on) {
  if (auto* a = anim.Get()) a->SetBool("bPointerIn", on);
}

void ButtonControll::OnPointerDown(const engine::PointerEvent&) {
  engine::Button* b = btn.Get();
  if (!changeInteractable && b && !b->interactable()) return;
  if (!bPointerUp) return;  // a press is already under way (a second finger)
  if (b) b->SetInteractable(true);
  bPointerIn = true;
  bPointerUp = false;
  SetAnimBool(true);
}

void ButtonControll::OnPointerUp(const engine::PointerEvent&) {
  bPointerIn = false;
  bPointerUp = true;
  SetAnimBool(false);
}

void ButtonControll::OnPointerExit(const engine::PointerEvent&) {
  bPointerIn = false;
  SetAnimBool(false);
  if (!changeInteractable) return;
  if (auto* b = btn.Get()) b->SetInteractable(false);
  if (auto* a = anim.Get()) a->SetTrigger("Highlighted");
}

}  // namespace game
