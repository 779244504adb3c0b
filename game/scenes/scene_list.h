// Every scene of the game, registered by name.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// The scene the game opens with.
inline constexpr const char* kFirstScene = "Intro";

void RegisterScenes(engine::Engine& engine);

}  // namespace game
