/*
 * Opens the home screen and answers its buttons. Start opens the curtain, and Play closes it again
 * on the way to "Gameplay". The sound and music flags live in SoundManager, not here, so each
 * press of the Sound button changes them there and then brings the mark and the preferences into
 * line.
 */
#include "game/shell/home_scene.h"

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "game/shell/level_transition.h"
#include "game/ui/block_clicks.h"
#include "game/ui/sound_manager.h"

namespace game {

void HomeScene::MultiTouchOff() {
  if (auto* input = engine().GetSystem<engine::Input>()) input->SetMultiTouch(false);
}

void HomeScene::Awake() {
  MultiTouchOff();
}

void HomeScene::Start() {
  MultiTouchOff();
  LevelTransition::Require().ShowScene();
  BlockClicks::Require().BlockFor(1);
  // Any value but 1 counts as off and shows the mark, the same test btnSoundClicked makes.
  if (auto* mark = SoundOff.Get()) mark->SetEnabled(SoundManager::soundOn() != 1);
}

void HomeScene::btnPlayClick() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  // A repeated press is harmless: the curtain ignores further requests until the pending load goes
  // through.
  LevelTransition::Require().HideSceneAndLoadNext("Gameplay");
  BlockClicks::Require().BlockFor(1);
}

void HomeScene::btnSoundClicked() {
  SoundManager* sm = SoundManager::Instance();
  if (SoundManager::soundOn() == 1) {
    if (auto* mark = SoundOff.Get()) mark->SetEnabled(true);
    SoundManager::soundOn() = 0;
    if (sm) sm->MuteAllSounds();
  } else {
    if (auto* mark = SoundOff.Get()) mark->SetEnabled(false);
    SoundManager::soundOn() = 1;
    if (sm) {
      sm->UnmuteAllSounds();
      sm->Play_ButtonClick();  // only now, with sound on, does the click sound
    }
  }
  // Judged on its own value; the manager fades music out only while musicOn is still 1 and
  // starts it only once musicOn is 1, hence the order.
  if (SoundManager::musicOn() == 1) {
    if (sm) sm->Stop_Music();
    SoundManager::musicOn() = 0;
  } else {
    SoundManager::musicOn() = 1;
    if (sm) sm->Play_Music();
  }
  // Comes after both flags have flipped, so the new pair is stored: from 1 and 1, a press writes 0
  // and 0. Without a Preferences system the change stays in memory only.
  if (auto* prefs = engine().GetSystem<engine::Preferences>()) {
    prefs->SetInt("SoundOn", SoundManager::soundOn());
    prefs->SetInt("MusicOn", SoundManager::musicOn());
    prefs->Save();
  }
  BlockClicks::Require().BlockFor(0.3f);
}

void HomeScene::ExitGame() {
  if (auto* device = engine().GetSystem<engine::Device>()) device->Quit(engine());
}

const engine::MessageTable* HomeScene::Messages() const {
  static const auto table = engine::MessageTable().Add("ExitGame", &HomeScene::ExitGame);
  return &table;
}

}  // namespace game
