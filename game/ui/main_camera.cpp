/*
 * Finds the object that receives a scene's named messages, by the main camera first and by name
 * second. A message is traced before it is sent, so the trace shows it even when nothing answers.
 */
#include "game/ui/main_camera.h"

#include "engine/core/trace.h"
#include "engine/render/camera.h"

namespace game {

engine::SceneObject* MainCameraObject(engine::Engine& e) {
  if (engine::Camera* cam = engine::Camera::Main()) return &cam->gameObject();
  return e.Find("Main Camera");
}

bool SendToMainCamera(engine::Engine& e, std::string_view name, const engine::MessageArg& arg,
                      bool requireReceiver) {
  engine::SceneObject* cam = MainCameraObject(e);
  if (!cam) return false;
  engine::Trace::Emit("message", {{"name", name}});
  return engine::SendMessage(*cam, name, arg, requireReceiver);
}

}  // namespace game
