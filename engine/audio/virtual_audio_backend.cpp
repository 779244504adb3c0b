// The virtual backend: no device, only time. A voice plays from the game time it started for
// its clip's length, or for ever when looping.
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

class VirtualAudioBackend final : public AudioBackend {
 public:
  bool isVirtual() const override { return true; }

  bool Decode(const std::string& fileBytes, std::shared_ptr<void>& samples, float& seconds,
              std::string& error) override {
    samples.reset();
    return MeasureSoundFile(fileBytes, seconds, error);
  }
  bool DecodeFile(const std::string&, bool, std::shared_ptr<void>& samples, std::string&) override {
    samples.reset();
    return true;
  }
  std::shared_ptr<void> Silence(float) override { return nullptr; }

  int OpenVoice() override {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].open) {
        voices_[i] = Voice{.open = true};
        return static_cast<int>(i);
      }
    voices_.push_back(Voice{.open = true});
    return static_cast<int>(voices_.size() - 1);
  }
  void CloseVoice(int voice) override {
    if (Voice* v = Get(voice)) *v = Voice{};
  }
  void Play(int voice, const std::shared_ptr<void>&, float seconds, float gain, bool loop,
            double now) override {
    if (Voice* v = Get(voice)) *v = Voice{true, true, loop, now, seconds, gain};
  }
  void Stop(int voice) override {
    if (Voice* v = Get(voice)) v->playing = false;
  }
  bool IsPlaying(int voice, double now) const override {
    const Voice* v = const_cast<VirtualAudioBackend*>(this)->Get(voice);
    if (!v || !v->playing || v->length <= 0) return false;
    // Game time is a sum of frame times; a microsecond's grace keeps ten frames of 0.1 s
    // from falling short of a 1 s clip by a rounding error.
    return v->loop || now - v->start < v->length - 1e-6;
  }
  void SetGain(int voice, float gain) override {
    if (Voice* v = Get(voice)) v->gain = gain;
  }

 private:
  struct Voice {
    bool open = false;
    bool playing = false;
    bool loop = false;
    double start = 0;
    float length = 0;
    float gain = 1;
  };
  Voice* Get(int voice) {
    return voice >= 0 && size_t(voice) < voices_.size() && voices_[voice].open ? &voices_[voice]
                                                                               : nullptr;
  }
  std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeVirtualAudioBackend() {
  return std::make_unique<VirtualAudioBackend>();
}

}  // namespace engine
