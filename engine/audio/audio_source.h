// An audio source: one playable sound on an object, with its clip, volume, mute and loop.
// Each source has its own voice (a mixer channel on the sound card), so a muted source keeps
// playing silently and can be unmuted mid-sound. Disabling the source or deactivating its
// object stops it. Without an AudioSystem in the engine a source is silent and never playing.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // A copy takes the settings, not the playback.
  AudioSource(const AudioSource& other);

  // Changing the clip stops the source. Default: none.
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip);
  bool hasClip() const { return clip_ != nullptr; }

  // 0..1, applied at once, also to a playing sound. Default: 1.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Silences the source without stopping it. Default: false.
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  // Applies from the next Play. Default: false.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Starts the clip from its beginning, restarting it if it is playing. Does nothing without
  // a clip or while the source is disabled.
  void Play();
  void Stop();
  // A non-looping clip stops playing once its length has passed.
  bool isPlaying() const;
  // Whether the source has a voice of the audio system open (from its first Play until it is
  // disabled).
  bool holdsVoice() const { return voice_ >= 0; }

 protected:
  void OnDisable() override;

 private:
  friend class AudioSystem;
  float Gain() const { return mute_ ? 0.0f : volume_; }

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool loop_ = false;
  AudioSystem* system_ = nullptr;
  int voice_ = -1;
};

}  // namespace engine
