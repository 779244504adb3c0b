/*
 * Shows and hides a screen's outside objects along with it and keeps their opacity equal to that
 * of the screen's group.
 */
#include "game/workshop/screen_companions.h"

#include "engine/core/scene_object.h"

namespace game {

void ScreenCompanions::Show(bool on) {
  for (auto& ref : companions)
    if (engine::SceneObject* o = ref.Get()) o->SetActive(on);
  // Matches the opacity right away, before the next frame's Update runs.
  Update();
}

void ScreenCompanions::OnDestroy() {
  for (auto& ref : endWith)
    if (engine::SceneObject* o = ref.Get()) o->SetActive(false);
}

void ScreenCompanions::Update() {
  engine::Group* from = screenLook.Get();
  if (!from) return;
  for (auto& ref : companions)
    if (engine::SceneObject* o = ref.Get())
      if (auto* look = o->GetComponent<engine::Group>()) look->SetAlpha(from->alpha());
}

}  // namespace game
