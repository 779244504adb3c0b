/*
 * Checks an asset folder against its manifest, using a SHA-256 worked out here. CheckAssets reads
 * the manifest into entries, compares each file's kind and size, and hashes the files of the right
 * size only if asked to or if something was already wrong. Problems with single files are gathered
 * into one message, while an unreadable manifest ends the check at once. Hashing feeds bytes
 * through Add in 64-byte blocks, and Hex finishes the digest.
 */
#include "engine/platform/asset_manifest.h"

#include "engine/platform/assets.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// ---- SHA-256 (FIPS 180-4) ------------------------------------------------------------------
__extension__ typedef unsigned __int128 Wide;

// The round constants are the first 32 bits of the fractional parts of the cube roots of the
// first 64 primes, the initial state those of the square roots of the first 8: worked out
// exactly in integers here rather than typed in.
template <int Power>
uint32_t FractionBits(uint32_t prime) {
  // Scaling by 2^(32*Power) before the root leaves the root itself scaled by 2^32, so its low 32
  // bits are the fraction. For prime 2 and Power 2 the root of 2^65 is 0x16A09E667, and the cast
  // on return drops the leading 1. The largest prime used is 311, so target stays below 2^105 and
  // fits in Wide.
  const Wide target = Wide(prime) << (32 * Power);
  // lo always satisfies the bound and hi never does. 2^36 stands for a root of 16, above every
  // root needed, and its cube still fits in 128 bits.
  uint64_t lo = 0, hi = uint64_t(1) << 36;
  while (lo + 1 < hi) {  // the largest x with x^Power <= target
    uint64_t mid = lo + (hi - lo) / 2;
    Wide p = 1;
    for (int i = 0; i < Power; ++i) p *= mid;
    (p <= target ? lo : hi) = mid;
  }
  return uint32_t(lo);
}

struct Constants {
  std::array<uint32_t, 64> k{};
  std::array<uint32_t, 8> h{};
  Constants() {
    int found = 0;
    for (uint32_t n = 2; found < 64; ++n) {
      bool prime = true;
      for (uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0) prime = false;
      if (!prime) continue;
      // found rises only in the next line, so both tables get the same prime at the same index.
      if (found < 8) h[size_t(found)] = FractionBits<2>(n);
      k[size_t(found++)] = FractionBits<3>(n);
    }
  }
};
const Constants& Sha() {
  static const Constants c;
  return c;
}

uint32_t Rotr(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

// Good for one digest: Hex pads through Add and changes the state, so call it once, after the last
// Add.
class Sha256 {
 public:
  Sha256() : state_(Sha().h) {}
  void Add(const char* data, size_t n) {
    length_ += n;
    while (n > 0) {
      size_t take = std::min(n, block_.size() - used_);
      std::memcpy(block_.data() + used_, data, take);
      used_ += take;
      data += take;
      n -= take;
      // A full block is compressed at once, so used_ is below 64 whenever Add returns.
      if (used_ == block_.size()) {
        Compress();
        used_ = 0;
      }
    }
  }
  std::string Hex() {
    // Taken before padding, because Add counts the padding bytes in length_ too. For "abc" this is
    // 24: the 0x80 byte makes used_ 4, 52 zeros bring it to 56, and the eight length bytes
    // complete the block. If used_ is already past 56, the zeros run through the end of that block
    // and on to 56 in the next.
    const uint64_t bits = length_ * 8;
    const char pad = char(0x80);
    Add(&pad, 1);
    const char zero = 0;
    while (used_ != 56) Add(&zero, 1);
    // Highest byte first; the eighth byte fills the block, so Add compresses it before the digest
    // is read.
    for (int i = 7; i >= 0; --i) {
      char b = char(bits >> (8 * i));
      Add(&b, 1);
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint32_t v : state_)
      for (int i = 28; i >= 0; i -= 4) out += digits[(v >> i) & 15];
    return out;
  }

 private:
  void Compress() {
    const auto& k = Sha().k;
    // The block's bytes are read as big-endian words whatever the machine's byte order; sums here
    // rely on uint32_t wrapping at 2^32.
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(block_[size_t(4 * i)]) << 24 | uint32_t(block_[size_t(4 * i + 1)]) << 16 |
             uint32_t(block_[size_t(4 * i + 2)]) << 8 | uint32_t(block_[size_t(4 * i + 3)]);
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4],
             f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t t1 =
          h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[size_t(i)] + w[i];
      uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // The rounds' result is added to the old state, not put in its place, which chains each block
    // to those before it.
    uint32_t add[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) state_[size_t(i)] += add[i];
  }

  std::array<uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  size_t used_ = 0;
  uint64_t length_ = 0;
};

