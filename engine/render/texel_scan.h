// What the backend learns from a picture's texels at each upload, so that a draw can skip
// pixels it would not change: where the texels with alpha lie (an outline), whether all of
// them are opaque, and a block that surely is. Plain CPU work on the texture's bytes; internal
// to engine/render.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace engine::render_detail {

// A convex outline (at most 8 corners, in texture uv) around every texel that can show through
// linear filtering. Drawing it instead of the whole quad leaves the picture unchanged: outside
// it a pixel samples only fully transparent texels, which blending leaves as they were.
struct Outline {
  int count = 0;  // 0: draw the whole quad (no outline, or one that saves too little)
  Vec2 uv[8];
};

// A block of texels (rows from the bottom); w == 0: none.
struct TexelBlock {
  int x = 0, y = 0, w = 0, h = 0;
};

// Which square tiles of a large picture hold texels that smooth sampling can reach: tile (tx,
// ty) is live when a texel with alpha lies within it or a texel beyond its sides. A pixel that
// samples within a dead tile reads only clear texels, which blending leaves as they were, so a
// mostly clear picture need only fill the pixels over its live tiles.
struct TileMap {
  int size = 0;  // texels a side; 0: no map (a small or opaque picture)
  int cols = 0, rows = 0;
  std::vector<uint8_t> live;  // rows from the bottom, cols each
  bool Live(int tx, int ty) const { return live[size_t(ty) * cols + tx] != 0; }
};

// The tile map of a picture large enough to gain from one.
TileMap FindTiles(const Texture& texture, bool opaque);

// The outline of the texture's pixels; none for tiny and for full-screen pictures, which
// gain nothing or are backgrounds.
Outline FindOutline(const Texture& texture);

// The part of `outline` within `uv` (a block of the texture, in uv), as a convex polygon in
// uv; fewer than 3 corners: nothing of it lies there.
void OutlineWithin(const Outline& outline, const Rect& uv, std::vector<Vec2>& polygon);

// Whether every texel has full alpha: such a picture is drawn without blending.
bool IsOpaque(const Texture& texture);

// A block of full-alpha texels around the middle; none when the picture is small or, unless it
// is `opaque` (then the whole picture), when only a block was uploaded. Not the largest, only
// a cheap one: a run through the middle row, grown up and down while its rows stay full.
TexelBlock FindSolid(const Texture& texture, bool opaque, bool wholeUpload);

}  // namespace engine::render_detail
