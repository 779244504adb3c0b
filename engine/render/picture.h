// Pictures: the art a graphic shows, from an SVG or PNG file in the assets, or from a texture
// made at run time (a capture).
//
// SVG art is rasterized at the pixel size at which it is shown on this screen, so it is crisp
// on any display; rasters are cached by file and size (sizes are rounded up to a step of 16
// pixels, so a piece being scaled does not rasterize every frame). PNG files are read once.
//
//   engine::PictureRef play = engine::LoadPicture("art/home/play.svg");   // cached by path
//   image.SetPicture(play);          // or image.SetPicture("art/home/play.svg")
//
// A missing or unreadable file is bad content: LoadPicture logs "render: cannot load picture
// '<path>': <why>" and returns a picture that draws nothing (ok() false), and the path joins
// PictureErrors(), which the app checks after building a scene to stop at start-up with a
// clear message instead of showing holes.
#pragma once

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
  Texture* TextureFor(Vec2 pixelSize) const;
  // The raster size an SVG shown at `pixelSize` gets (the cache key).
  static void RasterSize(Vec2 pixelSize, int& w, int& h);

  // A picture showing a texture (for example a capture handed to another scene).
  static std::shared_ptr<Picture> FromTexture(TextureRef texture);
  const TextureRef& texture() const { return texture_; }

  // Internal: made by LoadPicture.
  Picture(Kind kind, std::string path) : path_(std::move(path)), kind_(kind) {}

 private:
  friend std::shared_ptr<const Picture> LoadPicture(std::string_view path);
  std::string path_;
  Kind kind_;
  bool ok_ = false;
  Vec2 naturalSize_{};
  std::string svgText_;  // the document, kept to rasterize new sizes
  TextureRef texture_;   // PNG or texture pictures
  mutable std::map<int, TextureRef> rasters_;  // SVG rasters by their longer side
};

using PictureRef = std::shared_ptr<const Picture>;

// Loads (or finds in the cache) the picture at an asset path ("art/home/play.svg").
PictureRef LoadPicture(std::string_view path);

// A CPU-readable texture of a picture file at the given pixel size (0, 0: its natural size);
// for art that code reads pixel by pixel. Null (after a log line) if the file is unusable.
TextureRef LoadTexture(std::string_view path, int width = 0, int height = 0);

// Paths that failed to load since start-up (or since ClearPictureErrors).
const std::vector<std::string>& PictureErrors();
void ClearPictureErrors();

// Drops every cached picture and raster (tests, or a low-memory signal).
void ClearPictureCache();
// Counts for tests and benchmarks: how many SVG rasterizations have run.
int SvgRasterCount();

}  // namespace engine
