/*
 * Turns calls from animation clips into messages for the main camera's object, or into a particle
 * start, using the name table in Messages.
 */
#include "game/workshop/animation_events.h"

#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "game/ui/main_camera.h"

namespace game {

void AnimationEvents::InsertFlavorAnimationFinished() {
  SendToMainCamera(engine(), "StartTutorial");
}

void AnimationEvents::MachineStartingAnimationFinished() {
  SendToMainCamera(engine(), "MachineStarted");
}

void AnimationEvents::StartParticles() {
  // Does nothing when no particle system is found.
  if (auto* ps = gameObject().GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
}

const engine::MessageTable* AnimationEvents::Messages() const {
  // Clips call by these strings, so renaming one means changing the clips too.
  static const auto table =
      engine::MessageTable()
          .Add("InsertFlavorAnimationFinished", &AnimationEvents::InsertFlavorAnimationFinished)
          .Add("MachineStartingAnimationFinished",
               &AnimationEvents::MachineStartingAnimationFinished)
          .Add("StartParticles", &AnimationEvents::StartParticles);
  return &table;
}

}  // namespace game
