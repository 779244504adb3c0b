// The decorating parts of the "Gameplay" scene: the decorations menu with its clips, group
// buttons, scrolling top row and pool of spare buttons; the bag, bow and background; the toys
// holder and the fixed top children of the candy's holder; the decoration template; the
// transform tool with its handles; and the solid outlines of the candy and of the toys area.
#pragma once

#include <array>

#include "engine/core/engine.h"
#include "engine/ui/image.h"

namespace game {
class DecorationsMenuScript;
class DecorationTransform;
}  // namespace game

namespace game::scenes {

// What the workshop scene gives the decorating parts to attach to.
struct DecoratingAttach {
  engine::SceneObject* canvas = nullptr;             // the workshop's canvas
  engine::SceneObject* decorationsHolder = nullptr;  // "DecorationsHolder": the candy's holder
  // The placeholder outline objects: shapes 1 to 4, then the toys area. Each gets a solid
  // closed edge; they are moved under the holder so their edges share its units.
  std::array<engine::SceneObject*, 5> outlines{};
  // The candy's cotton body ("StickHolder/Cotton"), whose picture the shape outlines trace.
  engine::Image* cotton = nullptr;
  // Where the full stick comes to rest (world units, the holder's middle at the origin); the
  // bag and the bow are placed on the cotton body standing there.
  engine::Vec2 stickRest{0, -2.2f};
  // The scene's background image; without one the parts add their own behind everything.
  engine::Image* background = nullptr;
};

struct DecoratingParts {
  DecorationsMenuScript* menu = nullptr;
  DecorationTransform* tool = nullptr;
};

// Adds the parts to the scene being built. The menu is added as the canvas's last child, so
// call this before adding what must be drawn above it (the button bar, the tap blocker).
DecoratingParts BuildDecoratingParts(engine::Engine& e, const DecoratingAttach& at);

// A small stage with nothing but the candy and the decorating parts, already in the decorating
// step: for trying the parts out, their tests and their benchmark. `cottonPicture` is the
// candy's body (default: the first shape's); `cottonSize` its side in canvas units.
struct DecoratingStageDef {
  const char* cottonPicture = nullptr;
  float cottonSize = 560;
};
void BuildDecoratingStage(engine::Engine& e, const DecoratingStageDef& def = {});

}  // namespace game::scenes
