// The sound card through SDL_mixer. Every voice owns one mixer channel, so a source's volume
// and mute are that channel's volume, and a muted sound runs on silently.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"

namespace engine {
namespace {

int MixVolume(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A decoded sound, or a streamed one (SDL_mixer's one music stream).
struct MixSound {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  ~MixSound() {
    // Both free calls halt what still plays them, and are safe after the device has closed,
    // so a clip may outlive the system.
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
  }
};

std::shared_ptr<void> Own(Mix_Chunk* chunk) {
  auto s = std::make_shared<MixSound>();
  s->chunk = chunk;
  return s;
}

class MixerAudioBackend final : public AudioBackend {
 public:
  bool Open(const AudioDef& def, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdlAudio_ = true;
    Mix_Init(MIX_INIT_OGG);  // without it OGG clips fail to load, each with its own message
    if (Mix_OpenAudio(def.frequency, MIX_DEFAULT_FORMAT, 2, def.bufferSamples) != 0) {
      error = Mix_GetError();
      return false;
    }
    open_ = true;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels);
    bytesPerSecond_ = double(frequency_) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const int have = Mix_AllocateChannels(16);
    for (int c = have - 1; c >= 0; --c) free_.push_back(c);
    return true;
  }

  ~MixerAudioBackend() override {
    if (open_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      Mix_CloseAudio();
    }
    Mix_Quit();
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool isVirtual() const override { return false; }

  bool Decode(const std::string& fileBytes, std::shared_ptr<void>& samples, float& seconds,
              std::string& error) override {
    SDL_RWops* rw = SDL_RWFromConstMem(fileBytes.data(), static_cast<int>(fileBytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      error = Mix_GetError();
      return false;
    }
    seconds = float(chunk->alen / bytesPerSecond_);
    samples = Own(chunk);
    return true;
  }

  bool DecodeFile(const std::string& path, bool stream, std::shared_ptr<void>& samples,
                  std::string& error) override {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
      error = SDL_GetError();
      return false;
    }
    auto sound = std::make_shared<MixSound>();
    if (stream)
      sound->music = Mix_LoadMUS_RW(rw, 1);
    else
      sound->chunk = Mix_LoadWAV_RW(rw, 1);
    if (!sound->music && !sound->chunk) {
      error = Mix_GetError();
      return false;
    }
    samples = std::move(sound);
    return true;
  }

  std::shared_ptr<void> Silence(float seconds) override {
    const auto bytes = static_cast<Uint32>(std::max(0.0, seconds * bytesPerSecond_)) & ~Uint32(3);
    auto* buffer = static_cast<Uint8*>(SDL_calloc(1, bytes ? bytes : 4));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer, bytes);
    if (!chunk) {
      SDL_free(buffer);
      return nullptr;
    }
    chunk->allocated = 1;  // so Mix_FreeChunk frees the buffer too
    return Own(chunk);
  }

  int OpenVoice() override {
    if (free_.empty()) {
      const int have = Mix_AllocateChannels(-1);
      Mix_AllocateChannels(have + 8);
      for (int c = have + 7; c >= have; --c) free_.push_back(c);
    }
    const int channel = free_.back();
    free_.pop_back();
    return channel;
  }
  void CloseVoice(int voice) override {
    if (voice < 0) return;
    Stop(voice);
    free_.push_back(voice);
  }
  void Play(int voice, const std::shared_ptr<void>& samples, float, float gain, bool loop,
            double) override {
    if (voice < 0 || !samples) return;
    const auto* sound = static_cast<const MixSound*>(samples.get());
    Stop(voice);
    if (sound->music) {
      // One stream plays at a time: the voice that starts it takes it over.
      musicVoice_ = voice;
      Mix_VolumeMusic(MixVolume(gain));
      Mix_PlayMusic(sound->music, loop ? -1 : 1);
      return;
    }
    Mix_Volume(voice, MixVolume(gain));
    Mix_PlayChannel(voice, sound->chunk, loop ? -1 : 0);
  }
  void Stop(int voice) override {
    if (voice < 0) return;
    if (voice == musicVoice_) {
      Mix_HaltMusic();
      musicVoice_ = -1;
    }
    Mix_HaltChannel(voice);
  }
  bool IsPlaying(int voice, double) const override {
    if (voice < 0) return false;
    if (voice == musicVoice_) return Mix_PlayingMusic();
    return Mix_Playing(voice);
  }
  void SetGain(int voice, float gain) override {
    if (voice < 0) return;
    if (voice == musicVoice_)
      Mix_VolumeMusic(MixVolume(gain));
    else
      Mix_Volume(voice, MixVolume(gain));
  }

 private:
  bool sdlAudio_ = false;
  bool open_ = false;
  int frequency_ = 0;
  double bytesPerSecond_ = 1;
  std::vector<int> free_;
  int musicVoice_ = -1;  // the voice playing the music stream
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend(const AudioDef& def, std::string& error) {
  auto backend = std::make_unique<MixerAudioBackend>();
  if (!backend->Open(def, error)) return nullptr;
  return backend;
}

}  // namespace engine
