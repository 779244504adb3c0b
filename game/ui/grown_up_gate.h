// The grown-up gate in front of every link out of the game: a button that must be held for 3
// seconds, far longer than a child's tap or a chance press. A ring fills while it is held; an
// early release empties it again. Passing tells the scene's MenuManager (GateOpened).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace game {

class MenuManager;

class GrownUpGate : public engine::Component,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::PointerExitHandler {
 public:
  static constexpr float kHoldSeconds = 3;

  engine::Ref<MenuManager> menuManager;
  engine::Ref<engine::SceneObject> fillRing;  // grows while held, hidden otherwise

  bool holding() const { return holding_; }
  float held() const { return held_; }

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnPointerExit(const engine::PointerEvent& e) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Let(bool passed);
  void ShowFill();
  bool holding_ = false;
  float held_ = 0;
};

}  // namespace game
