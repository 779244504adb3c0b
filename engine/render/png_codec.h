// PNG files in memory, for pictures the game writes and reads back itself (the candy shelf).
//
// The writer needs no library and works in steps of rows, so a caller without threads (the web
// page) can spread one picture over several frames and a worker thread can do it in one go.
// The reader looks at a file's shape before anything is decoded, so a huge or broken file costs
// a few bytes of reading, never a huge allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pixels and bytes past which a picture is not decoded.
struct PngLimits {
  int maxSide = 4096;
  uint64_t maxPixels = uint64_t{4096} * 4096;
};

// Encodes straight RGBA (rows top to bottom) as an 8-bit RGBA PNG, with a "Software" text chunk
// when `software` is given. Thread-agnostic: one writer belongs to one thread at a time.
class PngWriter {
 public:
  PngWriter(int width, int height, std::vector<uint8_t> rgba, std::string software = {});
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Encodes up to `rows` more rows (at least one); true once the picture is whole.
  bool Step(int rows);
  bool done() const;
  // The file's bytes once done (empty before).
  std::string Take();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The header of a PNG file.
struct PngShape {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
};
// Reads the signature and the header chunk (the first 33 bytes); false with `why` otherwise.
bool ReadPngShape(std::string_view bytes, PngShape& shape, std::string& why);
// Walks every chunk up to the end chunk, checking each one's length and CRC: a file cut short
// or with a changed byte is refused. `software` (when given) gets the "Software" text, if any.
bool CheckPngChunks(std::string_view bytes, std::string& why, std::string* software = nullptr);
// Decodes a whole PNG to straight RGBA, rows top to bottom, once its shape fits `limits`.
bool DecodePng(std::string_view bytes, const PngLimits& limits, int& width, int& height,
               std::vector<uint8_t>& rgba, std::string& why);

}  // namespace engine
