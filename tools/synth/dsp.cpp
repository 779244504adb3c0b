#include "tools/synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Equal-power pan; a mono signal ignores it.
void PanGains(int channels, double pan, double* left, double* right) {
  if (channels == 1) {
    *left = *right = 1.0;
    return;
  }
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  *left = std::cos(angle) * std::sqrt(2.0);
  *right = std::sin(angle) * std::sqrt(2.0);
}

// The envelope shared by tones and noise: rounded rise, exponential fall, rounded release.
double Envelope(double t, double attack, double decay, double length, double release) {
  if (t < 0.0 || t >= length) return 0.0;
  double e = SoftRise(t, attack);
  if (decay > 0.0) e *= std::exp(-t / decay);
  const double untilEnd = length - t;
  if (untilEnd < release) e *= SoftRise(untilEnd, release);
  return e;
}

void Mix(Signal& out, size_t frame, double value, double left, double right) {
  if (frame >= out.Frames()) return;
  out.At(frame, 0) += float(value * left);
  if (out.channels > 1) out.At(frame, 1) += float(value * right);
}

double Peak(const Signal& s) {
  double peak = 0.0;
  for (float v : s.samples) peak = std::max(peak, double(std::fabs(v)));
  return peak;
}

void Scale(Signal& s, double peakDb) {
  const double peak = Peak(s);
  if (peak <= 0.0) return;
  const double gain = DbToGain(peakDb) / peak;
  for (float& v : s.samples) v = float(v * gain);
}

// The filter chain every clip ends with: 30 Hz high-pass against DC and rumble that small
// speakers cannot play anyway, and a gentle 6.5 kHz low-pass so nothing is shrill.
struct FinishFilters {
  Biquad highPass = Biquad::HighPass(30.0);
  Biquad lowPass = Biquad::LowPass(6500.0, 0.6);
  float Process(float x) { return lowPass.Process(highPass.Process(x)); }
};

}  // namespace

size_t FramesFor(double seconds) {
  return size_t(std::llround(seconds * kSampleRate));
}
double MidiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
double DbToGain(double db) {
  return std::pow(10.0, db / 20.0);
}

Signal Signal::Silence(double seconds, int channels) {
  Signal s;
  s.channels = channels;
  s.samples.assign(FramesFor(seconds) * size_t(channels), 0.0f);
  return s;
}

