#include "game/scenes/scene_list.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_layers.h"
#include "game/scenes/eating_scene.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/shell_scenes.h"

namespace game {

void DefinePhysicsLayers() {
  using engine::PhysicsLayers;
  const int piece = PhysicsLayers::Define("Decoration");
  const int handle = PhysicsLayers::Define("DecorationTransform");
  PhysicsLayers::SetCollision(piece, handle, false);
}

void RegisterScenes(engine::Engine& engine) {
  DefinePhysicsLayers();
  engine.RegisterScene(kFirstScene, scenes::BuildIntro);
  engine.RegisterScene("Splash", scenes::BuildSplash);
  engine.RegisterScene("HomeScene", scenes::BuildHome);
  engine.RegisterScene("TransitionScene", scenes::BuildTransition);
  engine.RegisterScene("Gameplay", scenes::BuildGameplay);
  engine.RegisterScene("Gameplay2", scenes::BuildEating);
}

}  // namespace game
