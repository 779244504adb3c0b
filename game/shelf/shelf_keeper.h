// Keeps the shelf's writes moving from scene to scene: each frame it polls the shelf, which
// then lands what its worker finished (or, on the web, encodes the next slice) and reports it
// ("saved" or "skipped" in the trace). One for the run, made with the services and kept across
// scene loads.
#pragma once

#include <cstddef>

#include "engine/core/component.h"

namespace game {

class ShelfKeeper : public engine::Component {
 protected:
  void Awake() override;
  void Update() override;
};

// The trace line of what the child does at the shelf ("opened", "shown"):
// {"event":"shelf","action":action,"count":count}.
void TraceShelf(const char* action, size_t count);

}  // namespace game