float Noise::Next() {
  // xorshift64*: small, fast and the same on every compiler.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
  return float(double(r >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

double Noise::Uniform(double lo, double hi) {
  return lo + (hi - lo) * (Next() * 0.5 + 0.5);
}

Biquad Biquad::LowPass(double hz, double q) {
  const double w = 2.0 * kPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = (1 - c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(double hz, double q) {
  const double w = 2.0 * kPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = (1 + c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(double hz, double q) {
  const double w = 2.0 * kPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad f;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

void Biquad::Retune(const Biquad& shape) {
  b0_ = shape.b0_;
  b1_ = shape.b1_;
  b2_ = shape.b2_;
  a1_ = shape.a1_;
  a2_ = shape.a2_;
}

float Biquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return float(y);
}

double SoftRise(double t, double rise) {
  if (rise <= 0.0 || t >= rise) return 1.0;
  if (t <= 0.0) return 0.0;
  return 0.5 - 0.5 * std::cos(kPi * t / rise);
}

void AddTone(Signal& out, double start, double hz, double gain, const ToneDef& def, double pan) {
  double left, right;
  PanGains(out.channels, pan, &left, &right);
  const size_t first = FramesFor(start);
  const size_t count =
      std::min(FramesFor(def.length), out.Frames() - std::min(first, out.Frames()));
  const double step = 2.0 * kPi * hz / kSampleRate;
  const bool bends = (def.glide != 1.0 && def.glideTime > 0.0) || def.vibratoDepth > 0.0;

  // Per partial: its level falls by a fixed factor per sample, and (at a steady pitch) its
  // sine is a unit phasor turned by a fixed angle per sample, which is much cheaper than
  // calling exp and sin for every sample of every note.
  struct Voice {
    double gain, level = 1.0, fall = 1.0, re = 1.0, im = 0.0, turnRe, turnIm, ratio;
  };
  std::vector<Voice> voices;
  for (const Partial& p : def.partials) {
    Voice v{.gain = p.gain,
            .turnRe = std::cos(step * p.ratio),
            .turnIm = std::sin(step * p.ratio),
            .ratio = p.ratio};
    if (def.decay > 0.0) v.fall = std::exp(-p.decayScale / (def.decay * kSampleRate));
    voices.push_back(v);
  }
  // Phase is accumulated so glides and vibrato bend the pitch without jumps.
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / kSampleRate;
    double shape = SoftRise(t, def.attack);
    const double untilEnd = def.length - t;
    if (untilEnd < def.release) shape *= SoftRise(untilEnd, def.release);
    double value = 0.0;
    if (bends) {
      double ratio = 1.0;
      if (def.glide != 1.0 && def.glideTime > 0.0) {
        const double u = std::min(t / def.glideTime, 1.0);
        ratio = std::pow(def.glide, 1.0 - (1.0 - u) * (1.0 - u));  // eases out
      }
      if (def.vibratoDepth > 0.0)
        ratio *= 1.0 + def.vibratoDepth * std::sin(2.0 * kPi * def.vibratoHz * t);
      phase += step * ratio;
      for (Voice& v : voices) {
        value += v.gain * v.level * std::sin(phase * v.ratio);
        v.level *= v.fall;
      }
    } else {
      for (Voice& v : voices) {
        value += v.gain * v.level * v.im;
        const double re = v.re * v.turnRe - v.im * v.turnIm;
        v.im = v.re * v.turnIm + v.im * v.turnRe;
        v.re = re;
        v.level *= v.fall;
      }
      // Rounding would slowly grow or shrink the phasors; pull them back onto the circle.
      if (i % 1024 == 1023)
        for (Voice& v : voices) {
          const double norm = 1.0 / std::hypot(v.re, v.im);
          v.re *= norm;
          v.im *= norm;
        }
    }
    Mix(out, first + i, gain * shape * value, left, right);
  }
}

void AddNoise(Signal& out, double start, double gain, const NoiseDef& def, double pan) {
  double left, right;
  PanGains(out.channels, pan, &left, &right);
  Noise noise(def.seed);
  const size_t first = FramesFor(start);
  const size_t count = FramesFor(def.length);
  Biquad filter = Biquad::BandPass(def.centerHz, def.q);
  Biquad soften = Biquad::LowPass(def.lowPassHz);
  // A sweeping centre needs fresh coefficients; every 64 samples is smooth enough to the ear.
  const bool sweeps = def.centerEndHz > 0.0 && def.centerEndHz != def.centerHz;
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / kSampleRate;
    if (sweeps && i % 64 == 0) {
      const double u = t / def.length;
      const double hz = def.centerHz * std::pow(def.centerEndHz / def.centerHz, u);
      filter.Retune(Biquad::BandPass(hz, def.q));
    }
    const double env = Envelope(t, def.attack, def.decay, def.length, def.release);
    Mix(out, first + i, gain * env * soften.Process(filter.Process(noise.Next())), left, right);
  }
}

void FinishEffect(Signal& s, double peakDb) {
  for (int ch = 0; ch < s.channels; ++ch) {
    FinishFilters filters;
    for (size_t i = 0; i < s.Frames(); ++i) s.At(i, ch) = filters.Process(s.At(i, ch));
  }
  // 5 ms in, 15 ms out: short enough to keep a mallet's snap, long enough not to click.
  const size_t frames = s.Frames();
  const size_t fadeIn = std::min(FramesFor(0.005), frames / 2);
  const size_t fadeOut = std::min(FramesFor(0.015), frames / 2);
  for (int ch = 0; ch < s.channels; ++ch) {
    for (size_t i = 0; i < fadeIn; ++i)
      s.At(i, ch) *= float(SoftRise(double(i) / kSampleRate, 0.005));
    for (size_t i = 0; i < fadeOut; ++i)
      s.At(frames - 1 - i, ch) *= float(SoftRise(double(i) / kSampleRate, 0.015));
  }
  Scale(s, peakDb);
}

void FinishLoop(Signal& s, double peakDb) {
  const size_t frames = s.Frames();
  for (int ch = 0; ch < s.channels; ++ch) {
    FinishFilters filters;
    // One lap to bring the filters into the loop's steady state, then the lap that is kept:
    // its first sample then follows on from the last one.
    for (size_t i = 0; i < frames; ++i) filters.Process(s.At(i, ch));
    for (size_t i = 0; i < frames; ++i) s.At(i, ch) = filters.Process(s.At(i, ch));
  }
  // The high-pass leaves the lap without DC; remove any left-over rounding of it too.
  for (int ch = 0; ch < s.channels; ++ch) {
    double mean = 0.0;
    for (size_t i = 0; i < frames; ++i) mean += s.At(i, ch);
    mean /= double(frames);
    for (size_t i = 0; i < frames; ++i) s.At(i, ch) = float(s.At(i, ch) - mean);
  }
  Scale(s, peakDb);
}

void WrapTail(Signal& s, size_t loopFrames) {
  const size_t ch = size_t(s.channels);
  const size_t loopSamples = loopFrames * ch;
  for (size_t i = loopSamples; i < s.samples.size(); ++i)
    s.samples[i % loopSamples] += s.samples[i];
  s.samples.resize(std::min(s.samples.size(), loopFrames * ch));
}

}  // namespace synth
