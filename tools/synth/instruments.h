// The few voices every clip is played on. Each returns a tone definition to pass to AddTone;
// `length` is how long the tone is rendered, ringing included.
#pragma once

#include "tools/synth/dsp.h"

namespace synth {

// Wooden bar: a warm fundamental with the bar's fourth partial, which dies quickly.
ToneDef Marimba(double length = 0.6);
// Small metal bar: a clear fundamental and a soft inharmonic shimmer above it, long ring.
ToneDef Glock(double length = 1.2);
// Plucked string for chords: a few harmonics, the upper ones fading first.
ToneDef SoftPluck(double length = 0.5);
// Round bass: fundamental and a little octave so small speakers still carry it.
ToneDef Bass(double length = 0.8);
// A bubble: a sine whose pitch slides by `glide` (2 = an octave up) over `glideTime`.
ToneDef Bloop(double glide, double glideTime, double length);

}  // namespace synth
