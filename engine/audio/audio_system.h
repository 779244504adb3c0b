// Audio: loads clips and plays the sources' voices on one of two backends.
//   Device   SDL_mixer, one mixer channel per source. When no audio device opens, the system
//            says so in one line and runs on the virtual backend: the game plays silently.
//   Virtual  no sound at all; keeps time instead: a voice plays from its start for the
//            clip's length in game time (for ever when looping). For headless runs and tests.
// Sounds started are kept in a short list (started()), so tests can tell what was heard.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {

class AudioBackend;
class AudioSource;

enum class AudioBackendKind { Device, Virtual };

struct AudioDef {
  AudioBackendKind backend = AudioBackendKind::Device;
  int frequency = 44100;
  // Samples per mix; smaller starts sounds sooner, larger is safer on slow devices.
  int bufferSamples = 1024;
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(AudioDef def = {});
  ~AudioSystem() override;
  // Starts the plays that waited for their files (a page's second package).
  void Animate(Engine& e, float dt) override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool isVirtual() const;

  // ---- Clips --------------------------------------------------------------------------
  // The game's sound `name`: "sounds/<name>.ogg", else "sounds/<name>.wav", loaded once and
  // cached. Only the headers are read here; the sound is decoded when first played, and long
  // ones (the music) are streamed from the file. Only one streamed sound plays at a time. A missing
  // or unreadable file is logged and reported as an asset error naming the file (the app stops at
  // start-up with it); the result is then nullptr.
  std::shared_ptr<const AudioClip> Sound(std::string_view name);
  // Any WAV or OGG asset, by its path under the asset root; reported like Sound. Not cached.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view assetPath);
  // A WAV or OGG file already in memory. Returns nullptr and the reason when it cannot be
  // decoded; reports nothing.
  std::shared_ptr<const AudioClip> ClipFromFile(std::string name, const std::string& fileBytes,
                                                std::string* error = nullptr);
  // A clip of silence of the given length.
  std::shared_ptr<const AudioClip> SilentClip(std::string name, float seconds);

  // ---- What was played ----------------------------------------------------------------
  struct Started {
    std::string clip;
    std::string object;  // the source's object
    double time = 0;     // game time
    bool muted = false;  // muted or at volume 0 when it started
  };
  // The most recent starts, oldest first (at most 256).
  const std::vector<Started>& started() const { return started_; }
  void ClearStarted() { started_.clear(); }
  // Voices open now; each belongs to one live source (see AudioSource::holdsVoice).
  int openVoices() const { return openVoices_; }

 private:
  friend class AudioSource;
  int OpenVoice();
  void CloseVoice(int voice);
  void Play(int voice, const AudioSource& source, double now);
  void Stop(int voice);
  bool IsPlaying(int voice, double now) const;
  void SetGain(int voice, float gain);
  std::shared_ptr<const AudioClip> LoadReported(const std::string& path, std::string name);
  // A clip that decodes on first play, measured from the file's headers.
  std::shared_ptr<const AudioClip> LoadHead(const std::string& path, std::string name,
                                            std::string& why);
  // Decodes the clip if it is not yet and plays it on `voice`; false when it cannot.
  bool Start(int voice, const AudioClip& clip, float gain, bool loop, double now);
  // A clip whose file has come since it was made gets its length; false while it has not.
  bool Arrived(const AudioClip& clip);

  struct Waiting {
    int voice = -1;
    std::shared_ptr<const AudioClip> clip;
    float gain = 1;
    bool loop = false;
  };
  // Plays asked for while their file was still coming, in the order asked.
  std::vector<Waiting> waiting_;
  // The clips made while their file was coming, measured once the files are here.
  std::vector<std::weak_ptr<const AudioClip>> coming_;

  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> sounds_;
  std::vector<Started> started_;
  int openVoices_ = 0;
};

}  // namespace engine
