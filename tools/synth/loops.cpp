// The two looping clips: the background music and the running cotton machine.
//
// Both are built so that the sample after the last one is the first one. The music is
// rendered with the tails of its last notes folded back onto its start (that is what a
// listener hears when it repeats), the hum uses only components that complete a whole number
// of cycles in the loop, and both go through the loop form of the finishing filters.
#include <cmath>
#include <vector>

#include "tools/synth/instruments.h"
#include "tools/synth/recipes.h"

namespace synth {

namespace {

// ---------------------------------------------------------------------------------------------
// Music: 16 bars of 4/4 at 120 BPM in C major, 32 s. A tune in two halves (A: home and a
// half close, B: a lift that comes back), with bass on 1 and 3, chords on 2 and 4, soft kick
// and shaker. The last bar is G7 with the tune stepping F-to-E into the first bar's C.

constexpr double kBeat = 0.5;  // seconds at 120 BPM; a beat is exactly 22050 frames
constexpr int kBars = 16;
constexpr int kBeatsPerBar = 4;
constexpr double kLoopSeconds = kBars * kBeatsPerBar * kBeat;
constexpr double kMusicPeakDb = -9.0;  // well under the effects, which must be heard over it

struct Chord {
  int bass;      // MIDI of the root in the bass
  int fifth;     // MIDI of the bass note on beat 3
  int tones[3];  // the voicing around middle C
};

constexpr Chord kC{48, 55, {60, 64, 67}}, kAm{45, 52, {57, 60, 64}}, kF{41, 48, {57, 60, 65}},
    kG{43, 50, {55, 59, 62}}, kDm{50, 45, {57, 62, 65}}, kEm{40, 47, {55, 59, 64}},
    kG7{43, 50, {55, 59, 65}};

constexpr Chord kProgression[kBars] = {kC, kAm, kF,  kG,  kC, kAm, kDm, kG,
                                       kF, kG,  kEm, kAm, kF, kG,  kC,  kG7};

struct MelodyNote {
  int note;      // MIDI
  double beats;  // length
};

// One bar per line; every line adds up to four beats.
const std::vector<MelodyNote> kMelody[kBars] = {
    {{76, 1}, {79, 1}, {84, 1.5}, {83, 0.5}},           // C
    {{81, 1}, {79, 1}, {76, 2}},                        // Am
    {{77, 1}, {81, 1}, {84, 1}, {81, 1}},               // F
    {{79, 1.5}, {77, 0.5}, {76, 1}, {74, 1}},           // G
    {{76, 1}, {79, 1}, {84, 1}, {88, 1}},               // C
    {{86, 1}, {84, 1}, {81, 2}},                        // Am
    {{77, 1}, {81, 1}, {86, 1}, {84, 1}},               // Dm
    {{83, 1.5}, {81, 0.5}, {79, 2}},                    // G: half close
    {{81, 0.5}, {79, 0.5}, {77, 1}, {81, 1}, {84, 1}},  // F
    {{83, 0.5}, {81, 0.5}, {79, 1}, {83, 1}, {86, 1}},  // G
    {{88, 1.5}, {86, 0.5}, {83, 1}, {79, 1}},           // Em
    {{84, 1}, {83, 0.5}, {81, 0.5}, {76, 2}},           // Am
    {{77, 1}, {81, 1}, {84, 1}, {89, 1}},               // F
    {{88, 1}, {86, 1}, {83, 1}, {79, 1}},               // G
    {{84, 1}, {88, 1}, {91, 1}, {88, 1}},               // C
    {{86, 1}, {83, 1}, {79, 1}, {77, 1}},               // G7, back to the top
};

void AddMelody(Signal& s) {
  for (int bar = 0; bar < kBars; ++bar) {
    double beat = bar * kBeatsPerBar;
    for (const MelodyNote& m : kMelody[bar]) {
      const double start = beat * kBeat, held = m.beats * kBeat;
      ToneDef mallet = Marimba(held + 0.35);
      mallet.decay = 0.25 + 0.25 * m.beats;  // long notes ring on
      AddTone(s, start, MidiToHz(m.note), 0.55, mallet, 0.2);
      // In the second half a glockenspiel doubles the tune for a lift.
      if (bar >= 8) AddTone(s, start, MidiToHz(m.note), 0.12, Glock(held + 0.4), 0.35);
      beat += m.beats;
    }
  }
}

void AddAccompaniment(Signal& s) {
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kProgression[bar];
    const double t0 = bar * kBeatsPerBar * kBeat;
    AddTone(s, t0, MidiToHz(c.bass), 0.5, Bass(1.0));
    AddTone(s, t0 + 2 * kBeat, MidiToHz(c.fifth), 0.4, Bass(1.0));
    for (int beat : {1, 3}) {
      for (int i = 0; i < 3; ++i) {
        ToneDef pluck = SoftPluck(0.45);
        pluck.decay = 0.22;
        AddTone(s, t0 + beat * kBeat, MidiToHz(c.tones[i]), 0.13, pluck, -0.35 + 0.15 * i);
      }
    }
  }
}

void AddPercussion(Signal& s) {
  ToneDef kick = Bloop(0.5, 0.06, 0.22);
  kick.decay = 0.08;
  kick.attack = 0.004;
  const int eighths = kBars * kBeatsPerBar * 2;
  for (int i = 0; i < eighths; ++i) {
    const double t = i * kBeat / 2;
    if (i % 4 == 0) AddTone(s, t, 95.0, 0.35, kick);
    NoiseDef shaker;
    shaker.centerHz = 3800.0;
    shaker.q = 1.2;
    shaker.attack = 0.008;
    shaker.decay = 0.025;
    shaker.length = 0.08;
    shaker.seed = 1000 + uint64_t(i);
    // Off-beats a little louder than on-beats: a lazy, swaying shuffle.
    AddNoise(s, t, i % 2 ? 0.09 : 0.05, shaker, 0.4);
  }
}

// A soft slap-back echo, taken around the loop so the repeats of the last notes land at the
// start just as they will when the music repeats.
void AddLoopEcho(Signal& s) {
  const size_t frames = s.Frames();
  const size_t delay = FramesFor(kBeat * 0.75);
  const Signal dry = s;
  for (int tap = 1; tap <= 3; ++tap) {
    const double gain = 0.22 * std::pow(0.5, tap - 1);
    for (size_t i = 0; i < frames; ++i) {
      const size_t from = (i + frames - (tap * delay) % frames) % frames;
      // Taps swap sides for a little width.
      for (int ch = 0; ch < s.channels; ++ch)
        s.At(i, ch) += float(gain * dry.At(from, (ch + tap) % s.channels));
    }
  }
}

}  // namespace

