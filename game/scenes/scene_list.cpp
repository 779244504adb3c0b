#include "game/scenes/scene_list.h"

#include "engine/core/engine.h"

namespace game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kFirstScene, [](engine::Engine& e) { e.CreateObject("Main Camera"); });
}

}  // namespace game
