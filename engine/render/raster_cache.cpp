#include "engine/render/raster_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

constexpr char kMagic[4] = {'C', 'C', 'R', 'S'};
// 2: the pixels packed in runs (PackPixels).
constexpr uint32_t kVersion = 2;

struct Header {
  char magic[4];
  uint32_t version;
  uint32_t width;  // the size asked for (the key)
  uint32_t height;
  uint64_t content;
  uint64_t pixels;       // PixelHash of the pixels that follow
  uint32_t rasterWidth;  // the raster's own size, which the rasterizer may round up
  uint32_t rasterHeight;
};
static_assert(sizeof(Header) == 40);
// Past this a header names no raster this game makes.
constexpr uint32_t kMaxSide = 8192;
// How far past the size asked for the rasterizer's own size may be.
constexpr uint32_t kSizeSlack = 16;

// A quick hash of the pixels, eight bytes at a time: it is there to catch a damaged file, and
// must cost far less than rasterizing.
uint64_t PixelHash(const uint8_t* p, size_t n) {
  uint64_t h = 0x243f6a8885a308d3ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 31;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// Art is flat colour and clear surround for the most part, so the pixels go to disk in runs:
// blocks of a little-endian 16-bit word, then either one pixel repeated (high bit set; the low
// bits plus one give the count) or that many plus one pixels as they are. A road's rasters fit
// the cap this way, and reading them back costs less than reading them whole.
constexpr uint32_t kBlock = 0x8000;
constexpr uint32_t kMinRun = 3;  // shorter runs cost more as blocks of their own

std::string PackPixels(std::span<const uint8_t> pixels) {
  const size_t n = pixels.size() / 4;
  auto at = [&](size_t i) {
    uint32_t v;
    std::memcpy(&v, pixels.data() + i * 4, 4);
    return v;
  };
  std::string out;
  out.reserve(pixels.size() / 4 + 64);
  auto word = [&](uint32_t w) {
    out.push_back(char(w & 0xff));
    out.push_back(char(w >> 8));
  };
  size_t i = 0, from = 0;  // pixels [from, i) wait to go as they are
  auto flush = [&] {
    while (from < i) {
      const size_t take = std::min<size_t>(i - from, kBlock);
      word(uint32_t(take - 1));
      out.append(reinterpret_cast<const char*>(pixels.data() + from * 4), take * 4);
      from += take;
    }
  };
  while (i < n) {
    const uint32_t v = at(i);
    size_t run = 1;
    while (i + run < n && run < kBlock && at(i + run) == v) ++run;
    if (run >= kMinRun) {
      flush();
      word(kBlock | uint32_t(run - 1));
      out.append(reinterpret_cast<const char*>(pixels.data() + i * 4), 4);
      from = i + run;
    }
    i += run;
  }
  flush();
  return out;
}

// The most bytes PackPixels makes for `bytes` of pixels: all of them as they are, in blocks.
uint64_t PackedLimit(uint64_t bytes) {
  return bytes + 2 * (bytes / 4 / kBlock + 1);
}

// Unpacks into exactly `out`; false unless the blocks fill it and end with the input.
bool UnpackPixels(std::span<const uint8_t> in, std::span<uint8_t> out) {
  size_t r = 0, w = 0;
  while (r < in.size()) {
    if (in.size() - r < 2) return false;
    const uint32_t head = uint32_t(in[r]) | uint32_t(in[r + 1]) << 8;
    r += 2;
    const size_t count = (head & (kBlock - 1)) + 1;
    if (out.size() - w < count * 4) return false;
    if (head & kBlock) {
      if (in.size() - r < 4) return false;
      for (size_t k = 0; k < count; ++k, w += 4) std::memcpy(out.data() + w, in.data() + r, 4);
      r += 4;
    } else {
      if (in.size() - r < count * 4) return false;
      std::memcpy(out.data() + w, in.data() + r, count * 4);
      r += count * 4;
      w += count * 4;
    }
  }
  return w == out.size();
}

// Keeps the folder under its cap, dropping the entries used longest ago.
void Trim(const std::string& folder, size_t cap) {
  static std::mutex trimming;
  std::lock_guard lock(trimming);
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    uintmax_t size;
  };
  std::vector<Entry> entries;
  uintmax_t total = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code fe;
    // Only what the cache wrote: a link or a FIFO put here is left as it is.
    if (!e.is_regular_file(fe) || !fs::is_regular_file(e.symlink_status(fe))) continue;
    uintmax_t size = e.file_size(fe);
    if (fe) continue;
    entries.push_back({e.path(), e.last_write_time(fe), size});
    total += size;
  }
  if (total <= cap) return;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& e : entries) {
    if (total <= cap) break;
    if (fs::remove(e.path, ec)) total -= e.size;
  }
}
// Whether entries can be written in `folder` (made when needed). A folder that cannot be (its
// place holds a file, say XDG_CACHE_HOME names one; a read-only disk) turns the cache off
// with one line saying so: the game plays the same, it only rasterizes afresh every launch.
bool FolderUsable(const std::string& folder) {
  if (folder.empty()) return true;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const bool usable = fs::is_directory(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
  if (!usable)
    Log("render", "picture cache: cannot keep pictures in " + folder + " (" +
                      (ec ? ec.message() : std::string("not a folder the game may write")) +
                      "); the cache is off and pictures are rasterized at every launch");
  return usable;
}
}  // namespace

