/*
 * Registers the scene builders by name, once the two physics layers are defined. Each builder goes
 * in wrapped: a scene built while reduced motion is on has its new root objects handed to the
 * calming pass straight afterwards.
 */
#include "game/scenes/scene_list.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_layers.h"
#include "game/scenes/eating_scene.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/shell_scenes.h"
#include "game/ui/access_choices.h"
#include "game/ui/calm_motion.h"

namespace game {

void DefinePhysicsLayers() {
  using engine::PhysicsLayers;
  const int piece = PhysicsLayers::Define("Decoration");
  const int handle = PhysicsLayers::Define("DecorationTransform");
  PhysicsLayers::SetCollision(piece, handle, false);
}

namespace {
// With reduced motion on, what the builder made is calmed before it wakes; the builders
// themselves build the lively game only.
engine::SceneBuilder Calmed(void (*build)(engine::Engine&)) {
  return [build](engine::Engine& e) {
    // The setting is read at each build, not at registration, so a change counts from the next
    // scene built.
    if (!ReducedMotion(e)) return build(e);
    // Noting the roots present before the build lets CalmNewObjects tell this scene's objects from
    // those already there.
    std::vector<const engine::SceneObject*> before;
    for (const auto& root : e.roots()) before.push_back(root.get());
    build(e);
    CalmNewObjects(e, before);
  };
}
}  // namespace

void RegisterScenes(engine::Engine& engine) {
  DefinePhysicsLayers();
  engine.RegisterScene(kFirstScene, Calmed(scenes::BuildIntro));
  engine.RegisterScene("Splash", Calmed(scenes::BuildSplash));
  engine.RegisterScene("HomeScene", Calmed(scenes::BuildHome));
  engine.RegisterScene("TransitionScene", Calmed(scenes::BuildTransition));
  engine.RegisterScene("Gameplay", Calmed(scenes::BuildGameplay));
  engine.RegisterScene("Gameplay2", Calmed(scenes::BuildEating));
}

}  // namespace game