Signal RenderGameplayMusic() {
  const size_t loopFrames = FramesFor(kLoopSeconds);
  // Room for the last notes to ring past the end before they are folded onto the start.
  Signal s = Signal::Silence(kLoopSeconds + 2.0, 2);
  AddMelody(s);
  AddAccompaniment(s);
  AddPercussion(s);
  WrapTail(s, loopFrames);
  AddLoopEcho(s);
  FinishLoop(s, kMusicPeakDb);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Cotton machine: a soft motor hum with a gentle wobble and an airy swish of spinning sugar.
// Every frequency is a whole multiple of 1/kHumSeconds, so each one completes whole cycles in
// the loop; the noise is filtered around the loop so it has no seam either.

constexpr double kHumSeconds = 4.0;
constexpr double kHumPeakDb = -7.0;  // a steady sound: kept below the one-shot effects

Signal RenderCottonMachine() {
  const size_t frames = FramesFor(kHumSeconds);
  Signal s = Signal::Silence(kHumSeconds);
  const double motorHz = 98.0, wobbleHz = 5.0, driftHz = 0.5, swellHz = 1.5;

  // Airy swish: white noise band-passed twice around the loop (the first lap only settles the
  // filters), then swelling with the spin.
  Noise noise(71);
  std::vector<float> white(frames);
  for (float& w : white) w = noise.Next();
  Biquad air = Biquad::BandPass(1100.0, 0.6), soft = Biquad::LowPass(2500.0);
  std::vector<float> swish(frames);
  for (int lap = 0; lap < 2; ++lap)
    for (size_t i = 0; i < frames; ++i) swish[i] = soft.Process(air.Process(white[i]));

  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kSampleRate;
    // The motor's speed drifts a touch (phase modulation that itself repeats in the loop).
    const double phase = 2 * kPi * motorHz * t + 0.6 * std::sin(2 * kPi * driftHz * t);
    const double wobble = 1.0 + 0.18 * std::sin(2 * kPi * wobbleHz * t);
    const double motor = 0.55 * std::sin(phase) + 0.5 * std::sin(2 * phase) +
                         0.22 * std::sin(3 * phase) + 0.08 * std::sin(4 * phase);
    const double swell = 0.75 + 0.25 * std::sin(2 * kPi * swellHz * t);
    s.At(i, 0) = float(0.6 * wobble * motor + 1.3 * swell * swish[i]);
  }
  FinishLoop(s, kHumPeakDb);
  return s;
}

}  // namespace synth
