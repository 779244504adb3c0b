// Pictures: the art a graphic shows, from an SVG or PNG file in the assets, or from a texture
// made at run time (a capture).
//
// SVG art is rasterized at the pixel size at which it is shown on this screen, so it is crisp
// on any display; each engine keeps its own pictures, and rasters are cached by file and size
// (sizes are rounded up to a step of 16 pixels, so a piece being scaled does not rasterize every
// frame), and on disk when the app turns that on (engine/render/raster_cache.h). PNG files are read
// once.
//
// Rasters are made on picture workers, one picture per thread: the renderer asks for every
// picture a frame shows (Prepare) before it draws any, so the rasters of a new scene are made
// side by side. Art a scene will need soon but does not show yet asks with PrepareLater; those
// wait until the first frame is on screen (StartLaterRasters).
//
//   engine::PictureRef play = engine::LoadPicture("art/home/play.svg");   // cached by path
//   image.SetPicture(play);          // or image.SetPicture("art/home/play.svg")
//
// A missing or unreadable file is bad content: LoadPicture logs "render: cannot load picture
// '<path>': <why>" and returns a picture that draws nothing (ok() false), and the path joins
// PictureErrors(), which the app checks after building a scene to stop at start-up with a
// clear message instead of showing holes. An SVG is parsed when it is first rasterized (a
// test parses every one at build time); one that does not parse is reported the same way
// then, and draws nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Picture {
 public:
  enum class Kind { File, Svg, Texture };

  const std::string& path() const { return path_; }  // empty for texture pictures
  bool ok() const { return ok_; }
  bool isSvg() const { return kind_ == Kind::Svg; }
  // The art's own size: an SVG's width and height (or view box), a PNG's or texture's pixels.
  Vec2 naturalSize() const { return naturalSize_; }

  // The texture to show this picture at `pixelSize` on screen. For SVG this is a raster of
  // (at least) that size, made on first use; others return their one texture. Null if !ok().
  // With stand-ins allowed (AllowStandInRasters) a raster not made yet is not waited for: the
  // nearest raster of the picture that is made stands in, scaled, while the workers make the
  // right one; null when the picture has none yet (it shows from a later frame).
  Texture* TextureFor(Vec2 pixelSize) const;
  // The raster size an SVG shown at `pixelSize` gets (the cache key).
  static void RasterSize(Vec2 pixelSize, int& w, int& h);
  // Starts the raster for `pixelSize` on a picture worker unless it is made or under way, so
  // that TextureFor finds it (or waits only for what is left).
  void Prepare(Vec2 pixelSize) const;
  // The same, started only once the first frame is on screen.
  void PrepareLater(Vec2 pixelSize) const;

  // A picture showing a texture (for example a capture handed to another scene).
  static std::shared_ptr<Picture> FromTexture(TextureRef texture);
  const TextureRef& texture() const { return texture_; }

  // Internal: made by LoadPicture.
  Picture(Kind kind, std::string path) : path_(std::move(path)), kind_(kind) {}
  // Internal: one raster of an SVG, made on a picture worker or by the first one to need it.
  struct Raster;
  // Internal: the threads that make one engine's rasters.
  class Workers;

 private:
  friend std::shared_ptr<const Picture> LoadPicture(std::string_view path);
  friend int ReleaseUnusedRasters();
  std::string path_;
  Kind kind_;
  bool ok_ = false;
  Vec2 naturalSize_{};
  // The raster for `pixelSize`, made, under way or new; nullptr for other kinds.
  std::shared_ptr<Raster> RasterFor(Vec2 pixelSize, int mode) const;

  std::shared_ptr<Workers> workers_;            // SVG pictures: their engine's
  std::shared_ptr<const std::string> svgText_;  // the document, kept to rasterize new sizes
  uint64_t svgHash_ = 0;                        // its key in the disk cache
  TextureRef texture_;                          // PNG or texture pictures
  mutable std::map<int, std::shared_ptr<Raster>> rasters_;  // SVG rasters by their longer side
};

using PictureRef = std::shared_ptr<const Picture>;

// Loads (or finds in the running engine's cache) the picture at an asset path
// ("art/home/play.svg"). The functions below work on the running engine's pictures too.
PictureRef LoadPicture(std::string_view path);

// A CPU-readable texture of a picture file at the given pixel size (0, 0: its natural size);
// for art that code reads pixel by pixel. Null (after a log line) if the file is unusable.
TextureRef LoadTexture(std::string_view path, int width = 0, int height = 0);

// Paths that failed to load since the engine started (or since ClearPictureErrors).
const std::vector<std::string>& PictureErrors();
void ClearPictureErrors();

// Lets go of the rasters (pixels and GPU copies) of the pictures nothing holds any more, such
// as the art of a scene that has ended; the renderer calls it once a new scene is built. Shown
// again, such a picture is rasterized again (or read from the disk cache): the same pixels.
// Returns how many rasters went.
int ReleaseUnusedRasters();

// Whether a frame may draw an SVG from a raster of another size while the right one is made
// (off in a new engine). A window turns it on once its first frame is on screen, so no frame
// waits on a rasterizer; headless runs and screenshots leave it off, so every picture they
// draw is its exact raster and the same on every run. Without threads the right raster is made
// in a later frame's spare time (MakeOneWaitingRaster), and a picture with no raster at any
// size yet is still made when first drawn.
void AllowStandInRasters(bool allow);
// While one lives, every picture drawn is its exact raster, stand-ins allowed or not: a
// capture or a screenshot keeps what it read back, so it waits for the right pixels.
class ExactRasters {
 public:
  ExactRasters();
  ~ExactRasters();
  ExactRasters(const ExactRasters&) = delete;
  ExactRasters& operator=(const ExactRasters&) = delete;
};

// Lets PrepareLater rasters start (the renderer calls it once a frame is on screen).
void StartLaterRasters();
// Waits until the picture workers have nothing left to do (tests).
void WaitForPictureWorkers();
// Ends the running engine's raster threads (before the video driver goes; more work starts
// them again).
void StopPictureWorkers();
// Where there are no worker threads (a page without cross-origin isolation), makes one
// waiting raster on this thread, so the host can spend a frame's spare time on them: the first
// one waiting that is likely to take no more than `budgetMs`, rasters a frame has asked for
// before those made ahead (only with `ahead`). Returns false when none waits or none fits (and
// always where workers run).
bool MakeOneWaitingRaster(double budgetMs = 1e30, bool ahead = true);

// Drops every cached picture and raster (tests, or a low-memory signal).
void ClearPictureCache();
// Counts for tests and benchmarks: how many SVG rasterizations have run.
int SvgRasterCount();
// For benchmarks, over the whole process: the time frames spent waiting for a raster, in ms,
// and the draws that showed nothing because no raster of the picture was made yet.
double PictureWaitMs();
int PictureMissedDraws();

namespace render_detail {
// What rasters cost on this machine, learnt from those made, to tell whether one fits the time
// left in a frame: by the document's own cost per pixel once it has been rasterized at any
// size, else by the average over every document, each with a margin (a raster's time varies
// from one frame to the next, and a new document may be far busier than the average).
class RasterCost {
 public:
  // Before any raster is made nothing fits a frame's spare time.
  static constexpr double kUnknownMs = 1e9;
  void Learn(uint64_t document, int w, int h, double ms);
  double Estimate(uint64_t document, int w, int h) const;

 private:
  std::map<uint64_t, double> perDocument_;  // ms per pixel
  double totalMs_ = 0, totalPixels_ = 0;
};
}  // namespace render_detail

}  // namespace engine
