// Opaque pictures copied one texel a pixel into the window through OpenGL itself. SDL's shader
// multiplies every texel by the vertex colour, which keeps a software rasterizer (llvmpipe)
// shading each pixel; a program that only samples, from a texture stored top row first in the
// window's own byte order, lets it copy the rows instead. Internal to engine/render.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render_detail {

// A block of window pixels (SDL's y-down, whole pixels) and the texture coordinates at its
// top-left and bottom-right corners.
struct CopyRect {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

class GlCopy {
 public:
  // False (and why) when the renderer does not draw through OpenGL 2 or more.
  bool Open(SDL_Renderer* renderer, std::string& why);
  // Before the renderer goes.
  void Close();
  // Whether copies are drawn (and new storage is worth making top first).
  bool ok() const { return ok_; }

  // Gives `texture` new storage of w x h texels, top row first, from BGRA bytes (nullptr: they
  // come through Update); false: the texture keeps the storage it had.
  bool Specify(SDL_Texture* texture, int w, int h, const uint8_t* bgraTopFirst);
  // Replaces the block at (x, y) (rows from the top) of storage Specify made; this works on
  // after copies stopped.
  bool Update(SDL_Texture* texture, int x, int y, int w, int h, const uint8_t* bgraTopFirst);
  // Copies the blocks into the window (the renderer's target must be the window, its queue
  // flushed), within SDL's clip, leaving the OpenGL state as SDL left it. False: draw them
  // through SDL (again, if an error came after: they are opaque, so that is harmless).
  bool Draw(SDL_Texture* texture, const std::vector<CopyRect>& rects);

 private:
  bool Fail(const char* what);
  bool BuildProgram();

  SDL_Renderer* renderer_ = nullptr;
  bool ok_ = false;
  unsigned program_ = 0;
  struct Gl;  // the entry points, loaded at Open
  std::shared_ptr<const Gl> gl_;
};

// Picture rows (bottom first, RGBA) of the block at (x, y) as rows top first in BGRA.
void ToTopFirstBgra(const uint8_t* rgbaBottomFirst, int pictureWidth, int x, int y, int w, int h,
                    std::vector<uint8_t>& out);

}  // namespace engine::render_detail
