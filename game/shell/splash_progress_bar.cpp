/*
 * Maps the clamped progress linearly onto the fill's width: with the default widths, 0.5 gives
 * 365.
 */
#include "game/shell/splash_progress_bar.h"

#include <algorithm>

namespace game {

void SplashProgressBar::Update() {
  SplashScene* s = splash.Get();
  engine::RectTransform* f = fill.Get();
  if (!s || !f) return;
  float t = std::clamp(s->myProgress, 0.0f, 1.0f);
  engine::Vec2 size = f->sizeDelta();
  f->SetSizeDelta({minWidth + (fullWidth - minWidth) * t, size.y});
}

}  // namespace game
