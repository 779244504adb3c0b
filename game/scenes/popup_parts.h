// The pop-up layer of a scene: the MenuManager on "Canvas", the "PopUps" holder with the
// message pop-up (and, on the home screen, the grown-up gate and the parents' panel), and
// pop-up panels with their open and close clips.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"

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
// card (`cardSize` canvas units, showing `card`). Returns the body, to put the panel's content on.
engine::SceneObject& MakePopUpPanel(engine::Engine& e, MenuManager& menus, const std::string& name,
                                    engine::Vec2 cardSize = {820, 760}, const char* card = nullptr);

// The round close button "ButtonClose" in the top-right corner of a pop-up's `body`, `offset`
// from that corner, closing `panel`.
engine::Button& MakeCloseButton(engine::Engine& e, engine::SceneObject& body, MenuManager& menus,
                                engine::SceneObject& panel, engine::Vec2 offset = {30, 30});

// The grown-up gate "PopUpGate" and, past it, the parents' panel "PopUpParents" under "PopUps"
// (parents_parts.cpp).
void AddGateAndParents(engine::Engine& e, MenuManager& menus);

// A small button in the top-right corner of `canvas` leading to the gate and the parents'
// panel behind it (which it builds).
void AddPrivacyButton(engine::Engine& e, engine::SceneObject& canvas, MenuManager& menus);

}  // namespace game::scenes
