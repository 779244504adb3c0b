/*
 * Gives the object's EdgeCollider its points, taken from the outline of the cotton image's picture
 * or, without one, from a rounded box. Retrace converts either into this object's local space. It
 * remembers the picture path and world matrix of the last trace, so enabling the object again with
 * both unchanged skips the tracing.
 */
#include "game/decorating/candy_outline.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/decorating/outline_trace.h"

namespace game {
using engine::Vec2;

namespace {
bool Same(const engine::Affine& a, const engine::Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// Runs counter-clockwise from the lower-right corner with seven points per corner, 28 in all. The
// straight sides are the gaps between one arc's end and the next arc's start.
std::vector<Vec2> RoundedBox(const engine::Rect& r, float radius) {
  std::vector<Vec2> pts;
  const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius},
                           {r.x + radius, r.y + radius}};
  constexpr int kArc = 6;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kArc; ++i) {
      // Corner c sweeps from 90c - 90 to 90c degrees, so c = 1 covers 0 to 90.
      const float a = (-90.0f + 90.0f * c + 90.0f * i / kArc) * engine::kDegToRad;
      pts.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  return pts;
}
}  // namespace

void CandyOutline::Retrace() {
  auto* edge = GetComponent<engine::EdgeCollider>();
  if (!edge) return;
  const engine::Affine toLocal = gameObject().WorldMatrix().Inverse();
  std::vector<Vec2> points;
  if (engine::Image* body = cotton.Get()) {
    const engine::PictureRef& picture = body->picture();
    if (!picture || picture->path().empty()) return;
    const engine::Affine world = body->gameObject().WorldMatrix();
    if (picture->path() == traced_ && Same(world, tracedAt_)) return;
    auto* rt = body->GetComponent<engine::RectTransform>();
    const engine::Rect rect =
        rt ? rt->rect() : engine::Rect::AroundPivot(body->size(), {0.5f, 0.5f});
    points = TraceOutline(picture->path(), rect, body->preserveAspect);
    // Leaves before traced_ is set, so the next enable tries again.
    if (points.size() < 3) return;
    for (Vec2& p : points) p = toLocal.Apply(world.Apply(p));
    traced_ = picture->path();
    tracedAt_ = world;
  } else {
    points = RoundedBox(area, cornerRadius);
    for (Vec2& p : points) p = toLocal.Apply(p);
  }
  edge->SetPoints(std::move(points), true);
}

}  // namespace game
