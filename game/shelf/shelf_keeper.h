// Follows the shelf's writes from scene to scene: each frame it takes what the shelf's worker
// has finished and reports it (trace "shelf" "saved" or "skipped", with the pictures now on
// the shelf). One for the run, made with the services and kept across scene loads.
#pragma once

#include "engine/core/component.h"

namespace game {

class ShelfKeeper : public engine::Component {
 protected:
  void Awake() override;
  void Update() override;
};

// The trace line of a shelf event: {"event":"shelf","action":action,"count":count}.
void TraceShelf(const char* action, size_t count);

}  // namespace game
