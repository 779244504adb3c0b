#include "engine/physics/physics_layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {

std::array<std::string, PhysicsLayers::kMaxLayers>& Names() {
  static std::array<std::string, PhysicsLayers::kMaxLayers> names = [] {
    std::array<std::string, PhysicsLayers::kMaxLayers> n;
    n[PhysicsLayers::kDefault] = "Default";
    n[PhysicsLayers::kDecoration] = "Decoration";
    n[PhysicsLayers::kDecorationTransform] = "DecorationTransform";
    return n;
  }();
  return names;
}

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kMaxLayers; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kMaxLayers) return none;
  return Names()[layer];
}

int PhysicsLayers::Define(std::string_view name) {
  if (name.empty()) Fatal("physics", "a physics layer needs a name");
  if (int existing = NameToLayer(name); existing >= 0) return existing;
  auto& names = Names();
  for (int i = 0; i < kMaxLayers; ++i)
    if (names[i].empty()) {
      names[i] = std::string(name);
      return i;
    }
  Fatal("physics", "all 16 physics layers are taken; reuse a layer instead of defining '" +
                       std::string(name) + "'");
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
