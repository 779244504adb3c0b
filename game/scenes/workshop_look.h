// The workshop's pictures and colours as the scene builder asks for them: one place that maps
// each piece of the scene to its art.
#pragma once

#include "engine/core/math.h"

namespace game::scenes::workshop_look {

inline constexpr engine::Color kSky = engine::Color::Hex(0xffe4f1);
inline constexpr const char* kBackground = "art/shell/splash/background.svg";
inline constexpr const char* kSparkle = "art/fx/sparkle.svg";
inline constexpr const char* kShapePlate = "art/shell/common/button_base.svg";
inline constexpr const char* kShelfBoard = "";
inline constexpr const char* kSlot = "";
inline constexpr const char* kJarGlass = "";
inline constexpr const char* kMachineBody = "";
inline constexpr const char* kLamp = "";
inline constexpr const char* kBowlBack = "";
inline constexpr const char* kBowlFront = "";
inline constexpr const char* kSpinner = "";
inline constexpr const char* kDefaultCream = "";
inline constexpr const char* kSugar = "";
inline constexpr const char* kSwitch = "art/shell/common/button_base.svg";
inline constexpr const char* kHand = "art/fx/sparkle.svg";
inline constexpr const char* kStrand = "art/fx/sparkle.svg";
inline constexpr const char* kVignette = "";
inline constexpr engine::Color kVignetteTint = engine::Color::Hex(0x3a1838, 0.6f);

inline const char* ShapeIcon(int) {
  return "art/shell/splash/logo.svg";
}
inline const char* ShapeBody(int) {
  return "art/shell/splash/logo.svg";
}
inline const char* ShapeBodyMagic(int) {
  return "art/shell/splash/logo.svg";
}
inline const char* Stick(int) {
  return "";
}
inline engine::Color StickTint(int n) {
  constexpr unsigned kTints[12] = {0xff7ab8, 0x7fd8ff, 0xffe36e, 0xc49bff, 0x8fe3a8, 0xffa86e,
                                   0xb08cff, 0xff9ec7, 0x9be36e, 0xffc48f, 0xff6e7a, 0xfff1c9};
  return engine::Color::Hex(kTints[(n - 1) % 12]);
}
inline const char* WhiteCotton(int) {
  return "art/fx/sparkle.svg";
}
inline const char* MagicCotton(int) {
  return "art/fx/sparkle.svg";
}

struct Flavor {
  const char* cream;
  const char* label;
  const char* text;
  engine::Vec2 textSize;
  engine::Color particles;
};
inline const Flavor& FlavorOf(int n) {
  static const Flavor kFlavors[12] = {
      {"", "", "", {100, 36}, engine::Color::Hex(0xff7ab8)},
      {"", "", "", {100, 36}, engine::Color::Hex(0x7fd8ff)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xffe36e)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xc49bff)},
      {"", "", "", {100, 36}, engine::Color::Hex(0x8fe3a8)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xffa86e)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xb08cff)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xff9ec7)},
      {"", "", "", {100, 36}, engine::Color::Hex(0x9be36e)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xffc48f)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xff6e7a)},
      {"", "", "", {100, 36}, engine::Color::Hex(0xfff1c9)},
  };
  return kFlavors[(n - 1) % 12];
}

}  // namespace game::scenes::workshop_look
