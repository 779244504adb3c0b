/*
 * Turns a source's settings into calls on the AudioSystem through a voice number. The first Play
 * that passes its checks opens the voice and OnDisable closes it; in between, volume and mute
 * changes go straight to it. A voice_ of 0 or more means system_ is set, so the other methods test
 * voice_ alone.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      mute_(other.mute_),
      loop_(other.loop_) {}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // While muted this sends 0 but volume_ keeps the new value, which SetMute(false) then sends.
  if (voice_ >= 0) system_->SetGain(voice_, Gain());
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_ >= 0) system_->SetGain(voice_, Gain());
}

void AudioSource::Play() {
  if (!clip_) return;
  if (!isActiveAndEnabled()) {
    Log("audio", "'" + gameObject().name() + "' cannot play '" + clip_->name() +
                     "': its source is disabled or its object inactive");
    return;
  }
  if (voice_ < 0) {
    system_ = engine().GetSystem<AudioSystem>();
    if (!system_) return;
    voice_ = system_->OpenVoice();
  }
  system_->Play(voice_, *this, engine().time());
}

void AudioSource::Stop() {
  if (voice_ >= 0) system_->Stop(voice_);
}

bool AudioSource::isPlaying() const {
  return voice_ >= 0 && system_->IsPlaying(voice_, engine().time());
}

void AudioSource::OnDisable() {
  if (voice_ < 0) return;
  system_->CloseVoice(voice_);
  voice_ = -1;
}

}  // namespace engine
