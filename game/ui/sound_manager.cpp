/*
 * Plays the music and the effects and keeps their on/off switches in step with the preferences.
 * SoundManager::Start loads the switches and applies them; the settings panel flips them, calls
 * the manager and stores the result. Both classes share the same two switches, so the panel still
 * works when there is no manager. Sources start and stop through StartSource and StopSource, which
 * put each change in the trace. Turning sound off only mutes, while turning music off fades it out
 * and stops it.
 */
#include "game/ui/sound_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "engine/ui/image.h"

namespace game {
namespace {
engine::Preferences* Prefs(engine::Engine& e) {
  return e.GetSystem<engine::Preferences>();
}
}  // namespace

// Compares pointers in table order. Callers pass the address of a real source, so a field that is
// not set cannot match. A source held by none of these fields gets an empty name in the trace, so
// a new field needs a row here.
const char* SoundManager::FieldName(const engine::AudioSource* source) const {
  const std::pair<const SoundRef*, const char*> fields[] = {
      {&gameplayMusic, "gameplayMusic"},
      {&ButtonClick, "ButtonClick"},
      {&PopUpShow, "PopUpShow"},
      {&PopUpHide, "PopUpHide"},
      {&SelectStick, "SelectStick"},
      {&SelectFlavor, "SelectFlavor"},
      {&SelectDecoration, "SelectDecoration"},
      {&ShowShelf, "ShowShelf"},
      {&MenuHide, "MenuHide"},
      {&CottonMachine, "CottonMachine"},
      {&EatingCompleted, "EatingCompleted"},
      {&InsertSugar, "InsertSugar"},
      {&Bite, "Bite"},
      {&MachineOn, "MachineOn"},
      {&CottonDone, "CottonDone"},
      {&Coins, "Coins"},
      {&UnlockedDecoration, "UnlockedDecoration"},
      {&ShowDecorationMenu, "ShowDecorationMenu"},
      {&HideDecorationMenu, "HideDecorationMenu"},
  };
  for (auto& [field, name] : fields)
    if (field->Get() == source) return name;
  return "";
}

void SoundManager::StartSource(engine::AudioSource& source) {
  source.Play();
  engine::Trace::Emit("sound", {{"name", FieldName(&source)}, {"action", "play"}});
}

void SoundManager::StopSource(engine::AudioSource& source) {
  source.Stop();
  engine::Trace::Emit("sound", {{"name", FieldName(&source)}, {"action", "stop"}});
}

void SoundManager::Start() {
  // Read before the music is started below, because Play_Music and FadeOut go back to this volume.
  if (auto* music = gameplayMusic.Get()) OriginalMusicVolume = music->volume();
  engine::Preferences* prefs = Prefs(engine());
  // With nothing stored yet, sound is switched on and that choice is written as 1.
  if (!prefs || !prefs->HasKey("SoundOn")) {
    SetSound(true);
  } else {
    soundOn() = prefs->GetInt("SoundOn", 1);
    if (soundOn() == 0)
      MuteAllSounds();
    else
      UnmuteAllSounds();
  }
  musicOn() = prefs ? prefs->GetInt("MusicOn", 1) : 1;
  if (musicOn() == 1)
    Play_Music();
  else
    Stop_Music();
  if (auto* device = engine().GetSystem<engine::Device>()) device->KeepScreenOn(true);
}

void SoundManager::SetSound(bool bEnabled) {
  engine::Preferences* prefs = Prefs(engine());
  if (prefs) prefs->SetInt("SoundOn", bEnabled ? 1 : 0);
  if (bEnabled)
    UnmuteAllSounds();
  else
    MuteAllSounds();
  // Read back from the store when there is one, so the switch matches what was kept; otherwise it
  // follows the argument.
  soundOn() = prefs ? prefs->GetInt("SoundOn", 0) : (bEnabled ? 1 : 0);
}

void SoundManager::SetMuteAll(bool mute) {
  // Only direct children are visited; a source deeper down keeps its mute state.
  for (size_t i = 0; i < gameObject().childCount(); ++i) {
    // Every child is expected to carry a source; one without is skipped rather than fatal.
    if (auto* source = gameObject().child(i)->GetComponent<engine::AudioSource>())
      source->SetMute(mute);
  }
}

void SoundManager::MuteAllSounds() {
  SetMuteAll(true);
}
void SoundManager::UnmuteAllSounds() {
  SetMuteAll(false);
}

// `op` names the calling method in the log. Callers dereference the source straight afterwards, so
// they must return on false.
bool SoundManager::Usable(const SoundRef& sound, const char* op) const {
  if (sound) return true;
  engine::Log("sound", std::string(op) + " was given a source that is not set in the scene");
  return false;
}

void SoundManager::Play_Sound(const SoundRef& sound) {
  if (!Usable(sound, "Play_Sound")) return;
  // A source still playing is left to finish, so repeated calls do not restart it.
  if (!sound->isPlaying() && soundOn() == 1) StartSource(*sound);
}

void SoundManager::StopAndPlay_Sound(const SoundRef& sound) {
  if (!Usable(sound, "StopAndPlay_Sound")) return;
  // The stop does not depend on the switch: with sound off, a source running muted is stopped and
  // not started again.
  if (sound->isPlaying()) StopSource(*sound);
  if (soundOn() == 1) StartSource(*sound);
}

void SoundManager::Stop_Sound(const SoundRef& sound) {
  if (!Usable(sound, "Stop_Sound")) return;
  if (sound->isPlaying()) StopSource(*sound);
}

void SoundManager::Play_ButtonClick() {
  if (ButtonClick && ButtonClick->hasClip() && soundOn() == 1) StartSource(*ButtonClick);
}

void SoundManager::Play_PopUpShow(float time) {
  if (PopUpShow && PopUpShow->hasClip() && soundOn() == 1)
    StartRoutine("PlayClip", PlayClip(PopUpShow, time));
}

void SoundManager::Play_PopUpHide(float time) {
  if (PopUpHide && PopUpHide->hasClip() && soundOn() == 1)
    StartRoutine("PlayClip", PlayClip(PopUpHide, time));
}

// Clip is held by value because the routine outlives the call that started it. It is resolved only
// after the wait, as the source may be gone by then.
engine::Routine SoundManager::PlayClip(SoundRef Clip, float time) {
  co_await engine::Seconds(time);
  // The switch is not asked again: a sound already promised plays (muted if sound went off).
  if (auto* s = Clip.Get()) StartSource(*s);
}

void SoundManager::Play_Music() {
  engine::AudioSource* music = gameplayMusic.Get();
  // musicOn must be 1 before the call, so MusicOnOff sets it first.
  if (!music || !music->hasClip() || musicOn() != 1 || music->isPlaying()) return;
  music->SetVolume(OriginalMusicVolume);
  StartSource(*music);
}

void SoundManager::Stop_Music() {
  engine::AudioSource* music = gameplayMusic.Get();
  // Here musicOn must still be 1, so MusicOnOff calls this before clearing it.
  if (!music || !music->hasClip() || musicOn() != 1) return;
  StartRoutine("FadeOut", FadeOut(gameplayMusic, 0.1f));
}

engine::Routine SoundManager::FadeOut(SoundRef sound, float time) {
  engine::AudioSource* s = sound.Get();
  if (!s) co_return;
  float restore = s->volume();
  // An earlier fade may already have lowered the music, so its present volume is no guide; the one
  // saved in Start is restored instead.
  if (gameplayMusic && s->gameObject().name() == gameplayMusic->gameObject().name())
    restore = OriginalMusicVolume;
  // One step per frame, not per second: from full volume it is silent on the 10th step and
  // stopped on the 11th, whatever the frame rate.
  for (;;) {
    // Resolved again on each pass, since the source can disappear between frames.
    s = sound.Get();
    if (!s) co_return;
    // From 0.32 with a step of 0.1 the volume goes 0.22, 0.12, 0.02, and the fourth pass stops the
    // source.
    if (s->volume() <= 0.05f) {
      StopSource(*s);
      // Restored after the stop, so the jump back up is not heard and the next play starts at the
      // right level.
      s->SetVolume(restore);
      co_return;
    }
    float v = s->volume() - time;
    // Repeated float subtraction can leave a tiny remainder or go below zero; both become exactly
    // 0.
    s->SetVolume(v < 1e-4f ? 0.0f : v);
    co_await engine::NextFrame();
  }
}

// ---- Settings panel ---------------------------------------------------------------------

void SoundSettings::ShowMarker(const char* name, bool show) {
  engine::SceneObject* o = engine().Find(name);
  if (!o) {
    engine::Log("sound", std::string("the settings panel has no '") + name + "' button");
    return;
  }
  if (auto* img = o->GetComponent<engine::Image>()) img->SetEnabled(show);
}

// Changes only the shared switches and the markers; no source is muted or started. A missing key
// or store counts as on.
void SoundSettings::InitialiseSoundSettings() {
  engine::Preferences* prefs = engine().GetSystem<engine::Preferences>();
  SoundManager::musicOn() = prefs ? prefs->GetInt("MusicOn", 1) : 1;
  SoundManager::soundOn() = prefs ? prefs->GetInt("SoundOn", 1) : 1;
  ShowMarker("SoundOnOff", SoundManager::soundOn() == 0);
  ShowMarker("MusicOnOff", SoundManager::musicOn() == 0);
}

void SoundSettings::Store() {
  if (auto* prefs = engine().GetSystem<engine::Preferences>()) {
    prefs->SetInt("SoundOn", SoundManager::soundOn());
    prefs->SetInt("MusicOn", SoundManager::musicOn());
    prefs->Save();
  }
}

void SoundSettings::SoundOnOff() {
  SoundManager* sm = SoundManager::Instance();
  if (SoundManager::soundOn() == 1) {
    SoundManager::soundOn() = 0;
    if (sm) sm->MuteAllSounds();
    ShowMarker("SoundOnOff", true);
  } else {
    // Set before Play_ButtonClick, which does nothing while the switch is off; the unmute makes
    // that click audible.
    SoundManager::soundOn() = 1;
    if (sm) {
      sm->UnmuteAllSounds();
      sm->Play_ButtonClick();
    }
    ShowMarker("SoundOnOff", false);
  }
  Store();
}

void SoundSettings::MusicOnOff() {
  SoundManager* sm = SoundManager::Instance();
  if (sm) sm->Play_ButtonClick();
  if (SoundManager::musicOn() == 1) {
    if (sm) sm->Stop_Music();
    SoundManager::musicOn() = 0;
    ShowMarker("MusicOnOff", true);
  } else {
    SoundManager::musicOn() = 1;
    if (sm) sm->Play_Music();
    ShowMarker("MusicOnOff", false);
  }
  Store();
}

const engine::MessageTable* SoundSettings::Messages() const {
  // Built on the first call and shared by all panels; being static, it outlives the returned
  // pointer's use.
  static const auto table = engine::MessageTable()
                                .Add("SoundOnOff", &SoundSettings::SoundOnOff)
                                .Add("MusicOnOff", &SoundSettings::MusicOnOff);
  return &table;
}

}  // namespace game
