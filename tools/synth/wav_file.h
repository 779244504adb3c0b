// A clip's samples as the synthesizer renders them and a decoder returns them: 16-bit PCM, any
// sample rate, one or two interleaved channels; and reading and writing them as WAV, to listen
// to a render outside the game. Header-only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace synth {

struct WavData {
  int channels = 1;              // 1 or 2
  int sampleRate = 44100;        // frames per second
  int bitsPerSample = 16;        // what the file says; only 16 is read into samples
  int formatTag = 1;             // 1 = integer PCM
  std::vector<int16_t> samples;  // interleaved

  size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
  // Sample of one channel as a fraction of full scale (-1..1).
  double At(size_t frame, int channel) const {
    return samples[frame * channels + channel] / 32768.0;
  }
};

namespace wav_detail {
inline void Put16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char((v >> 8) & 0xff));
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
inline uint32_t Get16(const std::string& in, size_t at) {
  return uint32_t(uint8_t(in[at])) | uint32_t(uint8_t(in[at + 1])) << 8;
}
inline uint32_t Get32(const std::string& in, size_t at) {
  return Get16(in, at) | Get16(in, at + 2) << 16;
}
}  // namespace wav_detail

// Writes the file; returns false (and says why in *error) when it cannot be written.
inline bool WriteWav(const std::string& path, const WavData& wav, std::string* error) {
  using namespace wav_detail;
  const uint32_t dataBytes = uint32_t(wav.samples.size() * 2);
  const uint32_t blockAlign = uint32_t(wav.channels * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, uint32_t(wav.channels));
  Put32(out, uint32_t(wav.sampleRate));
  Put32(out, uint32_t(wav.sampleRate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : wav.samples) Put16(out, uint16_t(s));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), std::streamsize(out.size()));
  if (!file) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Reads a RIFF/WAVE file, skipping chunks it does not know. Returns false (and says why) for a
// missing file, a broken header or a format other than 16-bit integer PCM.
inline bool ReadWav(const std::string& path, WavData* wav, std::string* error) {
  using namespace wav_detail;
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot open");
  const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
    return fail("not a RIFF/WAVE file");
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= in.size();) {
    const std::string id = in.substr(at, 4);
    const size_t size = Get32(in, at + 4);
    const size_t body = at + 8;
    if (body + size > in.size()) return fail("chunk '" + id + "' runs past the end");
    if (id == "fmt ") {
      if (size < 16) return fail("short fmt chunk");
      wav->formatTag = int(Get16(in, body));
      wav->channels = int(Get16(in, body + 2));
      wav->sampleRate = int(Get32(in, body + 4));
      wav->bitsPerSample = int(Get16(in, body + 14));
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return fail("data before fmt");
      if (wav->formatTag != 1 || wav->bitsPerSample != 16) return fail("not 16-bit PCM");
      if (wav->channels < 1 || size % (2 * size_t(wav->channels)) != 0)
        return fail("data is not a whole number of frames");
      wav->samples.resize(size / 2);
      for (size_t i = 0; i < wav->samples.size(); ++i)
        wav->samples[i] = int16_t(uint16_t(Get16(in, body + 2 * i)));
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return fail("no data chunk");
}

}  // namespace synth
