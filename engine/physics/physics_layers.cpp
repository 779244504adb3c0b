/*
 * Holds the layer names and the collision matrix in a table that belongs to the current engine and
 * is looked up again on each call. Names take the first empty slot and keep it. The matrix is one
 * 16-bit mask per layer, and both sides of a pair are written together so that it stays symmetric.
 * Each write bumps a version, which the physics system compares at its next sync to decide whether
 * fixtures need new masks.
 */
#include "engine/physics/physics_layers.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The running engine's layers: a new Engine knows only "Default" and lets every pair collide.
struct LayerTable {
  std::array<std::string, PhysicsLayers::kMaxLayers> names;
  std::array<uint16_t, PhysicsLayers::kMaxLayers> masks;
  uint32_t version = 0;
  LayerTable() {
    names[PhysicsLayers::kDefault] = "Default";
    masks.fill(0xffff);
  }
};

LayerTable& Table() {
  return Engine::Current().Local<LayerTable>();
}

void CheckLayer(int layer) {
  if (layer < 0 || layer >= PhysicsLayers::kMaxLayers)
    Fatal("physics", "layer " + std::to_string(layer) + " is out of range 0..15");
}

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
  // Free slots hold empty strings, so without this test an empty name would match the first free
  // slot.
  if (name.empty()) return -1;
  const auto& names = Table().names;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names[i] == name) return i;
  return -1;
}

int PhysicsLayers::Define(std::string_view name) {
  if (name.empty()) Fatal("physics", "a physics layer needs a name");
  if (int existing = NameToLayer(name); existing >= 0) return existing;
  auto& names = Table().names;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names[i].empty()) {
      names[i] = std::string(name);
      return i;
    }
  Fatal("physics", "all 16 physics layers are taken; reuse a layer instead of defining '" +
                       std::string(name) + "'");
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
  CheckLayer(a);
  CheckLayer(b);
  LayerTable& m = Table();
  // For a = 1 and b = 3 the bits are 0x0002 and 0x0008; switching the pair off clears bit 3 in
  // masks[1] and bit 1 in masks[3].
  const auto bitA = static_cast<uint16_t>(1u << a), bitB = static_cast<uint16_t>(1u << b);
  if (collide) {
    m.masks[a] |= bitB;
    m.masks[b] |= bitA;
  } else {
    m.masks[a] &= static_cast<uint16_t>(~bitB);
    m.masks[b] &= static_cast<uint16_t>(~bitA);
  }
  ++m.version;
}

bool PhysicsLayers::Collide(int a, int b) {
  CheckLayer(a);
  CheckLayer(b);
  return (Table().masks[a] & (1u << b)) != 0;
}

uint16_t PhysicsLayers::CollisionMask(int layer) {
  CheckLayer(layer);
  return Table().masks[layer];
}

uint32_t PhysicsLayers::matrixVersion() {
  return Table().version;
}

LayerMask LayerMask::Of(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view n : names) {
    int layer = PhysicsLayers::NameToLayer(n);
    if (layer < 0)
      Fatal("physics", "no physics layer named '" + std::string(n) +
                           "'; define it with PhysicsLayers::Define first");
    mask.bits |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
