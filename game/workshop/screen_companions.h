// Objects that belong to a screen without living under its root: they show while the root is
// active (and stay hidden once it is destroyed) and take the opacity of the screen's group. The
// shape buttons are such companions, so that the sparkles beside them outlive the shape screen and
// trail the stick and flavor flights too.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/group.h"

namespace game {

class ScreenCompanions : public engine::Component {
 public:
  // Each with a group of its own, which takes the opacity of `screenLook`.
  std::vector<engine::Ref<engine::SceneObject>> companions;
  engine::Ref<engine::Group> screenLook;
  // Objects that live until the screen is destroyed and are switched off with it (the
  // sparkles, which trail every flight and end with the last screen they trail over).
  std::vector<engine::Ref<engine::SceneObject>> endWith;

 protected:
  void OnEnable() override { Show(true); }
  void OnDisable() override { Show(false); }
  void OnDestroy() override;
  void Update() override;

 private:
  void Show(bool on);
};

}  // namespace game
