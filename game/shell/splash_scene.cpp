#include "game/shell/splash_scene.h"

#include "engine/core/engine.h"
#include "engine/platform/preferences.h"

namespace game {

void SplashScene::Start() {
  sceneToLoad = "HomeScene";
  // Counted as an addition to what the file holds when it is saved, so two copies started
  // together count two starts; the counter stops at its largest value instead of wrapping.
  if (auto* prefs = engine().GetSystem<engine::Preferences>()) prefs->AddInt("appStartedNumber", 1);
  StartRoutine("LoadScene", LoadScene());
}

engine::Routine SplashScene::LoadScene() {
  // Single-precision steps on purpose: twenty of them make 1.0000001, so the home screen is
  // asked for after exactly twenty waits.
  while (myProgress < 1.0f) {
    myProgress += 0.05f;
    co_await engine::Seconds(0.05);
  }
  engine().LoadScene(sceneToLoad);
}

}  // namespace game
