// The workshop's pictures as the scene builder asks for them, by item number, over the art
// table in workshop_art.h.
#pragma once

#include "engine/core/math.h"
#include "game/scenes/workshop_art.h"

namespace game::scenes::workshop_look {

inline constexpr engine::Color kSky = engine::Color::Hex(0xffe9f4);

inline const char* ShapeIcon(int n) {
  return art::kShapeIcon[(n - 1) & 3];
}
inline const char* ShapeBody(int n) {
  return art::kShapeBodyWhite[(n - 1) & 3];
}
inline const char* ShapeBodyMagic(int n) {
  return art::kShapeBodyMagic[(n - 1) & 3];
}
inline const char* Stick(int n) {
  return art::kStick[(n - 1) % 12];
}
inline const char* WhiteCotton(int i) {
  return art::kCottonWhite[i % 7];
}
inline const char* MagicCotton(int i) {
  return art::kCottonMagic[i % 7];
}

struct Flavor {
  const char* jar;
  const char* cream;
  const char* label;
  const char* text;
  engine::Vec2 textSize;
  engine::Color particles;
};
inline Flavor FlavorOf(int n) {
  const int i = (n - 1) % 12;
  return {art::kJar[i],     art::kJarCream[i],    art::kJarLabel[i],
          art::kJarText[i], art::kJarTextSize[i], art::kFlavorColors[i].particle};
}

}  // namespace game::scenes::workshop_look
