// The machine's switch shows long before it can be used: the machine rises, the jar pours, and
// only then does it take taps. A child who taps it early still gets an answer, a short pulse and
// the button sound, and nothing starts. The click blocker keeps swallowing those taps for
// everything else; the switch alone looks through it, and only at presses that would reach it
// were the blocker gone (a popup over the switch still keeps them). Once the switch has been
// usable the answer is no longer needed and stops for good.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/button.h"

namespace game {

class SwitchEarlyAnswer : public engine::Component {
 public:
  static constexpr float kPulseSeconds = 0.2f;
  static constexpr float kPulseScale = 1.12f;

  engine::Ref<engine::Button> button;  // the switch; usable once enabled

  bool pulsing() const { return pulse_ >= 0; }

 protected:
  void Update() override;

 private:
  bool ReachesTheSwitch(engine::Vec2 screen);
  void EndPulse();

  float pulse_ = -1;  // seconds into the pulse; negative when none runs
};

}  // namespace game
