// The pop-up layer of a scene: the MenuManager on "Canvas", the "PopUps" holder with the
// message pop-up and the grown-up gate, and pop-up panels with their open and close clips.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace game {
class MenuManager;
}

namespace game::scenes {

// The privacy policy's address, opened only past the grown-up gate.
inline constexpr const char* kPrivacyPolicyURL = "https://candyworks.example/privacy";

// Adds the MenuManager to `canvas` (the scene's "Canvas") and the holder "PopUps" with the
// message pop-up and the gate under it. Call before "BlockAll" is made, so it stays on top.
MenuManager& AddPopUps(engine::Engine& e, engine::SceneObject& canvas);

// An inactive pop-up panel under "PopUps" named `name`: a Menu, the open and close clips ending
// in "MenuOpened" and "MenuClosed", a dimmed backdrop and "AnimationHolder/Body" holding the
// card. Returns the body, to put the panel's content on.
engine::SceneObject& MakePopUpPanel(engine::Engine& e, MenuManager& menus, const std::string& name);

// A small privacy button in the top-right corner of `canvas` leading to the gate.
void AddPrivacyButton(engine::Engine& e, engine::SceneObject& canvas, MenuManager& menus);

}  // namespace game::scenes
