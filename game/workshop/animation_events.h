// Placed on animated objects so their clips can reach the workshop controller: the machine's
// arrival and start clips report the moments the controller waits for, as messages to the
// main camera's object.
#pragma once

#include "engine/core/component.h"

namespace game {

class AnimationEvents : public engine::Component {
 public:
  // The sugar has gone in: "StartTutorial" to the main camera's object.
  void InsertFlavorAnimationFinished();
  // The machine runs: "MachineStarted" to the main camera's object.
  void MachineStartingAnimationFinished();
  // Starts the first particle effect on this object or below it, depth first.
  void StartParticles();

  const engine::MessageTable* Messages() const override;
};

}  // namespace game
