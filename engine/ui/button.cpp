/*
 * Turns pointer events into listener calls and a pressed or disabled look. The handlers only
 * record whether a press is held and whether the pointer is inside; ApplyLook derives tint and
 * scale from those flags and from what the groups above allow. It also runs on enable and in
 * Update, so a change in a group shows without any notification.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/group.h"

namespace engine {

int Button::AddListener(Listener fn) {
  int id = nextId_++;
  listeners_.push_back({id, std::move(fn)});
  return id;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  // Turning the flag back on under a held finger does not bring the press back; that takes a new
  // OnPointerDown.
  if (!on) down_ = false;
  ApplyLook();
}

bool Button::IsInteractable() const {
  return interactable_ && OthersAllow();
}

bool Button::OthersAllow() const {
  if (!isActiveAndEnabled()) return false;
  // Walks the groups again only after their stamp has moved.
  if (!groupsLooked_.Holds(tree_stamps::kGroups)) {
    groupsAllow_ = Group::AllowsInteraction(gameObject());
    groupsLooked_.Take(tree_stamps::kGroups);
  }
  return groupsAllow_;
}

void Button::Click() {
  // A listener may rebind the button; run the ones that were there when it was clicked.
  auto copy = listeners_;
  for (auto& e : copy)
    if (e.fn) e.fn();
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Button::ApplyLook() {
  const bool looksDisabled = dimsWhenOwnFlagOff ? !IsInteractable() : !OthersAllow();
  if (Graphic* g = Target())
    g->SetStateTint(looksDisabled                       ? disabledTint
                    : pressedLook() && IsInteractable() ? pressedTint
                                                        : Color::White());
  bool squash = pressedLook() && IsInteractable() && pressedScale != 1.0f;
  // The rest scale is read only on entering the squash. With pressedScale 0.95 a scale of 1
  // becomes 0.95 and stays there, however often this runs.
  if (squash && !scaled_) {
    restScale_ = gameObject().localScale();
    gameObject().SetLocalScale(restScale_ * pressedScale);
    scaled_ = true;
  } else if (!squash && scaled_) {
    gameObject().SetLocalScale(restScale_);
    scaled_ = false;
  }
}

void Button::OnDisable() {
  // A button disabled in mid-press comes back unpressed.
  down_ = inside_ = false;
  if (scaled_) {
    gameObject().SetLocalScale(restScale_);
    scaled_ = false;
  }
  if (Graphic* g = Target()) g->SetStateTint(Color::White());
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  down_ = inside_ = true;
  ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&) {
  down_ = false;
  ApplyLook();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) Click();
}

void Button::OnPointerEnter(const PointerEvent&) {
  inside_ = true;
  ApplyLook();
}

void Button::OnPointerExit(const PointerEvent&) {
  inside_ = false;
  ApplyLook();
}

}  // namespace engine
