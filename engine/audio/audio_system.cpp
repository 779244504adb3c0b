#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/assets.h"

namespace engine {
namespace {
constexpr size_t kStartedKept = 256;
}

AudioSystem::AudioSystem(AudioDef def) {
  if (def.backend == AudioBackendKind::Device) {
    std::string why;
    backend_ = MakeMixerAudioBackend(def, why);
    if (!backend_) Log("audio", "no audio device (" + why + "); the game runs without sound");
  }
  if (!backend_) backend_ = MakeVirtualAudioBackend();
}

AudioSystem::~AudioSystem() {
  // Clips first: their samples belong to the device that is about to close.
  sounds_.clear();
}

bool AudioSystem::isVirtual() const {
  return backend_->isVirtual();
}

std::shared_ptr<const AudioClip> AudioSystem::Sound(std::string_view name) {
  std::string key(name);
  if (auto it = sounds_.find(key); it != sounds_.end()) return it->second;
  std::string path = "sounds/" + key + ".ogg";
  if (!AssetExists(path) && AssetExists("sounds/" + key + ".wav")) path = "sounds/" + key + ".wav";
  // A failure is cached too, so a missing sound is reported once, not on every play.
  return sounds_[key] = LoadReported(path, key);
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view assetPath) {
  std::string path(assetPath);
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = name.substr(0, name.find_last_of('.'));
  return LoadReported(path, std::move(name));
}

namespace {
// Past this a sound is streamed from its file as it plays (the music), not decoded whole: by
// length, as the decoded samples are what would fill memory.
constexpr float kStreamSeconds = 15;
// Enough of a file for the headers that give its length; an OGG page is never longer.
constexpr Sint64 kHeadBytes = 64 * 1024;
}  // namespace

std::shared_ptr<const AudioClip> AudioSystem::LoadHead(const std::string& path, std::string name,
                                                       std::string& why) {
  const std::string file = AssetPath(path);
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    why = "missing sound file " + file +
          " (sounds are made by the build; build the 'candy_assets' target)";
    return nullptr;
  }
  const Sint64 size = SDL_RWsize(rw);
  std::string head(size_t(std::clamp<Sint64>(size, 0, kHeadBytes)), '\0');
  size_t got = head.empty() ? 0 : SDL_RWread(rw, head.data(), 1, head.size());
  head.resize(got);
  // An OGG file keeps its length on its last page, which lies whole in the file's last
  // kHeadBytes; the length is read from the last page found, so the tail goes after the head.
  if (Sint64(got) < size && head.compare(0, 4, "OggS") == 0) {
    const Sint64 from = std::max<Sint64>(Sint64(got), size - kHeadBytes);
    std::string tail(size_t(size - from), '\0');
    got =
        SDL_RWseek(rw, from, RW_SEEK_SET) == from ? SDL_RWread(rw, tail.data(), 1, tail.size()) : 0;
    head.append(tail, 0, got);
  }
  SDL_RWclose(rw);
  float seconds = 0;
  if (!MeasureSoundFile(head, seconds, why, size_t(std::max<Sint64>(size, 0)))) {
    why = "cannot read sound file " + file + ": " + why;
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), seconds));
  clip->path_ = file;
  clip->stream_ = seconds > kStreamSeconds;
  return clip;
}

std::shared_ptr<const AudioClip> AudioSystem::LoadReported(const std::string& path,
                                                           std::string name) {
  std::string bytes, why;
  std::shared_ptr<const AudioClip> clip;
  if (!backend_->isVirtual()) {
    if ((clip = LoadHead(path, std::move(name), why))) return clip;
  } else if (!ReadAsset(path, bytes))
    why = "missing sound file " + AssetPath(path) +
          " (sounds are made by the build; build the 'candy_assets' target)";
  else if (!(clip = ClipFromFile(std::move(name), bytes, &why)))
    why = "cannot read sound file " + AssetPath(path) + ": " + why;
  if (clip) return clip;
  Log("audio", why);
  RecordAssetError(why);
  return nullptr;
}

std::shared_ptr<const AudioClip> AudioSystem::ClipFromFile(std::string name,
                                                           const std::string& fileBytes,
                                                           std::string* error) {
  std::shared_ptr<void> samples;
  float seconds = 0;
  std::string why;
  if (!backend_->Decode(fileBytes, samples, seconds, why)) {
    if (error) *error = why;
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), seconds));
  clip->samples_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioSystem::SilentClip(std::string name, float seconds) {
  seconds = std::max(0.0f, seconds);
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), seconds));
  clip->samples_ = backend_->Silence(seconds);
  return clip;
}

int AudioSystem::OpenVoice() {
  ++openVoices_;
  return backend_->OpenVoice();
}

void AudioSystem::CloseVoice(int voice) {
  --openVoices_;
  backend_->CloseVoice(voice);
}

void AudioSystem::Play(int voice, const AudioSource& source, double now) {
  const AudioClip& clip = *source.clip();
  if (!clip.path_.empty() && !clip.samples_ && !clip.failed_) {
    std::string why;
    if (!backend_->DecodeFile(clip.path_, clip.stream_, clip.samples_, why)) {
      // Checked at build time; a file damaged since is named once and then stays silent.
      clip.failed_ = true;
      why = "cannot decode sound file " + clip.path_ + ": " + why;
      Log("audio", why);
      RecordAssetError(why);
    }
  }
  if (clip.failed_) return;
  backend_->Play(voice, clip.samples_, clip.length(), source.Gain(), source.loop(), now);
  if (started_.size() >= kStartedKept)
    started_.erase(started_.begin(), started_.begin() + kStartedKept / 2);
  started_.push_back({clip.name(), source.gameObject().name(), now, source.Gain() <= 0});
}

void AudioSystem::Stop(int voice) {
  backend_->Stop(voice);
}

bool AudioSystem::IsPlaying(int voice, double now) const {
  return backend_->IsPlaying(voice, now);
}

void AudioSystem::SetGain(int voice, float gain) {
  backend_->SetGain(voice, gain);
}

}  // namespace engine
