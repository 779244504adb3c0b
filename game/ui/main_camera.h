// The object of the scene's main camera, where each scene's controller sits, and named messages
// to it (animation events, the full stick, the back key). Every such message is traced.
#pragma once

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/messages.h"

namespace game {

// The main camera's object, or the object named "Main Camera"; nullptr when neither exists.
engine::SceneObject* MainCameraObject(engine::Engine& e);

// Delivers `name` to every component of the main camera's object. Returns whether one answered.
bool SendToMainCamera(engine::Engine& e, std::string_view name, const engine::MessageArg& arg = {},
                      bool requireReceiver = false);

}  // namespace game
