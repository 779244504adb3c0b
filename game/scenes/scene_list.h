// Every scene of the game, registered by name.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// The scene the game opens with.
inline constexpr const char* kFirstScene = "Intro";

// Also names the game's physics layers and which of them collide (DefinePhysicsLayers).
void RegisterScenes(engine::Engine& engine);

// "Decoration" (the pieces) and "DecorationTransform" (the tool's handles), which do not
// collide: a dragged piece passes through the handles. Both are found by overlap queries.
void DefinePhysicsLayers();

}  // namespace game
