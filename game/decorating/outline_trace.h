// Traces the visible edge of a picture as a closed outline, so a solid edge collider can stop a
// dragged piece exactly where the candy's art ends.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace game {

struct OutlineTraceDef {
  int samples = 96;          // points around the outline
  int rasterSize = 192;      // pixels of the longer side the art is read at
  int alphaThreshold = 128;  // a pixel at or above this is part of the candy
};

// The edge of the opaque part of `alpha`, as seen from its centre of mass: one point per
// direction, where a ray from the centre first leaves the art. Points are in 0..1 of the
// texture (y up). Fits shapes that are star-shaped about their centre (round, heart, star,
// cloud); an empty texture gives no points.
std::vector<engine::Vec2> TraceOutline(const engine::Texture& alpha,
                                       const OutlineTraceDef& def = {});

// The same for a picture file, mapped onto `rect` (local units of whoever places it), with
// the art kept in proportion inside it when `preserveAspect`. Empty when the file is unusable.
std::vector<engine::Vec2> TraceOutline(std::string_view picturePath, const engine::Rect& rect,
                                       bool preserveAspect, const OutlineTraceDef& def = {});

}  // namespace game
