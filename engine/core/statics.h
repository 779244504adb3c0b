// Process-wide values (class statics that outlive scenes). Each one registers, next to its
// declaration, how it returns to its start value; ResetStatics() runs them all, so a test can
// launch the game again in the same process and find it as a new process would.
//
//   struct GameData {
//     static inline int32_t SelectedShape = 0;
//     static inline std::string lastScene;
//    private:
//     static inline const engine::StaticReset reset_{[] {
//       SelectedShape = 0;
//       lastScene.clear();
//     }};
//   };
//
// The game never calls ResetStatics itself: one launch is one process.
#pragma once

#include <functional>

namespace engine {

class StaticReset {
 public:
  explicit StaticReset(std::function<void()> reset);
  StaticReset(const StaticReset&) = delete;
  StaticReset& operator=(const StaticReset&) = delete;
};

// Runs every registered reset, in the order they registered.
void ResetStatics();
// How many resets are registered (for tests of the registry).
int StaticResetCount();

}  // namespace engine
