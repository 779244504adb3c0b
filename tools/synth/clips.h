// The game's sound clips: one recipe per file that the sound manager plays, and the calls that
// render them to 16-bit samples and encode them as the Ogg Vorbis files the game ships.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/synth/dsp.h"
#include "tools/synth/ogg_file.h"
#include "tools/synth/wav_file.h"

namespace synth {

enum class ClipKind {
  kEffect,  // one-shot: starts and ends in silence
  kLoop,    // played looping: the last sample leads into the first
};

struct ClipRecipe {
  std::string_view name;  // file name without ".ogg"
  ClipKind kind = ClipKind::kEffect;
  Signal (*render)() = nullptr;  // the finished signal, already at its level
  float quality = kOggQuality;   // the encoder's setting for this clip
};

// Every clip, in a fixed order.
std::span<const ClipRecipe> AllClips();
// The recipe of that name, or null.
const ClipRecipe* FindClip(std::string_view name);

// 16-bit PCM at kSampleRate; samples are rounded and clipped to full scale.
WavData ToWav(const Signal& s);
WavData RenderClip(const ClipRecipe& recipe);

// The clip's file: its render encoded at its quality, in a stream whose serial comes from the
// clip's name, so the same recipe always gives the same bytes.
bool EncodeClip(const ClipRecipe& recipe, std::string* file, std::string* error);

// Renders every clip into `dir` as <name>.ogg, and removes the <name>.wav an older build left
// there. Returns false and says why on a write failure.
bool WriteAllClips(const std::string& dir, std::string* error);

}  // namespace synth