std::string Join(const std::string& root, const std::string& relative) {
  return root + "/" + relative;
}
}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  Sha256 s;
  s.Add(bytes.data(), bytes.size());
  return s.Hex();
}

std::string Sha256OfFile(const std::string& path) {
  struct stat st {};
  // Checked before opening, since opening a FIFO could block.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  Sha256 s;
  // The last read usually falls short and fails, yet its bytes count: 70000 bytes arrive as 65536,
  // then 4464, and the next read gives 0 and ends the loop.
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) s.Add(buf, size_t(in.gcount()));
  return s.Hex();
}

bool ReadAssetManifest(const std::string& root, std::vector<AssetEntry>& out, std::string& error) {
  out.clear();
  const std::string path = Join(root, kAssetManifestName);
  std::ifstream in(path);
  if (!in) {
    error = "the asset list " + path +
            " is missing: the game's files are not installed (build the candy_assets target)";
    return false;
  }
  std::string line;
  // Empty lines are skipped but still counted, so the number in an error matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    AssetEntry e;
    fields >> e.sha256 >> e.size;
    fields.get();  // the one space before the path, which may hold spaces itself
    std::getline(fields, e.path);
    // A size that does not parse leaves the stream failed, so the path stays empty and the line is
    // refused.
    if (e.sha256.size() != 64 || !fields.eof() || e.path.empty()) {
      error = "the asset list " + path + " is damaged at line " + std::to_string(number);
      return false;
    }
    out.push_back(std::move(e));
  }
  if (out.empty()) {
    error = "the asset list " + path + " is empty";
    return false;
  }
  return true;
}

std::string CheckAssets(const std::string& root, bool hashAll) {
  std::vector<AssetEntry> entries;
  std::string error;
  if (!ReadAssetManifest(root, entries, error)) return error;
  std::vector<std::string> bad;
  // Points into entries, which must not grow or shrink from here on.
  std::vector<const AssetEntry*> sizedRight;
  for (const AssetEntry& e : entries) {
    const std::string path = Join(root, e.path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      // On a page the later scenes' files may still be on their way; one that never comes
      // is named when it is read.
      if (!AssetsComing()) bad.push_back(path + " is missing");
    } else if (!S_ISREG(st.st_mode))
      bad.push_back(path + " is not a regular file");
    else if (uint64_t(st.st_size) < e.size)
      bad.push_back(path + " is cut short (" + std::to_string(st.st_size) + " of " +
                    std::to_string(e.size) + " bytes)");
    else if (uint64_t(st.st_size) != e.size)
      bad.push_back(path + " is altered (" + std::to_string(st.st_size) + " bytes, not " +
                    std::to_string(e.size) + ")");
    else
      sizedRight.push_back(&e);
  }
  // Once anything is off the install cannot be trusted: look inside the rest as well.
  if (hashAll || !bad.empty())
    for (const AssetEntry* e : sizedRight)
      if (Sha256OfFile(Join(root, e->path)) != e->sha256)
        bad.push_back(Join(root, e->path) + " is altered (its contents differ)");
  // A file that could not be read for hashing is in the list too, as its empty hash never equals
  // the 64 characters of an entry.
  if (bad.empty()) return {};
  std::string message =
      "the game's files are damaged or incomplete (reinstall, or rebuild the "
      "candy_assets target):";
  for (const std::string& b : bad) message += "\n  " + b;
  return message;
}

}  // namespace engine
