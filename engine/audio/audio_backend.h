// The two audio backends behind AudioSystem. Private to engine/audio.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct AudioDef;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool isVirtual() const = 0;

  // Decodes a WAV or OGG file into what Play needs, and measures it.
  virtual bool Decode(const std::string& fileBytes, std::shared_ptr<void>& samples, float& seconds,
                      std::string& error) = 0;
  // Decodes a sound file on disk when it is first played; `stream` keeps it on disk and plays
  // it as it goes (long music). False with the reason when the file does not decode.
  virtual bool DecodeFile(const std::string& path, bool stream, std::shared_ptr<void>& samples,
                          std::string& error) = 0;
  virtual std::shared_ptr<void> Silence(float seconds) = 0;

  // A voice is one source's own channel, from its first Play until it is disabled.
  virtual int OpenVoice() = 0;
  virtual void CloseVoice(int voice) = 0;
  virtual void Play(int voice, const std::shared_ptr<void>& samples, float seconds, float gain,
                    bool loop, double now) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice, double now) const = 0;
  virtual void SetGain(int voice, float gain) = 0;
};

std::unique_ptr<AudioBackend> MakeVirtualAudioBackend();
// nullptr with the reason when no audio device opens.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend(const AudioDef& def, std::string& error);

// Length of a WAV or OGG (Vorbis or Opus) file from its headers, without decoding it.
// `fileSize`, when larger than the bytes given, says the bytes are the head of a WAV file of
// that size. Of an OGG file the head and the tail will do: the length is on its last page.
bool MeasureSoundFile(const std::string& fileBytes, float& seconds, std::string& error,
                      size_t fileSize = 0);

}  // namespace engine
