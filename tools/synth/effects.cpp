// The one-shot effects. Notes are MIDI numbers (72 = C5); times are seconds from the clip's
// start. Every effect sits in C major, the music's key, so effects never clash with it.
#include <cmath>

#include "tools/synth/instruments.h"
#include "tools/synth/recipes.h"

namespace synth {

namespace {

// Effects peak a little under the -3 dB ceiling; the click, which a child hears on every
// press, sits lower so repetition never gets loud.
constexpr double kEffectPeakDb = -4.0;
constexpr double kFrequentPeakDb = -6.0;

Signal Finished(Signal s, double peakDb = kEffectPeakDb) {
  FinishEffect(s, peakDb);
  return s;
}

void Note(Signal& s, double start, double note, double gain, const ToneDef& def) {
  AddTone(s, start, MidiToHz(note), gain, def);
}

// A short airy whoosh whose colour sweeps from `fromHz` to `toHz`: panels sliding in or out.
void Swish(Signal& s, double start, double length, double fromHz, double toHz, double gain,
           uint64_t seed) {
  NoiseDef d;
  d.centerHz = fromHz;
  d.centerEndHz = toHz;
  d.q = 0.9;
  d.attack = length * 0.55;
  d.decay = 0.0;
  d.length = length;
  d.release = length * 0.45;
  d.seed = seed;
  AddNoise(s, start, gain, d);
}

}  // namespace

Signal RenderButtonClick() {
  // A soft wooden pop: a small bar struck once, its pitch settling as the knock dies.
  Signal s = Signal::Silence(0.16);
  ToneDef knock = Marimba(0.15);
  knock.decay = 0.03;
  knock.attack = 0.002;
  knock.glide = 0.8;
  knock.glideTime = 0.025;
  AddTone(s, 0.0, 760.0, 1.0, knock);
  ToneDef body = Bloop(0.7, 0.04, 0.12);
  body.decay = 0.035;
  AddTone(s, 0.0, 380.0, 0.6, body);
  return Finished(s, kFrequentPeakDb);
}

Signal RenderPopUpShow() {
  // Two bubbles rising, the second smaller and higher: something opening up.
  Signal s = Signal::Silence(0.42);
  AddTone(s, 0.0, 330.0, 1.0, Bloop(2.4, 0.16, 0.3));
  AddTone(s, 0.09, 520.0, 0.55, Bloop(2.0, 0.14, 0.3));
  return Finished(s);
}

Signal RenderPopUpHide() {
  // The same bubbles falling: something closing down.
  Signal s = Signal::Silence(0.42);
  AddTone(s, 0.0, 800.0, 0.8, Bloop(0.42, 0.16, 0.3));
  AddTone(s, 0.08, 620.0, 0.6, Bloop(0.45, 0.16, 0.32));
  return Finished(s);
}

Signal RenderSelectStick() {
  // A sweet two-note chime, up a fourth: "this one!"
  Signal s = Signal::Silence(0.95);
  Note(s, 0.0, 79, 0.8, Glock(0.85));   // G5
  Note(s, 0.09, 84, 0.9, Glock(0.85));  // C6
  Note(s, 0.09, 72, 0.25, Marimba(0.5));
  return Finished(s);
}

Signal RenderSelectFlavor() {
  // A quick sparkly three-note run upward as the choice flies past.
  Signal s = Signal::Silence(0.95);
  Note(s, 0.0, 88, 0.7, Glock(0.7));    // E6
  Note(s, 0.06, 91, 0.6, Glock(0.7));   // G6
  Note(s, 0.12, 96, 0.45, Glock(0.8));  // C7
  Note(s, 0.0, 76, 0.2, Marimba(0.4));
  return Finished(s);
}

Signal RenderSelectDecoration() {
  // A soft "boop-bip" picked up in the hand.
  Signal s = Signal::Silence(0.5);
  Note(s, 0.0, 72, 0.9, Marimba(0.35));  // C5
  Note(s, 0.07, 79, 0.8, Marimba(0.4));  // G5
  AddTone(s, 0.0, 440.0, 0.25, Bloop(1.5, 0.1, 0.2));
  return Finished(s);
}

Signal RenderShowShelf() {
  // A panel sliding in on an airy whoosh, landing on two gentle marimba notes.
  Signal s = Signal::Silence(0.75);
  Swish(s, 0.0, 0.38, 400.0, 1800.0, 1.6, 11);
  Note(s, 0.26, 76, 0.8, Marimba(0.45));  // E5
  Note(s, 0.34, 81, 0.8, Marimba(0.4));   // A5
  return Finished(s);
}

Signal RenderMenuHide() {
  // The reverse: a whoosh going away and two notes stepping down.
  Signal s = Signal::Silence(0.55);
  Swish(s, 0.0, 0.34, 1800.0, 400.0, 1.6, 12);
  Note(s, 0.04, 81, 0.6, Marimba(0.35));  // A5
  Note(s, 0.12, 76, 0.6, Marimba(0.4));   // E5
  return Finished(s);
}

Signal RenderEatingCompleted() {
  // "Ta-da": a climbing arpeggio that opens into a ringing chord over a warm bass.
  Signal s = Signal::Silence(2.2);
  const double climb[] = {72, 76, 79};  // C5 E5 G5
  for (int i = 0; i < 3; ++i) Note(s, 0.11 * i, climb[i], 0.75, Marimba(0.4));
  Note(s, 0.38, 88, 0.8, Glock(1.7));   // E6 held
  Note(s, 0.38, 84, 0.45, Glock(1.6));  // C6
  Note(s, 0.42, 91, 0.35, Glock(1.5));  // G6
  for (double n : {60.0, 64.0, 67.0}) Note(s, 0.38, n, 0.3, SoftPluck(1.4));
  Note(s, 0.38, 48, 0.6, Bass(1.5));  // C3
  return Finished(s);
}

Signal RenderInsertSugar() {
  // A soft pour of sugar: a hush of fine grains, with tiny sprinkly pings falling through it.
  Signal s = Signal::Silence(1.5);
  NoiseDef hush;
  hush.centerHz = 2200.0;
  hush.q = 0.9;
  hush.lowPassHz = 3500.0;
  hush.attack = 0.18;
  hush.decay = 0.0;
  hush.length = 1.45;
  hush.release = 0.5;
  hush.seed = 21;
  AddNoise(s, 0.0, 0.2, hush);
  Noise dice(22);
  for (int i = 0; i < 70; ++i) {
    // The grains crowd the middle of the pour and thin out at both ends.
    const double t = 0.05 + 1.15 * (0.5 + 0.5 * (dice.Next() + dice.Next()) / 2.0);
    ToneDef grain;
    grain.attack = 0.002;
    grain.decay = 0.012;
    grain.length = 0.05;
    grain.release = 0.01;
    AddTone(s, t, dice.Uniform(1600.0, 3600.0), dice.Uniform(0.08, 0.22), grain);
  }
  return Finished(s);
}

Signal RenderBite() {
  // A soft crunch: three quick bursts of filtered noise over a little muffled thump.
  Signal s = Signal::Silence(0.3);
  const struct {
    double at, hz, gain;
  } crunches[] = {
      {0.0, 1300.0, 1.0}, {0.04, 1900.0, 0.8}, {0.085, 1100.0, 0.65}, {0.13, 800.0, 0.4}};
  uint64_t seed = 31;
  for (const auto& c : crunches) {
    NoiseDef d;
    d.centerHz = c.hz;
    d.q = 0.9;
    d.attack = 0.003;
    d.decay = 0.035;
    d.length = 0.1;
    d.seed = seed++;
    AddNoise(s, c.at, c.gain * 2.2, d);
  }
  ToneDef thump = Bloop(0.55, 0.05, 0.12);
  thump.decay = 0.04;
  AddTone(s, 0.0, 150.0, 0.5, thump);
  // Noise has a high crest factor, so the bite may peak like the other effects and still
  // sound no louder than them.
  return Finished(s);
}

Signal RenderMachineOn() {
  // A soft switch "thunk", then the motor whirring up to the speed of the running-machine hum.
  Signal s = Signal::Silence(1.6);
  ToneDef thunk = Bloop(0.55, 0.08, 0.25);
  thunk.decay = 0.07;
  thunk.attack = 0.003;
  AddTone(s, 0.0, 120.0, 1.0, thunk);
  NoiseDef knock;
  knock.centerHz = 600.0;
  knock.q = 1.0;
  knock.attack = 0.003;
  knock.decay = 0.025;
  knock.length = 0.08;
  knock.seed = 41;
  AddNoise(s, 0.0, 1.2, knock);

  ToneDef motor;
  motor.partials = {{1.0, 0.6, 1.0}, {2.0, 1.0, 1.0}, {3.0, 0.45, 1.0}, {4.0, 0.2, 1.0}};
  motor.attack = 0.5;
  motor.decay = 0.0;
  motor.length = 1.42;
  motor.release = 0.4;
  motor.glide = 98.0 / 40.0;
  motor.glideTime = 1.0;
  AddTone(s, 0.14, 40.0, 0.35, motor);
  Swish(s, 0.14, 1.4, 300.0, 1300.0, 0.9, 42);
  return Finished(s);
}

Signal RenderCottonDone() {
  // A happy little fanfare: da-da-da-DAH up the C major chord.
  Signal s = Signal::Silence(1.8);
  const double notes[] = {72, 76, 79};  // C5 E5 G5
  for (int i = 0; i < 3; ++i) {
    Note(s, 0.12 * i, notes[i], 0.7, Marimba(0.35));
    Note(s, 0.12 * i, notes[i] + 12, 0.25, Glock(0.4));
  }
  Note(s, 0.36, 84, 0.85, Marimba(1.3));  // C6
  Note(s, 0.36, 84, 0.4, Glock(1.4));
  for (double n : {64.0, 67.0, 72.0}) Note(s, 0.36, n, 0.25, SoftPluck(1.2));
  Note(s, 0.36, 48, 0.5, Bass(1.3));
  return Finished(s);
}

Signal RenderCoins() {
  // Little glittery dings, one per counted coin, climbing, with a faint shimmer behind them.
  Signal s = Signal::Silence(1.2);
  const double dings[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int i = 0; i < 4; ++i) {
    Note(s, 0.085 * i, dings[i], 0.7, Glock(0.8));
    Note(s, 0.085 * i + 0.03, dings[i] + 7, 0.18, Glock(0.4));  // a glint a fifth above
  }
  NoiseDef shimmer;
  shimmer.centerHz = 4200.0;
  shimmer.q = 3.0;
  shimmer.attack = 0.05;
  shimmer.decay = 0.25;
  shimmer.length = 0.8;
  shimmer.release = 0.3;
  shimmer.seed = 51;
  AddNoise(s, 0.0, 0.35, shimmer);
  return Finished(s);
}

Signal RenderUnlockedDecoration() {
  // Something magical appears: a quick rising glockenspiel run over a soft chord.
  Signal s = Signal::Silence(1.7);
  const double run[] = {84, 86, 88, 91, 93, 96};  // C6 D6 E6 G6 A6 C7
  for (int i = 0; i < 6; ++i) {
    ToneDef bell = Glock(1.0);
    bell.vibratoHz = 5.5;
    bell.vibratoDepth = 0.003;
    Note(s, 0.055 * i, run[i], 0.55, bell);
  }
  for (double n : {60.0, 64.0, 67.0, 72.0}) {
    ToneDef pad = SoftPluck(1.5);
    pad.attack = 0.12;
    pad.decay = 0.7;
    Note(s, 0.0, n, 0.22, pad);
  }
  return Finished(s);
}

Signal RenderShowDecorationMenu() {
  // The decorations tray sliding up: a rising bubble riding a short whoosh.
  Signal s = Signal::Silence(0.5);
  Swish(s, 0.0, 0.3, 500.0, 1600.0, 1.2, 61);
  AddTone(s, 0.05, 392.0, 0.8, Bloop(1.5, 0.2, 0.35));  // G4 up to D5
  return Finished(s);
}

Signal RenderHideDecorationMenu() {
  // The tray sliding away: the bubble falls.
  Signal s = Signal::Silence(0.5);
  Swish(s, 0.0, 0.3, 1600.0, 500.0, 1.2, 62);
  AddTone(s, 0.05, 587.0, 0.8, Bloop(1.0 / 1.5, 0.2, 0.35));  // D5 down to G4
  return Finished(s);
}

}  // namespace synth
