// Easy touch in decorating: where a tapped piece lands. The outline that keeps pieces on the
// candy (or in the toys area) is the one edge collider of a CandyOutline switched on now; a
// piece is put down only inside it, at least its own radius from the edge where it fits.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

// The outline on show as a closed world polygon; empty when there is none.
std::vector<engine::Vec2> ActiveOutline(engine::Engine& engine);
bool InsidePolygon(const std::vector<engine::Vec2>& polygon, engine::Vec2 p);
// Distance from `p` to the nearest edge of the polygon.
float DistanceToEdge(const std::vector<engine::Vec2>& polygon, engine::Vec2 p);

// The spot inside `polygon`, at least `margin` from its edge, farthest from every point in
// `taken` (with none taken: the one nearest the middle); nullopt when no spot is that deep.
std::optional<engine::Vec2> FreeSpot(const std::vector<engine::Vec2>& polygon,
                                     const std::vector<engine::Vec2>& taken, float margin);

// A piece's reach in world units (its circle collider), for the margin above.
float PieceRadius(const engine::SceneObject& piece);

}  // namespace game
