// Button: click listeners on a UI piece, an interactable flag and a pressed look.
//
//   auto& play = obj.AddComponent<engine::Button>();
//   int id = play.AddListener([this] { btnPlayClick(); });
//   play.RemoveListener(id);              // or RemoveAllListeners()
//   play.SetInteractable(false);          // shows the disabled tint and ignores taps
//
// A click is a press and a release over the button while it is interactable: its own flag,
// its component enabled, and every group above it interactable. While pressed with the finger
// over it, the target graphic (the graphic on the same object unless set) is tinted by
// pressedTint and scaled by pressedScale.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
 public:
  using Listener = std::function<void()>;

  // Returns an id for RemoveListener. Listeners run in the order they were added.
  int AddListener(Listener fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Own flag, enabled, and the groups above allow it.
  bool IsInteractable() const;
  // Whether the own flag, off, shows the disabled look (default true). A helper that turns it
  // off only to cancel a press and back on at the next press clears this: the button still
  // answers a tap, so it must not look disabled. Groups above still dim it.
  bool dimsWhenOwnFlagOff = true;

  // Runs the listeners as a click would (also when not interactable: callers decide).
  void Click();

  Ref<Graphic> targetGraphic;  // null: the graphic on the same object
  Color pressedTint = Color{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint = Color{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 1;  // e.g. 0.95 to squash a little while pressed

  bool pressedLook() const { return down_ && inside_; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnPointerEnter(const PointerEvent& e) override;
  void OnPointerExit(const PointerEvent& e) override;

 protected:
  void OnEnable() override { ApplyLook(); }
  void OnDisable() override;
  void Update() override { ApplyLook(); }

 private:
  Graphic* Target() const;
  // Enabled, and the groups above allow it: everything but the own flag.
  bool OthersAllow() const;
  void ApplyLook();
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  bool interactable_ = true;
  bool down_ = false;
  bool inside_ = false;
  bool scaled_ = false;
  Vec2 restScale_{1, 1};
  // Whether the groups above let it take clicks, as last looked up.
  mutable bool groupsAllow_ = true;
  mutable tree_stamps::Stamp groupsLooked_;
};

}  // namespace engine
