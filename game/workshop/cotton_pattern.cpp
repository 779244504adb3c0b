/*
 * Copies the body's visibility to the pattern each frame, writing only on change; a missing body
 * hides it.
 */
#include "game/workshop/cotton_pattern.h"

namespace game {

void CottonPattern::Update() {
  engine::Image* p = pattern.Get();
  if (p == nullptr) return;
  const engine::Image* b = body.Get();
  const bool shown = b != nullptr && b->enabled() && p->picture() != nullptr;
  if (p->enabled() != shown) p->SetEnabled(shown);
}

}  // namespace game
