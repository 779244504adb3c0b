// The workshop's pictures as the scene builder asks for them, by item number, over the art
// table in workshop_art.h.
#pragma once

#include <string>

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

// Flavour n's pattern on the cotton in the bowl, and on the cotton body of shape `shape`.
inline std::string CottonPattern(int n) {
  const int i = (n - 1) % 12 + 1;
  return std::string("art/workshop/cotton/pattern_") + (i < 10 ? "0" : "") + std::to_string(i) +
         ".svg";
}
inline std::string ShapePattern(int shape, int n) {
  const int i = (n - 1) % 12 + 1;
  return "art/workshop/shape/pattern_" + std::to_string((shape - 1) % 4 + 1) + "_" +
         (i < 10 ? "0" : "") + std::to_string(i) + ".svg";
}

struct Flavor {
  const char* jar;
  const char* cream;
  const char* label;
  const char* text;
  engine::Vec2 textSize;
  engine::Color particles;
};
// Flavour n's pictures, its lettering in the language at `language` of kLanguages, its label
// with its pattern or without.
inline Flavor FlavorOf(int n, int language = 0, bool patterns = false) {
  const int i = (n - 1) % 12;
  const int l = language >= 0 && language < art::kLetteringLanguages ? language : 0;
  return {art::kJar[i],
          art::kJarCream[i],
          patterns ? art::kJarLabelPattern[i] : art::kJarLabel[i],
          art::kJarText[l][i],
          art::kJarTextSize[l][i],
          art::kFlavorColors[i].particle};
}

}  // namespace game::scenes::workshop_look
