// The three choices of one visit of the workshop. Static for the life of the process, never
// saved; the workshop sets all three to 0 when it starts.
#pragma once

#include <cstdint>

#include "engine/core/statics.h"

namespace game {

struct GameData {
  static inline int32_t SelectedShape = 0;   // 1..4, 0 = not chosen yet
  static inline int32_t SelectedStick = 0;   // 1..12
  static inline int32_t SelectedFlavor = 0;  // 1..12; 4 is the magic rainbow flavor

 private:
  static inline const engine::StaticReset reset_{
      [] { SelectedShape = SelectedStick = SelectedFlavor = 0; }};
};

}  // namespace game
