#include "game/shell/splash_scene.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/platform/preferences.h"

namespace game {

void SplashScene::Start() {
  sceneToLoad = "HomeScene";
  if (auto* prefs = engine().GetSystem<engine::Preferences>()) {
    int n = 1;
    // The counter stops at its largest value instead of wrapping round.
    if (prefs->HasKey("appStartedNumber")) {
      n = prefs->GetInt("appStartedNumber");
      if (n < std::numeric_limits<int>::max()) ++n;
    }
    prefs->SetInt("appStartedNumber", n);
  }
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
