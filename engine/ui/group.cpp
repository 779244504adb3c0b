#include "engine/ui/group.h"

#include "engine/core/scene_object.h"

namespace engine {

bool Group::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<Group*>(c.get());
      if (!g || !g->enabled()) continue;
      if (!g->interactable()) return false;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return true;
  }
  return true;
}

}  // namespace engine
