/*
 * Start schedules a call by name, and that call loads the "Splash" scene.
 */
#include "game/shell/intro_loading.h"

#include "engine/core/engine.h"

namespace game {

void IntroLoading::Start() {
  // Keep this string spelled like the key in Messages().
  Invoke("LoadSpashScreen", 3.0);
}

void IntroLoading::LoadSpashScreen() {
  engine().LoadScene("Splash");
}

const engine::MessageTable* IntroLoading::Messages() const {
  static const auto table =
      engine::MessageTable().Add("LoadSpashScreen", &IntroLoading::LoadSpashScreen);
  return &table;
}

}  // namespace game
