// The three choices of one visit of the workshop. Kept by the running engine across scene
// loads (a new Engine starts with none chosen), never saved; the workshop sets all three to 0
// when it starts.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

struct GameData {
  static int32_t& SelectedShape() { return Choices().SelectedShape; }    // 1..4, 0 = not chosen yet
  static int32_t& SelectedStick() { return Choices().SelectedStick; }    // 1..12
  static int32_t& SelectedFlavor() { return Choices().SelectedFlavor; }  // 1..12; 4 is magic

 private:
  struct Chosen {
    int32_t SelectedShape = 0, SelectedStick = 0, SelectedFlavor = 0;
  };
  static Chosen& Choices() { return engine::Engine::Current().Local<Chosen>(); }
};

}  // namespace game
