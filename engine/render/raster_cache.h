// Rasters of SVG art kept on disk between runs, so a launch reads the pixels it showed last
// time instead of rasterizing them again. Off until the app names a folder (tests leave it off
// unless they ask for it).
//
// An entry is one file named by a hash of the SVG document and the pixel size; it holds a
// header (size, hashes of the document and of the pixels) and the pixels packed in runs. An entry
// that does not check out (cut short, damaged, another size) is ignored and written again. Entries
// are written to a temporary name and renamed, so a reader never sees half of one; past the size
// cap the entries used longest ago go first. Only regular files are entries: a link or a FIFO in an
// entry's place is never followed, waited on or replaced, and the raster an entry's header claims
// must be the size asked for, and its length fit that raster, before pixels are made. A folder that
// cannot be made or written turns the cache off, with one log line.
//
//   engine::SetRasterCache(engine::UserRasterCacheFolder());   // at start-up, in a window
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

inline constexpr size_t kRasterCacheCap = size_t(64) << 20;

// Turns the running engine's disk cache on in `folder` (made when needed), or off with "". A
// new Engine starts with it off.
void SetRasterCache(std::string folder, size_t capBytes = kRasterCacheCap);
bool RasterCacheOn();
// The user's cache folder for rasters: $XDG_CACHE_HOME/cotton-candy/pictures, else
// ~/.cache/cotton-candy/pictures; "" when neither is known.
std::string UserRasterCacheFolder();

namespace render_detail {
// Where one engine's rasters are kept; an empty path: nowhere. Rasters made on the picture
// workers carry a copy, so the functions below are safe on any thread.
struct RasterCacheFolder {
  std::string path;
  size_t cap = kRasterCacheCap;
};
// The running engine's, as SetRasterCache left it. Main thread.
const RasterCacheFolder& CurrentRasterCache();

// A hash of an SVG document (the key of its entries).
uint64_t ContentHash(std::string_view text);
// The cached raster of the document with hash `content` at w x h, or nullptr.
TextureRef ReadCachedRaster(const RasterCacheFolder& cache, uint64_t content, int w, int h);
// Whether an entry for w x h is there, and the size of its raster, from its header and length
// alone (the pixels are checked when read).
bool CachedRasterSize(const RasterCacheFolder& cache, uint64_t content, int w, int h, int& rasterW,
                      int& rasterH);
// Stores the raster made for w x h: `pixels` of rasterW x rasterH (the rasterizer may round its
// own size up), RGBA32 as a texture keeps them. Failures only cost the next launch a
// rasterization.
void WriteCachedRaster(const RasterCacheFolder& cache, uint64_t content, int w, int h, int rasterW,
                       int rasterH, std::span<const uint8_t> pixels);
// The file an entry lives in (tests damage it on purpose).
std::string CachedRasterPath(const RasterCacheFolder& cache, uint64_t content, int w, int h);
}  // namespace render_detail

}  // namespace engine
