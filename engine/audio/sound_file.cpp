// Measuring sound files from their headers, for the virtual backend, which needs each clip's
// length but never its samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
uint64_t Le64(const unsigned char* p) {
  return Le32(p) | (uint64_t(Le32(p + 4)) << 32);
}

bool MeasureWav(const unsigned char* d, size_t n, size_t fileSize, float& seconds,
                std::string& error) {
  uint32_t byteRate = 0;
  bool haveData = false;
  uint64_t dataBytes = 0;
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t size = Le32(d + at + 4);
    if (std::memcmp(d + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= n) {
      byteRate = Le32(d + at + 8 + 8);
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      haveData = true;
      // A writer that streamed the file may leave the size too large; trust the bytes.
      dataBytes = std::min<uint64_t>(size, std::max(n, fileSize) - (at + 8));
    }
    at += 8 + size + (size & 1);
  }
  if (!byteRate || !haveData) {
    error = "a WAV file without a format or data chunk";
    return false;
  }
  seconds = float(double(dataBytes) / byteRate);
  return true;
}

bool MeasureOgg(const unsigned char* d, size_t n, float& seconds, std::string& error) {
  // The first page holds the codec's identification header; the last page's granule
  // position is the number of samples at the end of the stream.
  if (n < 28) {
    error = "a truncated OGG file";
    return false;
  }
  const size_t packet = 27 + d[26];
  double rate = 0;
  uint64_t skip = 0;
  if (packet + 16 <= n && std::memcmp(d + packet, "\x01vorbis", 7) == 0) {
    rate = Le32(d + packet + 12);
  } else if (packet + 12 <= n && std::memcmp(d + packet, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus granules always count 48 kHz samples
    skip = Le16(d + packet + 10);
  }
  if (rate <= 0) {
    error = "an OGG file that is neither Vorbis nor Opus";
    return false;
  }
  for (size_t at = n - 27 + 1; at-- > 0;) {
    if (std::memcmp(d + at, "OggS", 4) != 0 || d[at + 4] != 0) continue;
    const uint64_t granule = Le64(d + at + 6);
    if (granule == ~uint64_t(0)) continue;
    seconds = float(double(granule > skip ? granule - skip : 0) / rate);
    return true;
  }
  error = "an OGG file without an end position";
  return false;
}

}  // namespace

bool MeasureSoundFile(const std::string& fileBytes, float& seconds, std::string& error,
                      size_t fileSize) {
  const auto* d = reinterpret_cast<const unsigned char*>(fileBytes.data());
  const size_t n = fileBytes.size();
  if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WAVE", 4) == 0)
    return MeasureWav(d, n, fileSize, seconds, error);
  if (n >= 4 && std::memcmp(d, "OggS", 4) == 0) return MeasureOgg(d, n, seconds, error);
  error = "neither a WAV nor an OGG file";
  return false;
}

}  // namespace engine
