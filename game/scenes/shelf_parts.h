// The candy shelf's parts of the scenes: on the home screen its button and its two pop-ups
// (the shelf, a picture shown large), and in the eating scene the shot of the candy that goes
// on the shelf.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/ui/canvas.h"

namespace game {
class HomeScene;
class MenuManager;
class ShelfShot;
}  // namespace game

namespace game::scenes {

// The shelf button in the bottom-right corner of the home screen's `canvas` (under its pop-ups)
// and the pop-ups "PopUpShelf" and "PopUpShelfPicture". Call after AddPopUps, before
// "BlockAll" is made.
void AddShelf(engine::Engine& e, engine::SceneObject& canvas, MenuManager& menus,
              engine::Ref<HomeScene> home);

// The eating scene's shot for the shelf: its own camera and canvas far from the scene, framing
// the candy as `canvas` shows it; `pictures` are the scene's pictures, back to front.
ShelfShot& AddShelfShot(engine::Engine& e, engine::Canvas& canvas,
                        const std::vector<engine::SceneObject*>& pictures, float closeUp);

}  // namespace game::scenes
