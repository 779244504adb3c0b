// The three choices of one visit of the workshop. Static for the life of the process, never
// saved; the workshop sets all three to 0 when it starts.
#pragma once

#include <cstdint>

namespace game {

struct GameData {
  static inline int32_t SelectedShape = 0;   // 1..4, 0 = not chosen yet
  static inline int32_t SelectedStick = 0;   // 1..12
  static inline int32_t SelectedFlavor = 0;  // 1..12; 4 is the magic rainbow flavor
};

}  // namespace game