void SetRasterCache(std::string folder, size_t capBytes) {
  if (!FolderUsable(folder)) folder.clear();
  Engine::Current().Local<render_detail::RasterCacheFolder>() = {std::move(folder), capBytes};
}

bool RasterCacheOn() {
  return !render_detail::CurrentRasterCache().path.empty();
}

std::string UserRasterCacheFolder() {
#if defined(__EMSCRIPTEN__)
  // A page's files are held in its memory: a cache there would only spend it, and be gone at
  // the next visit.
  return {};
#else
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/cotton-candy/pictures";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.cache/cotton-candy/pictures";
  return {};
#endif
}

namespace render_detail {

uint64_t ContentHash(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

const RasterCacheFolder& CurrentRasterCache() {
  return Engine::Current().Local<RasterCacheFolder>();
}

std::string CachedRasterPath(const RasterCacheFolder& cache, uint64_t content, int w, int h) {
  const std::string& folder = cache.path;
  if (folder.empty()) return {};
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%dx%d.raster",
                static_cast<unsigned long long>(content), w, h);
  return folder + name;
}

namespace {
enum class Entry { Good, Absent, NotOurs, Damaged };

// Opens the entry for w x h: a regular file only, never a link, and never waiting on a FIFO
// put in its place. Its header must name this picture at this size, and the file's real
// length must fit the raster the header claims, and that raster the size asked for, before
// anything is made for its pixels.
// On Good, `fd` is open at the first pixel.
Entry OpenEntry(const std::string& path, uint64_t content, int w, int h, Header& head, int& fd,
                std::string& why, uint64_t* packedBytes = nullptr) {
  PathKind kind = PathKind::Unknown;
  uint64_t length = 0;
  fd = OpenRegularFile(path, why, &kind, &length);
  if (fd < 0)
    return kind == PathKind::Link || kind == PathKind::Other ? Entry::NotOurs : Entry::Absent;
  // The raster is the size asked for, give or take the rasterizer's rounding; packed, it takes
  // no more room than its pixels as they are.
  const bool good =
      length >= sizeof head && ::read(fd, &head, sizeof head) == ssize_t(sizeof head) &&
      std::memcmp(head.magic, kMagic, 4) == 0 && head.version == kVersion &&
      head.width == uint32_t(w) && head.height == uint32_t(h) && head.content == content &&
      head.rasterWidth > 0 && head.rasterWidth <= kMaxSide && head.rasterHeight > 0 &&
      head.rasterHeight <= kMaxSide && head.rasterWidth <= uint32_t(w) + kSizeSlack &&
      head.rasterHeight <= uint32_t(h) + kSizeSlack && length > sizeof head &&
      length - sizeof head <= PackedLimit(uint64_t(head.rasterWidth) * head.rasterHeight * 4);
  if (good) {
    if (packedBytes) *packedBytes = length - sizeof head;
    return Entry::Good;
  }
  ::close(fd);
  fd = -1;
  return Entry::Damaged;
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}
}  // namespace

bool CachedRasterSize(const RasterCacheFolder& cache, uint64_t content, int w, int h, int& rasterW,
                      int& rasterH) {
  std::string path = CachedRasterPath(cache, content, w, h);
  if (path.empty()) return false;
  Header head{};
  int fd = -1;
  std::string why;
  if (OpenEntry(path, content, w, h, head, fd, why) != Entry::Good) return false;
  ::close(fd);
  rasterW = int(head.rasterWidth);
  rasterH = int(head.rasterHeight);
  return true;
}

TextureRef ReadCachedRaster(const RasterCacheFolder& cache, uint64_t content, int w, int h) {
  std::string path = CachedRasterPath(cache, content, w, h);
  if (path.empty()) return nullptr;
  Header head{};
  int fd = -1;
  std::string why;
  uint64_t packedBytes = 0;
  const Entry entry = OpenEntry(path, content, w, h, head, fd, why, &packedBytes);
  if (entry == Entry::Absent) return nullptr;
  if (entry == Entry::NotOurs) {
    Log("render", "picture cache: " + why);
    return nullptr;
  }
  TextureRef t;
  bool good = entry == Entry::Good;
  if (good) {
    const size_t bytes = size_t(head.rasterWidth) * head.rasterHeight * 4;
    std::vector<uint8_t> packed(static_cast<size_t>(packedBytes));
    // Exactly the blocks and nothing after them: a longer file is not what was written.
    uint8_t more = 0;
    good = ReadAll(fd, packed.data(), packed.size()) && ::read(fd, &more, 1) == 0;
    ::close(fd);
    if (good) {
      t = MakeTexture(int(head.rasterWidth), int(head.rasterHeight));
      auto raw = t->raw();
      good = raw.size() == bytes && UnpackPixels(packed, raw) &&
             PixelHash(raw.data(), bytes) == head.pixels;
    }
  }
  std::error_code ec;
  if (!good) {
    Log("render", "picture cache: ignoring the damaged entry " + path);
    if (LookAtPath(path) == PathKind::Regular) fs::remove(path, ec);
    return nullptr;
  }
  // Marks it used, so trimming keeps it over the entries of art no longer shown.
  fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
  return t;
}

void WriteCachedRaster(const RasterCacheFolder& cache, uint64_t content, int w, int h, int rasterW,
                       int rasterH, std::span<const uint8_t> pixels) {
  if (rasterW <= 0 || rasterH <= 0 || pixels.size() != size_t(rasterW) * rasterH * 4) return;
  const std::string& folder = cache.path;
  if (folder.empty()) return;
  std::string path = CachedRasterPath(cache, content, w, h);
  Header head{};
  std::memcpy(head.magic, kMagic, 4);
  head.version = kVersion;
  head.width = uint32_t(w);
  head.height = uint32_t(h);
  head.content = content;
  head.pixels = PixelHash(pixels.data(), pixels.size());
  head.rasterWidth = uint32_t(rasterW);
  head.rasterHeight = uint32_t(rasterH);
  const std::string packed = PackPixels(pixels);
  std::string why;
  if (!ReplaceFile(path,
                   {std::string_view(reinterpret_cast<const char*>(&head), sizeof head), packed},
                   why, {.sync = false}))
    return;
  Trim(folder, cache.cap);
}

}  // namespace render_detail
}  // namespace engine
