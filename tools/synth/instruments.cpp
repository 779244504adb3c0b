/*
 * Each function fills a fresh ToneDef from fixed partials and timings plus the caller's length,
 * and callers may override single fields, such as decay, before handing it to AddTone.
 */
#include "tools/synth/instruments.h"

namespace synth {

ToneDef Marimba(double length) {
  ToneDef d;
  // Triples are ratio, gain, decayScale: the 3.93 partial falls to 1/e in 0.32 / 4 = 0.08 s.
  d.partials = {{1.0, 1.0, 1.0}, {3.93, 0.18, 4.0}, {2.0, 0.06, 2.0}};
  d.attack = 0.003;
  d.decay = 0.32;
  d.length = length;
  d.release = 0.05;
  return d;
}

ToneDef Glock(double length) {
  ToneDef d;
  // Real glockenspiel bars also have a partial near 5.4; it is left out as too bright.
  d.partials = {{1.0, 1.0, 1.0}, {2.76, 0.16, 3.0}, {2.0, 0.05, 1.5}};
  d.attack = 0.003;
  d.decay = 0.45;
  d.length = length;
  d.release = 0.08;
  return d;
}

ToneDef SoftPluck(double length) {
  ToneDef d;
  d.partials = {{1.0, 1.0, 1.0}, {2.0, 0.35, 2.0}, {3.0, 0.12, 3.0}};
  d.attack = 0.006;
  d.decay = 0.3;
  d.length = length;
  d.release = 0.06;
  return d;
}

ToneDef Bass(double length) {
  ToneDef d;
  d.partials = {{1.0, 1.0, 1.0}, {2.0, 0.3, 1.6}, {3.0, 0.06, 2.0}};
  d.attack = 0.01;
  d.decay = 0.55;
  d.length = length;
  d.release = 0.08;
  return d;
}

ToneDef Bloop(double glide, double glideTime, double length) {
  ToneDef d;
  d.partials = {{1.0, 1.0, 1.0}, {2.0, 0.12, 2.0}};
  d.attack = 0.008;
  // Decay and release follow length: 0.3 s gives 0.135 s and 0.09 s. Changing length on the result
  // does not update them.
  d.decay = length * 0.45;
  d.length = length;
  d.release = length * 0.3;
  d.glide = glide;
  d.glideTime = glideTime;
  return d;
}

}  // namespace synth
