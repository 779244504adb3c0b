// The eating scene "Gameplay2".
#pragma once

namespace engine {
class Engine;
}

namespace game::scenes {

void BuildEating(engine::Engine& e);

}  // namespace game::scenes
