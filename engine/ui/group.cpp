/*
 * Answers whether the groups on and above an object let it take clicks, and moves the shared stamp
 * when a flag behind that answer really changes.
 */
#include "engine/ui/group.h"

#include "engine/core/scene_object.h"

namespace engine {

// Buttons keep the answer of AllowsInteraction until the groups' stamp moves.
void Group::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  tree_stamps::Move(tree_stamps::kGroups);
}

void Group::SetIgnoreParentGroups(bool on) {
  if (ignoreParentGroups_ == on) return;
  ignoreParentGroups_ = on;
  tree_stamps::Move(tree_stamps::kGroups);
}

bool Group::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (auto& c : o->components()) {
      auto* g = ComponentCast<Group>(c.get());
      if (!g || !g->enabled()) continue;
      if (!g->interactable()) return false;
      // Only noted here, so another group on the same object can still refuse.
      stop = stop || g->ignoreParentGroups_;
    }
    if (stop) return true;
  }
  return true;
}

}  // namespace engine
