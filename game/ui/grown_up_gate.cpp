#include "game/ui/grown_up_gate.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "game/ui/menu_manager.h"

namespace game {

void GrownUpGate::OnEnable() {
  holding_ = false;
  held_ = 0;
  ShowFill();
}

void GrownUpGate::OnPointerDown(const engine::PointerEvent&) {
  holding_ = true;
  held_ = 0;
}

void GrownUpGate::OnPointerUp(const engine::PointerEvent&) {
  if (holding_) Let(false);
}

void GrownUpGate::OnPointerExit(const engine::PointerEvent&) {
  if (holding_) Let(false);
}

void GrownUpGate::Update() {
  if (!holding_) return;
  held_ += engine().deltaTime();
  ShowFill();
  if (held_ >= kHoldSeconds) Let(true);
}

void GrownUpGate::Let(bool passed) {
  holding_ = false;
  held_ = 0;
  ShowFill();
  engine::Trace::Emit("gate", {{"passed", passed}});
  if (passed)
    if (auto* menus = menuManager.Get()) menus->GateOpened();
}

void GrownUpGate::ShowFill() {
  // The glow grows out from under the button's rim to its full size as the hold completes.
  const float p = std::clamp(held_ / kHoldSeconds, 0.0f, 1.0f);
  if (auto* ring = fillRing.Get()) ring->SetLocalScale(held_ > 0 ? 0.62f + 0.38f * p : 0.0f);
}

}  // namespace game
