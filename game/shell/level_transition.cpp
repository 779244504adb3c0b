#include "game/shell/level_transition.h"

#include "engine/core/engine.h"
#include "engine/platform/assets.h"
#include "game/ui/access_choices.h"
#include "game/ui/block_clicks.h"
#include "game/ui/escape_button_manager.h"

namespace game {
void LevelTransition::Awake() {
  if (!nextLevelName().empty() && engine().activeSceneName() == "TransitionScene") {
    // The in-between scene: forward at once. This copy goes with that scene.
    engine().LoadScene(nextLevelName());
    return;
  }
  // A later scene's copy of the curtain goes; the first one stays, in whatever state it is.
  RegisterService(*this);
}

void LevelTransition::Start() {
  if (Instance() != this) return;
  anim = GetComponent<engine::Animator>();
  engine::Ref<LevelTransition> self(*this);
  EscapeButtonManager::DropWhile() = [self] {
    const LevelTransition* curtain = self.Get();
    return curtain && curtain->moving();
  };
}

void LevelTransition::HideSceneAndLoadNext(std::string levelName) {
  if (bLoadScene) return;  // the first destination wins
  bLoadScene = true;
  nextLevelName() = levelName;
  StopAllRoutines();
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  StartRoutine("LoadScene", LoadScene(levelName));
  Move(true);
}

engine::Routine LevelTransition::LoadScene(std::string levelName) {
  co_await engine::Seconds(1.2);
  // On a page the later scenes' files come while the child is on the home screen; a scene
  // asked for before they are all here waits behind the closed curtain.
  while (engine::SceneWaitsForAssets(levelName)) co_await engine::NextFrame();
  bLoadScene = false;
  engine().LoadScene("TransitionScene");
}

void LevelTransition::Move(bool close) {
  engine::Animator* a = anim.Get();
  if (!a) return;
  // Read at every move, so a choice made behind the gate shows at the next change of scene.
  a->SetBool("bCalm", ReducedMotion(engine()));
  a->SetBool("bClose", close);
}

void LevelTransition::Open() {
  Move(false);
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

bool LevelTransition::moving() const {
  if (bLoadScene) return true;
  const engine::Animator* a = anim.Get();
  if (!a) return false;
  // Closing, closed and waiting for the next scene, or asked to open but not yet animated.
  if (a->GetBool("bClose") || a->IsInState("Closing") || a->IsInState("FadeClosing")) return true;
  return (a->IsInState("Opening") || a->IsInState("FadeOpening")) && a->normalizedTime() < 1;
}

void LevelTransition::ShowScene() {
  Open();
}

void LevelTransition::HideAndShowSceneWithoutLoading() {
  StopAllRoutines();
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  Move(true);
  StartRoutine("WaitHideAndShowScene", WaitHideAndShowScene());
}

engine::Routine LevelTransition::WaitHideAndShowScene() {
  co_await engine::Seconds(2);
  Open();
}

}  // namespace game
