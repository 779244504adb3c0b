// The game ships its sounds as Ogg Vorbis: a tenth of the size of 16-bit WAV, and played by the
// mixer as it is. Encoding is deterministic (fixed stream serial, no clock, no random), so two
// builds write the same bytes; the decoded stream has exactly the frames that were encoded.
#pragma once

#include <cstdint>
#include <string>

#include "tools/synth/wav_file.h"

namespace synth {

// Quality on libvorbis' scale (-0.1 .. 1). At 0.6 every clip's third-octave levels stay within
// half a decibel of the render on average (hearing tells about one apart) and the silences stay
// silent, at about 670 KB for all of them; lower settings start to smear the noisy clips.
constexpr float kOggQuality = 0.6f;
// The music is most of the sounds' bytes, and tonal: its instruments mask what the codec
// drops, so 0.4 keeps it as close to the render as the others (the same level checks hold)
// at two thirds of its size.
constexpr float kMusicOggQuality = 0.4f;

// The whole file for `wav` (16-bit samples, one or two channels). `serial` names the stream
// inside the file; give each clip its own fixed one. False (and why) when libvorbis refuses the
// format.
bool EncodeOgg(const WavData& wav, uint32_t serial, float quality, std::string* file,
               std::string* error);

// Decodes a whole Ogg Vorbis file to 16-bit samples. False (and why) for anything else or a
// damaged stream.
bool DecodeOgg(const std::string& file, WavData* wav, std::string* error);
bool ReadOgg(const std::string& path, WavData* wav, std::string* error);

}  // namespace synth
