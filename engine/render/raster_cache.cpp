#include "engine/render/raster_cache.h"

#include <algorithm>
#include <atomic>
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

namespace engine {
namespace {
namespace fs = std::filesystem;

constexpr char kMagic[4] = {'C', 'C', 'R', 'S'};
constexpr uint32_t kVersion = 1;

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
    if (!e.is_regular_file(fe)) continue;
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
}  // namespace

void SetRasterCache(std::string folder, size_t capBytes) {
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
bool ReadHeader(std::FILE* f, uint64_t content, int w, int h, Header& head) {
  return std::fread(&head, sizeof head, 1, f) == 1 && std::memcmp(head.magic, kMagic, 4) == 0 &&
         head.version == kVersion && head.width == uint32_t(w) && head.height == uint32_t(h) &&
         head.content == content && head.rasterWidth > 0 && head.rasterWidth <= kMaxSide &&
         head.rasterHeight > 0 && head.rasterHeight <= kMaxSide;
}
}  // namespace

bool CachedRasterSize(const RasterCacheFolder& cache, uint64_t content, int w, int h, int& rasterW,
                      int& rasterH) {
  std::string path = CachedRasterPath(cache, content, w, h);
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  Header head{};
  bool good = ReadHeader(f, content, w, h, head);
  std::fclose(f);
  std::error_code ec;
  const auto length = fs::file_size(path, ec);
  if (!good || ec || length != sizeof head + uintmax_t(head.rasterWidth) * head.rasterHeight * 4)
    return false;
  rasterW = int(head.rasterWidth);
  rasterH = int(head.rasterHeight);
  return true;
}

TextureRef ReadCachedRaster(const RasterCacheFolder& cache, uint64_t content, int w, int h) {
  std::string path = CachedRasterPath(cache, content, w, h);
  if (path.empty()) return nullptr;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  Header head{};
  TextureRef t;
  bool good = ReadHeader(f, content, w, h, head);
  if (good) {
    const size_t bytes = size_t(head.rasterWidth) * head.rasterHeight * 4;
    t = MakeTexture(int(head.rasterWidth), int(head.rasterHeight));
    auto raw = t->raw();
    // Exactly the pixels and nothing after them: a longer file is not what was written.
    good = raw.size() == bytes && std::fread(raw.data(), 1, bytes, f) == bytes &&
           std::fgetc(f) == EOF && PixelHash(raw.data(), bytes) == head.pixels;
  }
  std::fclose(f);
  std::error_code ec;
  if (!good) {
    Log("render", "picture cache: ignoring the damaged entry " + path);
    fs::remove(path, ec);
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
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string path = CachedRasterPath(cache, content, w, h);
  static std::atomic<unsigned> serial{0};
  std::string temp = path + ".part" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  Header head{};
  std::memcpy(head.magic, kMagic, 4);
  head.version = kVersion;
  head.width = uint32_t(w);
  head.height = uint32_t(h);
  head.content = content;
  head.pixels = PixelHash(pixels.data(), pixels.size());
  head.rasterWidth = uint32_t(rasterW);
  head.rasterHeight = uint32_t(rasterH);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  bool ok = std::fwrite(&head, sizeof head, 1, f) == 1 &&
            std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return;
  }
  Trim(folder, cache.cap);
}

}  // namespace render_detail
}  // namespace engine
