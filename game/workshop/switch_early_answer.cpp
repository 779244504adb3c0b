/*
 * Answers early taps on a switch whose button is still disabled: each frame advances a running
 * pulse, then a new press that reaches the switch restarts it with a click sound. Once the button
 * is enabled or gone, the component resets the scale and disables itself.
 */
#include "game/workshop/switch_early_answer.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "game/ui/access_choices.h"
#include "game/ui/block_clicks.h"
#include "game/ui/sound_manager.h"

namespace game {

bool SwitchEarlyAnswer::ReachesTheSwitch(engine::Vec2 screen) {
  auto* events = engine().GetSystem<engine::EventSystem>();
  if (!events) return false;
  const engine::SceneObject* blocker = nullptr;
  if (auto* b = BlockClicks::Instance())
    if (auto* g = b->BlockAll.Get()) blocker = &g->gameObject();
  // The first live hit other than the blocker decides, so anything else over the switch keeps the
  // tap.
  for (const engine::RaycastHit& hit : events->RaycastAll(engine(), screen)) {
    const engine::SceneObject* o = hit.object.Get();
    if (!o || o == blocker) continue;
    return o == &gameObject();
  }
  return false;
}

void SwitchEarlyAnswer::EndPulse() {
  if (pulse_ >= 0) gameObject().SetLocalScale(1);
  pulse_ = -1;
}

void SwitchEarlyAnswer::Update() {
  engine::Button* sw = button.Get();
  if (!sw || sw->enabled()) {
    // Usable now: its own press look and the machine's hint take over.
    EndPulse();
    SetEnabled(false);
    return;
  }
  if (pulse_ >= 0) {
    pulse_ += engine().deltaTime();
    if (pulse_ >= kPulseSeconds) {
      EndPulse();
    } else if (!ReducedMotion(engine())) {  // calm: the click answers alone
      // Half a sine wave: scale 1 at the start, 1.12 at 0.1 s, back to 1 at 0.2 s.
      const float up = std::sin(std::numbers::pi_v<float> * pulse_ / kPulseSeconds);
      gameObject().SetLocalScale(1 + (kPulseScale - 1) * up);
    }
  }
  auto* input = engine().GetSystem<engine::Input>();
  if (!input || !input->pointerPressed() || !ReachesTheSwitch(input->pointerPosition())) return;
  pulse_ = 0;
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}

}  // namespace game
