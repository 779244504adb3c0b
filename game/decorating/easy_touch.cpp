/*
 * Finds a landing spot for a new piece by testing a grid of points against the outline on show.
 * ActiveOutline turns the collider's local points into a world polygon, and the other functions
 * expect points and margins in that same space. FreeSpot filters grid points through InsidePolygon
 * and DistanceToEdge, then ranks those left by their distance to the taken spots.
 */
#include "game/decorating/easy_touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/decorating/candy_outline.h"

namespace game {
using engine::Vec2;

std::vector<Vec2> ActiveOutline(engine::Engine& e) {
  for (const auto& root : e.roots()) {
    std::vector<CandyOutline*> outlines;
    root->GetComponentsInChildren(outlines);  // active ones only
    for (CandyOutline* o : outlines) {
      auto* edge = o->GetComponent<engine::EdgeCollider>();
      if (!edge || !edge->enabled() || !edge->closed() || edge->points().size() < 3) continue;
      const engine::Affine world = o->gameObject().WorldMatrix();
      std::vector<Vec2> polygon;
      // The offset is in the collider's local units, so it is added before the matrix is applied.
      for (Vec2 p : edge->points()) polygon.push_back(world.Apply(p + edge->offset()));
      return polygon;
    }
  }
  return {};
}

bool InsidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    // The first test also skips level edges, so the division never meets zero. In a square from 0
    // to 10, the point (5, 5) crosses the right side at x = 10 but not the left at x = 0: one
    // flip, inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

float DistanceToEdge(const std::vector<Vec2>& poly, Vec2 p) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[j], ab = poly[i] - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // t is where the nearest point falls along the edge, clamped between its ends; a zero-length
    // edge uses its one point.
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
    best = std::min(best, Vec2::Distance(p, a + ab * t));
  }
  return best;
}

std::optional<Vec2> FreeSpot(const std::vector<Vec2>& poly, const std::vector<Vec2>& taken,
                             float margin) {
  if (poly.size() < 3) return std::nullopt;
  Vec2 lo = poly.front(), hi = poly.front(), mid{};
  for (Vec2 p : poly) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    mid = mid + p;
  }
  // The middle is the average of the corners, so it leans toward where they crowd together.
  mid = mid * (1.0f / static_cast<float>(poly.size()));
  // A grid fine enough for pieces of any size on this candy, and never more than 48 x 48.
  constexpr int kSteps = 48;
  std::optional<Vec2> best;
  float bestRoom = -1, bestToMiddle = 0;
  for (int iy = 0; iy <= kSteps; ++iy)
    for (int ix = 0; ix <= kSteps; ++ix) {
      const Vec2 p{lo.x + (hi.x - lo.x) * ix / kSteps, lo.y + (hi.y - lo.y) * iy / kSteps};
      if (!InsidePolygon(poly, p) || DistanceToEdge(poly, p) < margin) continue;
      float room = std::numeric_limits<float>::max();
      for (Vec2 t : taken) room = std::min(room, Vec2::Distance(p, t));
      const float toMiddle = Vec2::Distance(p, mid);
      // Ties (nothing taken yet, or equal room) go to the spot nearer the middle.
      if (!best || room > bestRoom + 1e-4f ||
          (std::abs(room - bestRoom) <= 1e-4f && toMiddle < bestToMiddle)) {
        best = p;
        bestRoom = room;
        bestToMiddle = toMiddle;
      }
    }
  return best;
}

float PieceRadius(const engine::SceneObject& piece) {
  const auto* circle = piece.GetComponent<engine::CircleCollider>();
  if (!circle) return 0;
  const Vec2 scale = piece.lossyScale();
  // The larger axis counts and a mirrored scale's sign does not: radius 10 at scale (-2, 1)
  // reaches 20.
  return circle->radius() * std::max(std::abs(scale.x), std::abs(scale.y));
}

}  // namespace game
