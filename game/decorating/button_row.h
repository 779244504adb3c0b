// Lays the children of a scroll view's content out in one row, left to right at a fixed
// pitch, whatever order the menu moves them in and out of the row. The scroll view clips the
// buttons to its view, so the row ends cleanly at the arrows.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

class ButtonRow : public engine::Component {
 public:
  float pitch = 170;  // canvas units from one button's centre to the next

  void Arrange() {
    engine::SceneObject& row = gameObject();
    for (size_t i = 0; i < row.childCount(); ++i)
      row.child(i)->SetLocalPosition({pitch * (static_cast<float>(i) + 0.5f), 0});
  }

 protected:
  void Update() override { Arrange(); }
};

}  // namespace game
