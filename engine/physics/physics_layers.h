// Physics layers: a small table of names and bits, one per engine (the running one's). Every
// collider sits on one layer; queries take a mask of layers. Box2D filters with 16-bit categories,
// so there are at most 16 layers. The engine knows only "Default"; the game names its own layers
// and says which pairs do not collide (neither touch nor raise trigger events), before it builds
// scenes (a new Engine starts from "Default" alone, every pair colliding):
//
//   const int piece = engine::PhysicsLayers::Define("Decoration");
//   const int handle = engine::PhysicsLayers::Define("DecorationTransform");
//   engine::PhysicsLayers::SetCollision(piece, handle, false);  // a dragged piece passes through
//
// Queries (OverlapCircle and the like) take their own mask and ignore the collision matrix.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 16;
  // Always present.
  static constexpr int kDefault = 0;

  // The layer with this name, or -1 when there is none.
  static int NameToLayer(std::string_view name);
  // The layer with this name, adding it when it is new. Asserts when all 16 are taken.
  static int Define(std::string_view name);

  // Whether colliders on layers `a` and `b` collide; every pair does until told otherwise.
  // A change reaches existing colliders at the next physics step.
  static void SetCollision(int a, int b, bool collide);
  static bool Collide(int a, int b);
  // The layers that a collider on `layer` collides with, as bits.
  static uint16_t CollisionMask(int layer);
  // Bumped by every change of the matrix.
  static uint32_t matrixVersion();
};

// A set of layers, as queries take it.
struct LayerMask {
  uint32_t bits = 0;

  static constexpr LayerMask All() { return {0xffffu}; }
  static constexpr LayerMask Layer(int layer) {
    return {layer >= 0 && layer < PhysicsLayers::kMaxLayers ? 1u << layer : 0u};
  }
  // The layers with these names. An unknown name is a programmer's mistake and asserts,
  // since a misspelt layer would otherwise make a query silently find nothing.
  static LayerMask Of(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const { return (Layer(layer).bits & bits) != 0; }
  constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
