/*
 * Makes clips and runs the sources' plays on one backend, chosen in the constructor. On the
 * device, LoadReported only measures a file; Start decodes it at the first play and keeps the
 * samples in the clip for later ones. A clip made while its file is still coming has its plays
 * parked in waiting_ until Arrived, called from Animate or a new Play, has measured it. Play,
 * Stop, CloseVoice and SetGain each keep waiting_ in step with the voice.
 */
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
  // Covers a Virtual request and a failed device alike, so the rest of the class uses backend_
  // without a null check.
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
  // With neither file there the path stays the .ogg one, and the error names that.
  if (!AssetExists(path) && AssetExists("sounds/" + key + ".wav")) path = "sounds/" + key + ".wav";
  // A failure is cached too, so a missing sound is reported once, not on every play.
  return sounds_[key] = LoadReported(path, key);
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view assetPath) {
  std::string path(assetPath);
  // "music/calm.intro.ogg" gives "calm.intro". Without a slash find_last_of returns npos, and npos
  // + 1 is 0, so a bare file name is kept whole.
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
    // The tail starts no earlier than the head ended, so no byte is taken twice: of 100 KiB it is
    // bytes 64 to 100 KiB, of 200 KiB the last 64 KiB, from 136 KiB on.
    const Sint64 from = std::max<Sint64>(Sint64(got), size - kHeadBytes);
    std::string tail(size_t(size - from), '\0');
    got =
        SDL_RWseek(rw, from, RW_SEEK_SET) == from ? SDL_RWread(rw, tail.data(), 1, tail.size()) : 0;
    head.append(tail, 0, got);
  }
  SDL_RWclose(rw);
  float seconds = 0;
  // The real size goes along because a WAV's data chunk can run past the head; MeasureWav limits
  // the chunk's stated size by it, not by the 64 KiB read.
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
  if (AssetComing(path)) {
    std::shared_ptr<AudioClip> later(new AudioClip(std::move(name), 0));
    later->path_ = AssetPath(path);
    later->coming_ = path;
    // Held weakly, so a clip that nobody keeps is dropped instead of measured later.
    coming_.push_back(later);
    return later;
  }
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
  // A play left waiting could otherwise start on a voice number that the backend has since given
  // to another source.
  std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
  --openVoices_;
  backend_->CloseVoice(voice);
}

// True means the wait is over, not that the clip can play: a missing or unreadable file also gives
// true, with failed_ set so that Start refuses it.
bool AudioSystem::Arrived(const AudioClip& clip) {
  if (clip.coming_.empty()) return true;
  if (AssetComing(clip.coming_)) return false;
  const std::string path = std::move(clip.coming_);
  // Cleared before measuring, so the file is tried once; a moved-from string need not be empty.
  clip.coming_.clear();
  std::string why;
  std::shared_ptr<const AudioClip> measured;
  if (!backend_->isVirtual()) {
    measured = LoadHead(path, clip.name(), why);
  } else if (std::string bytes; ReadAsset(path, bytes)) {
    measured = ClipFromFile(clip.name(), bytes, &why);
    if (measured) clip.samples_ = measured->samples_;
  } else {
    why = "missing sound file " + AssetPath(path);
  }
  if (!measured) {
    clip.failed_ = true;
    Log("audio", why);
    RecordAssetError(why);
    return true;
  }
  clip.length_ = measured->length_;
  clip.stream_ = measured->stream_;
  return true;
}

void AudioSystem::Animate(Engine& e, float) {
  if (coming_.empty() || AssetsComing()) return;
  std::vector<std::weak_ptr<const AudioClip>> clips = std::move(coming_);
  coming_.clear();
  for (const auto& weak : clips)
    if (auto clip = weak.lock()) Arrived(*clip);
  std::vector<Waiting> ready = std::move(waiting_);
  waiting_.clear();
  // Each play starts from the clip's beginning at the present game time, not at the time it was
  // asked for.
  for (const Waiting& w : ready)
    if (Arrived(*w.clip)) Start(w.voice, *w.clip, w.gain, w.loop, e.time());
}

void AudioSystem::Play(int voice, const AudioSource& source, double now) {
  const AudioClip& clip = *source.clip();
  // A voice has at most one waiting play: a new one replaces it, so the sound does not start
  // twice.
  std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
  if (Arrived(clip)) {
    // A refused clip is left out of started_; a waiting one is listed at the time it was asked
    // for.
    if (!Start(voice, clip, source.Gain(), source.loop(), now)) return;
  } else {
    waiting_.push_back({voice, source.clip(), source.Gain(), source.loop()});
  }
  // At 256 entries the oldest 128 go at once, leaving 129 with the new one, so the entries are
  // shifted once in 128 starts, not on each.
  if (started_.size() >= kStartedKept)
    started_.erase(started_.begin(), started_.begin() + kStartedKept / 2);
  started_.push_back({clip.name(), source.gameObject().name(), now, source.Gain() <= 0});
}

bool AudioSystem::Start(int voice, const AudioClip& clip, float gain, bool loop, double now) {
  // Clips made from memory have no path_ and skip this. failed_ keeps a damaged file from being
  // opened and reported again on every play.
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
  if (clip.failed_) return false;
  backend_->Play(voice, clip.samples_, clip.length(), gain, loop, now);
  return true;
}

void AudioSystem::Stop(int voice) {
  // Without this a sound stopped while waiting would still start when its file arrives.
  std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
  backend_->Stop(voice);
}

bool AudioSystem::IsPlaying(int voice, double now) const {
  // A play waiting for its file counts as playing: it starts as soon as the file is here.
  for (const Waiting& w : waiting_)
    if (w.voice == voice) return true;
  return backend_->IsPlaying(voice, now);
}

void AudioSystem::SetGain(int voice, float gain) {
  // A waiting play holds the gain copied when it was asked for, so a mute or volume change must
  // reach that copy too.
  for (Waiting& w : waiting_)
    if (w.voice == voice) w.gain = gain;
  backend_->SetGain(voice, gain);
}

}  // namespace engine
