// Building blocks of the game's sounds: a float signal, deterministic noise, filters, struck
// tones and noise bursts, and the finishing pass every clip goes through.
//
// Everything here is deterministic (noise comes from fixed seeds), so two builds write the
// same bytes. The palette is kept soft on purpose, for small children: tones are sums of a few
// sine partials with rounded attacks, and every clip ends up low-passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

size_t FramesFor(double seconds);
double MidiToHz(double note);  // 69 = A4 = 440 Hz
double DbToGain(double db);

// A mono or stereo signal, interleaved floats in full-scale units (-1..1).
struct Signal {
  int channels = 1;
  std::vector<float> samples;

  static Signal Silence(double seconds, int channels = 1);
  size_t Frames() const { return samples.size() / size_t(channels); }
  float& At(size_t frame, int channel) {
    return samples[frame * size_t(channels) + size_t(channel)];
  }
  float At(size_t frame, int channel) const {
    return samples[frame * size_t(channels) + size_t(channel)];
  }
};

// White noise, uniform in [-1, 1). Each recipe seeds its own so clips never depend on the order
// in which they are rendered.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float Next();
  double Uniform(double lo, double hi);

 private:
  uint64_t state_;
};

// Second-order filter (the usual cookbook forms). Not for cutoffs above ~0.45 of the rate.
class Biquad {
 public:
  static Biquad LowPass(double hz, double q = 0.7071);
  static Biquad HighPass(double hz, double q = 0.7071);
  static Biquad BandPass(double hz, double q);  // 0 dB at the centre
  float Process(float x);
  // Takes another filter's shape but keeps this one's memory, so a sweep does not click.
  void Retune(const Biquad& shape);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One sine partial of a tone: frequency ratio to the fundamental, level, and how much sooner
// than the fundamental it dies away (2 = twice as fast), since upper partials of mallets and
// plucked strings fade first.
struct Partial {
  double ratio = 1.0;
  double gain = 1.0;
  double decayScale = 1.0;
};

// A struck, plucked or blown tone. Defaults give a plain soft sine "ding".
struct ToneDef {
  std::vector<Partial> partials = {{1.0, 1.0, 1.0}};
  double attack = 0.004;  // seconds of rounded rise; under ~2 ms a tone starts with a click
  double decay = 0.4;     // seconds for the level to fall to 1/e (0 = no decay)
  double length = 1.0;    // seconds rendered; the last `release` of them fade to zero
  double release = 0.03;
  double glide = 1.0;      // frequency ratio reached after `glideTime` (1 = steady pitch)
  double glideTime = 0.0;  // seconds; the glide eases out so a bloop lands softly
  double vibratoHz = 0.0;
  double vibratoDepth = 0.0;  // as a fraction of the frequency
};

// Adds a tone that starts at `start` seconds. `pan` (-1 left .. 1 right) matters in stereo only.
void AddTone(Signal& out, double start, double hz, double gain, const ToneDef& def,
             double pan = 0.0);

// A burst of band-passed noise: crunches, swishes, pours. Defaults give a short soft "shh".
struct NoiseDef {
  double centerHz = 1500.0;
  double centerEndHz = 0.0;  // 0 = the centre stays put; else it sweeps there over the length
  double q = 1.0;
  double attack = 0.01;
  double decay = 0.05;  // 0 = no decay
  double length = 0.2;
  double release = 0.02;
  double lowPassHz = 5000.0;  // a band-pass alone lets too much hiss through its upper skirt
  uint64_t seed = 1;
};

void AddNoise(Signal& out, double start, double gain, const NoiseDef& def, double pan = 0.0);

// Rounded (raised-cosine) rise from 0 to 1 over `rise` seconds.
double SoftRise(double t, double rise);

// Last pass of a one-shot effect: removes DC and rumble, rolls off the highs, fades the first
// and last few milliseconds so neither end clicks, and scales the peak to `peakDb`.
void FinishEffect(Signal& s, double peakDb);

// Same for a loop, with the filters run around the loop (their state carried from the end into
// the start) and no fades, so the last sample leads into the first.
void FinishLoop(Signal& s, double peakDb);

// Folds everything past `loopFrames` back onto the start, so notes still ringing at the end of
// a loop are heard at its beginning, as they will be when the loop repeats.
void WrapTail(Signal& s, size_t loopFrames);

}  // namespace synth
