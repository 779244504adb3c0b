// The scenes of the application shell and the long-lived services they create.
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game::scenes {

void BuildIntro(engine::Engine& e);
void BuildSplash(engine::Engine& e);
void BuildHome(engine::Engine& e);
void BuildTransition(engine::Engine& e);

// The services that live for the whole run: curtain, click blocker, sound manager and
// back-key manager. Made once, in the first scene.
void BuildServices(engine::Engine& e);
// The transition curtain: a canvas above every scene with two drapes and its animator.
engine::SceneObject& BuildCurtain(engine::Engine& e);
// The sound manager with one source per sound as its children.
engine::SceneObject& BuildSoundManager(engine::Engine& e);

}  // namespace game::scenes
