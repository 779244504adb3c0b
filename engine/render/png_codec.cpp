// Sections: checksums; the compressor (one block of fixed codes over a 32 KiB window); the
// writer (filters row by row, then compresses what it has); the reader (shape, chunks, decode).
#include "engine/render/png_codec.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

namespace engine {
namespace {

// ---- Checksums --------------------------------------------------------------------------
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  // Building the table at compile time puts the eight shift steps for each byte value into one
  // lookup. The polynomial is in its reflected form, so bits leave at the low end and the shifts
  // go right.
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The inversion on entry undoes the one on exit, so passing an earlier result as `crc` carries on
// the same checksum; 0 starts a new one.
uint32_t Crc(uint32_t crc, std::string_view bytes) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The running checksum that closes a zlib stream. It may be fed in pieces of any size, since both
// sums are kept between calls, reduced below 65521.
struct Adler {
  uint32_t a = 1, b = 0;
  void Add(const uint8_t* p, size_t n) {
    // 5552 bytes is the most that can be summed before the 32-bit sums could overflow.
    while (n > 0) {
      size_t k = std::min<size_t>(n, 5552);
      for (size_t i = 0; i < k; ++i) {
        a += p[i];
        b += a;
      }
      a %= 65521;
      b %= 65521;
      p += k;
      n -= k;
    }
  }
  uint32_t value() const { return (b << 16) | a; }
};

// Most significant byte first, as PNG and the zlib trailer want: 13 becomes 00 00 00 0D.
void PutU32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// The caller must make sure that four bytes exist from `at` on; nothing is checked here. The casts
// through uint8_t keep a byte of 0x80 or more from being sign-extended over the others.
uint32_t GetU32(std::string_view s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// The length counts the data alone, while the checksum covers type and data, so those two are
// joined first and the length is written apart.
void PutChunk(std::string& out, std::string_view type, std::string_view data) {
  PutU32(out, uint32_t(data.size()));
  std::string body(type);
  body.append(data);
  out.append(body);
  PutU32(out, Crc(0, body));
}

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};

// ---- The compressor -------------------------------------------------------------------
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
// A length is sent as the largest base not above it plus this many extra bits: base 11 with one
// bit covers 11 and 12. 258 has an entry of its own and needs none.
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Must stay a power of two: positions are turned into slots of `prev` by masking with kWindow - 1.
constexpr int kWindow = 32768;
constexpr int kHashBits = 15;
// How many earlier places a match is looked for at: enough for the flat areas and repeated
// rows of a drawn picture, few enough for a frame's slice.
constexpr int kChainTries = 16;
constexpr int kMaxMatch = 258;

// Packs values into bytes from the lowest bit up. It keeps a reference to the output string, which
// must outlive it. Fewer than 8 bits are left over between calls, so the 64-bit accumulator has
// ample room for the short codes put here.
class BitOut {
 public:
  explicit BitOut(std::string& out) : out_(out) {}
  // `bits` must have nothing set above `count`, or it would spill into the values that follow.
  void Put(uint32_t bits, int count) {
    acc_ |= uint64_t(bits) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(char(acc_ & 0xFF));
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  // Huffman codes go most significant bit first.
  void PutCode(uint32_t code, int count) {
    // Put sends the low bit first, so the code is mirrored beforehand: the 7-bit code 0000001 goes
    // in as 1000000.
    uint32_t r = 0;
    for (int i = 0; i < count; ++i) r |= ((code >> i) & 1u) << (count - 1 - i);
    Put(r, count);
  }
  // Fills the last byte up with zero bits, so that whole bytes can be appended to the string
  // afterwards.
  void Flush() {
    if (used_ > 0) out_.push_back(char(acc_ & 0xFF));
    acc_ = 0;
    used_ = 0;
  }

 private:
  std::string& out_;
  uint64_t acc_ = 0;
  int used_ = 0;
};

// Writes a literal byte (0 to 255), the end of the block (256) or a length symbol (from 257) in
// the fixed code. Byte 65 falls in the first range and becomes 0x71 in 8 bits; symbol 256 is seven
// zero bits.
void PutSymbol(BitOut& bits, int s) {
  if (s < 144)
    bits.PutCode(0x30 + s, 8);
  else if (s < 256)
    bits.PutCode(0x190 + (s - 144), 9);
  else if (s < 280)
    bits.PutCode(s - 256, 7);
  else
    bits.PutCode(0xC0 + (s - 280), 8);
}

// Takes lengths 3 to 258 and distances from 1 up to the window. Length 20 at distance 100: the
// largest base not above 20 is 19 at index 12, so symbol 269 and 2 extra bits holding 1; then
// distance code 13 (base 97) and 5 extra bits holding 3. Extra bits go through Put, low bit first,
// unlike the codes.
void PutMatch(BitOut& bits, int length, int distance) {
  int li =
      int(std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) - kLengthBase.begin()) -
      1;
  PutSymbol(bits, 257 + li);
  if (kLengthExtra[li]) bits.Put(uint32_t(length - kLengthBase[li]), kLengthExtra[li]);
  int di =
      int(std::upper_bound(kDistBase.begin(), kDistBase.end(), distance) - kDistBase.begin()) - 1;
  bits.PutCode(uint32_t(di), 5);
  if (kDistExtra[di]) bits.Put(uint32_t(distance - kDistBase[di]), kDistExtra[di]);
}

// Reads three bytes, so the caller checks that they are there. Different triples can share a hash,
// which is why Compress still compares the bytes.
uint32_t Hash3(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Predicts from whichever of left, up and upper left lies nearest to a + b - c. With 10, 20 and 15
// the estimate is 15, so c wins. The order in which ties are settled must stay, because a decoder
// repeats the same choice.
int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// ---- The writer -------------------------------------------------------------------------
struct PngWriter::State {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string software;
  size_t stride = 0;           // bytes of one filtered row, its filter byte included
  std::vector<uint8_t> data;   // the filtered rows so far
  std::vector<uint8_t> trial;  // one row under each filter, to pick the smallest
  int rowsDone = 0;
  size_t pos = 0;  // how much of `data` is compressed
  // Chains of earlier places with the same hash: `head` has the latest place for each hash, `prev`
  // the one before it, in a ring of kWindow slots. -1 means none.
  std::vector<int32_t> head, prev;
  Adler adler;
  std::string zlib;  // the compressed stream so far
  // Bound to `zlib`, so it must be declared after it, and State must stay where it is in memory.
  BitOut bits{zlib};
  bool finished = false;
  std::string file;

  void FilterRow(int y) {
    const size_t n = size_t(width) * 4;
    const uint8_t* row = rgba.data() + size_t(y) * n;
    const uint8_t* up = y > 0 ? rgba.data() + size_t(y - 1) * n : nullptr;
    // The filter whose bytes sum smallest as signed values usually compresses best.
    int best = 0;
    long bestSum = -1;
    for (int f = 0; f < 5; ++f) {
      // `trial` holds five candidate rows end to end, each n bytes without its filter byte.
      uint8_t* t = trial.data() + size_t(f) * n;
      long sum = 0;
      for (size_t i = 0; i < n; ++i) {
        // Neighbours are the same channel one pixel away, hence 4 bytes back, and count as 0
        // outside the picture. They come from the unfiltered pixels, which a decoder will have
        // restored by then.
        int a = i >= 4 ? row[i - 4] : 0;
        int b = up ? up[i] : 0;
        int c = (up && i >= 4) ? up[i - 4] : 0;
        int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : Paeth(a, b, c);
        // The difference wraps modulo 256: 3 - 5 is stored as 254 and counts as 2 in the sum.
        uint8_t v = uint8_t(row[i] - pred);
        t[i] = v;
        sum += v < 128 ? v : 256 - v;
      }
      if (bestSum < 0 || sum < bestSum) {
        bestSum = sum;
        best = f;
      }
    }
    data.push_back(uint8_t(best));
    data.insert(data.end(), trial.begin() + long(best) * long(n),
                trial.begin() + long(best + 1) * long(n));
    // The checksum is of the uncompressed stream, so it takes the row just appended together with
    // its filter byte.
    adler.Add(data.data() + data.size() - stride, stride);
  }

  // Compresses everything from `pos` to the end of `data`. Earlier rows stay in `data`, so matches
  // can reach back into what former calls handled, but no match runs past the rows filtered so
  // far.
  void Compress() {
    const int avail = int(data.size());
    const uint8_t* d = data.data();
    auto insert = [&](int p) {
      // The last two places have no full triple to hash yet and are left out of the chains.
      if (p + 3 > avail) return;
      uint32_t h = Hash3(d + p);
      prev[size_t(p) & (kWindow - 1)] = head[h];
      head[h] = p;
    };
    int p = int(pos);
    while (p < avail) {
      int bestLen = 0, bestDist = 0;
      if (p + 3 <= avail) {
        const int maxLen = std::min(kMaxMatch, avail - p);
        int cand = head[Hash3(d + p)];
        for (int tries = kChainTries; cand >= 0 && p - cand < kWindow && tries > 0; --tries) {
          // A candidate that differs at the byte just past the best match cannot beat it, so the
          // full comparison is skipped. The index stays in range because the search stops once
          // bestLen reaches maxLen.
          if (d[cand + bestLen] == d[p + bestLen]) {
            // The earlier copy may run on into the bytes being matched: ten equal bytes at the
            // start become one literal and a match of length 9 at distance 1.
            int l = 0;
            while (l < maxLen && d[cand + l] == d[p + l]) ++l;
            // Candidates come nearest first, so on equal lengths the shorter distance is kept,
            // which needs no more extra bits.
            if (l > bestLen) {
              bestLen = l;
              bestDist = p - cand;
              if (l == maxLen) break;
            }
          }
          int next = prev[size_t(cand) & (kWindow - 1)];
          // A slot written again for a later place would lead forwards; the chain ends there.
          if (next >= cand) break;
          cand = next;
        }
      }
      // A shared hash can yield a match of one or two bytes, which has no length symbol; such
      // bytes go out as literals.
      if (bestLen >= 3) {
        PutMatch(bits, bestLen, bestDist);
        // Places inside the match are entered too, so that later matches can begin there.
        for (int i = 0; i < bestLen; ++i) insert(p + i);
        p += bestLen;
      } else {
        PutSymbol(bits, d[p]);
        insert(p);
        ++p;
      }
    }
    pos = size_t(p);
  }

  // The order matters: end symbol, padding to a byte, then the checksum. Only then is the stream
  // whole, and PutChunk needs it whole for its length and checksum.
  void Finish() {
    PutSymbol(bits, 256);
    bits.Flush();
    PutU32(zlib, adler.value());
    file.append(kSignature);
    std::string ihdr;
    PutU32(ihdr, uint32_t(width));
    PutU32(ihdr, uint32_t(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filters, no interlace
    PutChunk(file, "IHDR", ihdr);
    if (!software.empty()) PutChunk(file, "tEXt", "Software" + std::string(1, '\0') + software);
    PutChunk(file, "IDAT", zlib);
    PutChunk(file, "IEND", {});
    // Swapping with an empty object gives the memory back, which clear() need not do; only `file`
    // is still needed.
    std::string().swap(zlib);
    std::vector<uint8_t>().swap(data);
    std::vector<uint8_t>().swap(rgba);
    finished = true;
  }
};

PngWriter::PngWriter(int width, int height, std::vector<uint8_t> rgba, std::string software)
    : s_(std::make_unique<State>()) {
  // Negative sizes count as 0. The pixel buffer is then fitted to the size: missing bytes become
  // 0, surplus ones are dropped.
  s_->width = std::max(width, 0);
  s_->height = std::max(height, 0);
  s_->software = std::move(software);
  s_->rgba = std::move(rgba);
  s_->rgba.resize(size_t(s_->width) * size_t(s_->height) * 4);
  s_->stride = size_t(s_->width) * 4 + 1;
  s_->data.reserve(s_->stride * size_t(s_->height));
  s_->trial.resize(size_t(s_->width) * 4 * 5);
  s_->head.assign(size_t(1) << kHashBits, -1);
  s_->prev.assign(kWindow, -1);
  s_->zlib = std::string("\x78\x01", 2);  // deflate, 32 KiB window, no dictionary
  // These three bits wait in the accumulator and share their byte with the start of the first
  // symbol.
  s_->bits.Put(1, 1);                     // the last block...
  s_->bits.Put(1, 2);                     // ...of fixed codes
}

PngWriter::~PngWriter() = default;

// Does a slice of the work and returns true once the file is complete. Fewer than one row counts
// as one. Ten rows in steps of 4 take three calls, the last of which also finishes the file; a
// picture of height 0 finishes in the first.
bool PngWriter::Step(int rows) {
  if (s_->finished) return true;
  for (int i = 0; i < std::max(rows, 1) && s_->rowsDone < s_->height; ++i)
    s_->FilterRow(s_->rowsDone++);
  s_->Compress();
  if (s_->rowsDone == s_->height) s_->Finish();
  return s_->finished;
}

bool PngWriter::done() const {
  return s_->finished;
}

// Hands the file over once: it is empty before the end and again after the first successful call,
// while done() stays true.
std::string PngWriter::Take() {
  return s_->finished ? std::exchange(s_->file, {}) : std::string();
}

// ---- The reader -------------------------------------------------------------------------
bool ReadPngShape(std::string_view bytes, PngShape& shape, std::string& why) {
  if (bytes.size() < 8 || bytes.substr(0, 8) != kSignature) {
    why = "not a PNG file";
    return false;
  }
  // 33 bytes are the signature (8), the length and type (8), the header's 13 bytes and its
  // checksum (4). The checksum itself is left to CheckPngChunks.
  if (bytes.size() < 33 || GetU32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") {
    why = "a PNG file without its header";
    return false;
  }
  // Clamped so that a value above the int range does not turn negative and slip past the size
  // limits in DecodePng.
  shape.width = int(std::min<uint32_t>(GetU32(bytes, 16), 0x7FFFFFFF));
  shape.height = int(std::min<uint32_t>(GetU32(bytes, 20), 0x7FFFFFFF));
  shape.bitDepth = uint8_t(bytes[24]);
  shape.colourType = uint8_t(bytes[25]);
  if (shape.width == 0 || shape.height == 0) {
    why = "a PNG file of no pixels";
    return false;
  }
  return true;
}

// Walks the chunks up to IEND without decompressing anything; bytes after IEND are not looked at.
// `software` may be null, and keeps its value when the file has no such text. If there are
// several, the last one stays.
bool CheckPngChunks(std::string_view bytes, std::string& why, std::string* software) {
  PngShape shape;
  if (!ReadPngShape(bytes, shape, why)) return false;
  size_t at = 8;
  bool sawData = false;
  for (;;) {
    // 12 bytes are the least a chunk takes: length, type and checksum. `at` does not pass the end,
    // so the subtraction cannot wrap.
    if (bytes.size() - at < 12) {
      why = "a PNG file cut short";
      return false;
    }
    const uint32_t length = GetU32(bytes, at);
    // Compared with what is left rather than added to `at`, so a huge length cannot overflow the
    // sum.
    if (length > bytes.size() - at - 12) {
      why = "a PNG file cut short";
      return false;
    }
    const std::string_view typeAndData = bytes.substr(at + 4, 4 + length);
    if (Crc(0, typeAndData) != GetU32(bytes, at + 8 + length)) {
      why = "a damaged PNG file (a chunk's checksum is wrong)";
      return false;
    }
    const std::string_view type = typeAndData.substr(0, 4);
    const std::string_view data = typeAndData.substr(4);
    if (type == "IDAT") sawData = true;
    // The explicit 9 takes in the zero byte that ends the keyword.
    if (type == "tEXt" && software && data.substr(0, 9) == std::string_view("Software\0", 9))
      *software = std::string(data.substr(9));
    at += 12 + length;
    if (type == "IEND") break;
  }
  if (!sawData) {
    why = "a PNG file without pixels";
    return false;
  }
  return true;
}

// Checks run from cheap to costly: header, size limits, chunk checksums, then the decoder. The
// size and pixels are written only on success; `why` is set on failure.
bool DecodePng(std::string_view bytes, const PngLimits& limits, int& width, int& height,
               std::vector<uint8_t>& rgba, std::string& why) {
  PngShape shape;
  if (!ReadPngShape(bytes, shape, why)) return false;
  // Judged from the header alone, before memory for the pixels is taken. The product is made in 64
  // bits because two large sides overflow an int.
  if (shape.width > limits.maxSide || shape.height > limits.maxSide ||
      uint64_t(shape.width) * uint64_t(shape.height) > limits.maxPixels) {
    why = "a picture too large (" + std::to_string(shape.width) + " x " +
          std::to_string(shape.height) + ", at most " + std::to_string(limits.maxSide) + " a side)";
    return false;
  }
  if (!CheckPngChunks(bytes, why)) return false;
  // Reads straight from `bytes` without a copy. The loader closes `rw` itself, even when it fails.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, /*freesrc=*/1, "PNG") : nullptr;
  if (!loaded) {
    why = std::string("a PNG file that cannot be decoded: ") + IMG_GetError();
    return false;
  }
  // RGBA32 means the bytes R, G, B, A in memory whatever the machine's byte order, so palette and
  // grey files come out in the same layout.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    why = std::string("a PNG file that cannot be converted: ") + SDL_GetError();
    return false;
  }
  width = s->w;
  height = s->h;
  rgba.resize(size_t(width) * size_t(height) * 4);
  // Surface rows may be padded to `pitch` bytes, while `rgba` is tightly packed, so the rows are
  // copied one at a time.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + size_t(y) * size_t(width) * 4,
                static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                size_t(width) * 4);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine
