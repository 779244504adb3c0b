/*
 * Clears the three workshop choices on arrival, opens the curtain and holds taps back meanwhile;
 * the home handler silences the machine and closes the curtain toward HomeScene. Each singleton is
 * tested first, so the scene also runs where one is absent.
 */
#include "game/workshop/workshop_placeholder.h"

#include "game/shell/game_data.h"
#include "game/shell/level_transition.h"
#include "game/ui/block_clicks.h"
#include "game/ui/sound_manager.h"

namespace game {

void WorkshopPlaceholder::Start() {
  GameData::SelectedShape = GameData::SelectedStick = GameData::SelectedFlavor = 0;
  if (auto* curtain = LevelTransition::Instance()) curtain->ShowScene();
  if (auto* b = BlockClicks::Instance()) {
    // Blocks now; the delayed call lifts it after 1.1 s.
    b->SetBlockAll(true);
    b->SetBlockAllDelay(1.1f, false);
  }
}

void WorkshopPlaceholder::ButtonHomeClicked() {
  if (auto* sm = SoundManager::Instance()) {
    sm->Play_ButtonClick();
    sm->Stop_Sound(sm->CottonMachine);
  }
  if (auto* curtain = LevelTransition::Instance()) curtain->HideSceneAndLoadNext("HomeScene");
}

const engine::MessageTable* WorkshopPlaceholder::Messages() const {
  static const auto table =
      engine::MessageTable().Add("ButtonHomeClicked", &WorkshopPlaceholder::ButtonHomeClicked);
  return &table;
}

}  // namespace game
