#include "game/shell/level_transition.h"

#include "engine/core/engine.h"
#include "game/ui/block_clicks.h"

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
}

void LevelTransition::HideSceneAndLoadNext(std::string levelName) {
  if (bLoadScene) return;  // the first destination wins
  bLoadScene = true;
  nextLevelName() = levelName;
  StopAllRoutines();
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  StartRoutine("LoadScene", LoadScene(levelName));
  if (auto* a = anim.Get()) a->SetBool("bClose", true);
}

engine::Routine LevelTransition::LoadScene(std::string levelName) {
  (void)levelName;  // the in-between scene reads nextLevelName
  co_await engine::Seconds(1.2);
  bLoadScene = false;
  engine().LoadScene("TransitionScene");
}

void LevelTransition::Open() {
  if (auto* a = anim.Get()) a->SetBool("bClose", false);
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

void LevelTransition::ShowScene() {
  Open();
}

void LevelTransition::HideAndShowSceneWithoutLoading() {
  StopAllRoutines();
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  if (auto* a = anim.Get()) a->SetBool("bClose", true);
  StartRoutine("WaitHideAndShowScene", WaitHideAndShowScene());
}

engine::Routine LevelTransition::WaitHideAndShowScene() {
  co_await engine::Seconds(2);
  Open();
}

}  // namespace game
