// The workshop scene "Gameplay": the four screens (shapes, sticks, flavors, the machine), the
// cotton stick, the button bar, the vignette and the selection holder, with the controller
// `Gameplay` on the main camera's object.
//
// Object tree (names are the scene's contract; indices count from 0):
//
//   Main Camera                     Camera, Gameplay
//   Canvas                          the workshop canvas
//     Background
//     ShapeScreen                   screen 0 root; its companions Shape1..4 show with it
//       ShapeShelf                  AnimMiniGames[0] ("ChooseShapeScreenArrival")
//     StickScreen                   screen 1 root
//       StickShelf                  AnimMiniGames[1], Group; [0] Shelf, [1..12] StickN
//         StickN/Part               "tStickSelected"; its child [4] "Stick" shows the stick
//     FlavorScreen                  screen 2 root, "tHideGame"
//       FlavorShelf                 AnimMiniGames[2], Group; [0] Shelf, [1..12] FlavorN
//         FlavorN/Jar               "tFlavorSelected"; "Particle System", "FlavorCream",
//                                   "Label", "Text"
//     MachineScreen                 screen 3 root
//       MachineHolder
//         Machine                   AnimMiniGames[3], AnimationEvents; Body, Bowl, SugarJar
//                                   (PSFlavor), MagicPour (PSFlavorMagic), psHolder, ...
//     CandyArea
//       StickArea
//         StickHolder               CottonStick: [0] StickBack, [3] StickFront, "Stick"
//                                   (box collider), "Cotton", "AddCottonTarget",
//                                   "AddCottonImage"
//       DecorationsHolder           where the full stick and the decoration pieces go
//       Outlines                    ShapeOutline1..4, ToysOutline (filled by decorating)
//     ShapeButtons                  [0] ParticlesSelectShape, [1..4] Shape1..4, over the
//                                   screens so the sparkles trail every flight
//       ShapeN/ShapeHolder1/ShapeIcon
//     Vignete
//     SelectedItemHolder
//     ButtonHome, ButtonBack, ButtonNext, ButtonReplay
//     BlockAll
#pragma once

#include <array>

#include "engine/core/handle.h"

namespace engine {
class Engine;
class SceneObject;
class Image;
}  // namespace engine

namespace game {
class Gameplay;
class CottonStick;
}  // namespace game

namespace game::scenes {

// The parts other subsystems attach to, handed to their builders.
struct GameplayParts {
  engine::SceneObject* mainCamera = nullptr;  // carries Gameplay (and the capture)
  engine::SceneObject* canvas = nullptr;      // the workshop canvas, "Canvas"
  Gameplay* gameplay = nullptr;
  CottonStick* stick = nullptr;              // on "StickHolder"
  engine::SceneObject* candyArea = nullptr;  // the stick's grandparent
  engine::SceneObject* decorationsHolder = nullptr;
  // Empty outline objects: 0..3 the shapes, 4 the toys area.
  std::array<engine::SceneObject*, 5> outlines{};
  // The images that show the chosen stick (children 0 and 3 of the stick) and its cotton.
  engine::Image* stickBack = nullptr;
  engine::Image* stickFront = nullptr;
  engine::Image* cotton = nullptr;
  engine::Image* cottonPattern = nullptr;  // the flavour's pattern over it
  // The bar buttons, for layouts that must keep clear of them.
  engine::SceneObject* buttonBar[4] = {};  // Home, Back, Next, Replay
};

void BuildGameplay(engine::Engine& e);
// The same, returning the parts (tests and the other subsystems' builders).
GameplayParts BuildGameplayParts(engine::Engine& e);

}  // namespace game::scenes
