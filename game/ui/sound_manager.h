// The one long-lived audio service: the music and every sound effect as named sources, the
// switches for effects and music, kept by the engine, (restored from the preferences when it
// starts), and the play and stop operations every scene uses. Effects play only while sound is on
// and the music only while music is on; switching sound off mutes every source under the manager's
// object, leaving playing sounds running silently.
#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "game/ui/service.h"

namespace game {

using SoundRef = engine::Ref<engine::AudioSource>;

// A service (game/ui/service.h): one manager per run; a later copy removes itself.
class SoundManager : public engine::Component, public Service<SoundManager> {
 public:
  static constexpr const char* kServiceName = "SoundManager";

  // Kept by the running engine across scene loads; a new Engine starts with both on.
  static int32_t& musicOn() { return Switches().musicOn; }  // 1 = on, anything else = off
  static int32_t& soundOn() { return Switches().soundOn; }

  // Instance(): the manager, looked up again when the cached one is gone; nullptr when there
  // is none.

  // The sources, children of the manager's object, set by the scene builder.
  SoundRef gameplayMusic, ButtonClick, PopUpShow, PopUpHide, SelectStick, SelectFlavor,
      SelectDecoration, ShowShelf, MenuHide, CottonMachine, EatingCompleted, InsertSugar, Bite,
      MachineOn, CottonDone, Coins, UnlockedDecoration, ShowDecorationMenu, HideDecorationMenu;

  void Play_Sound(const SoundRef& sound);
  void StopAndPlay_Sound(const SoundRef& sound);
  void Stop_Sound(const SoundRef& sound);
  void Play_ButtonClick();
  void Play_PopUpShow(float time);
  void Play_PopUpHide(float time);
  void Play_Music();
  void Stop_Music();
  void MuteAllSounds();
  void UnmuteAllSounds();
  void SetSound(bool bEnabled);

  float originalMusicVolume() const { return OriginalMusicVolume; }

 protected:
  void Awake() override { RegisterService(*this); }
  void Start() override;

 private:
  engine::Routine PlayClip(SoundRef Clip, float time);
  engine::Routine FadeOut(SoundRef sound, float time);
  void SetMuteAll(bool mute);
  // Start and stop a source, and say so in the trace under the source's field name.
  void StartSource(engine::AudioSource& source);
  void StopSource(engine::AudioSource& source);
  const char* FieldName(const engine::AudioSource* source) const;
  bool Usable(const SoundRef& sound, const char* op) const;

  float OriginalMusicVolume = 1;
  struct OnOff {
    int32_t musicOn = 1, soundOn = 1;
  };
  static OnOff& Switches() { return engine::Engine::Current().Local<OnOff>(); }
};

// A settings panel with separate switches for sound and music; its buttons mark themselves
// switched off through the images on the objects "SoundOnOff" and "MusicOnOff".
class SoundSettings : public engine::Component {
 public:
  void InitialiseSoundSettings();
  void SoundOnOff();
  void MusicOnOff();
  const engine::MessageTable* Messages() const override;

 protected:
  void Awake() override { InitialiseSoundSettings(); }

 private:
  void ShowMarker(const char* name, bool show);
  void Store();
};

}  // namespace game
