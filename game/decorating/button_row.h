// Lays the children of a scroll view's content out in one row, left to right at a fixed
// pitch, whatever order the menu moves them in and out of the row. Buttons whose middle has
// left the view are hidden, so the row ends cleanly at the arrows.
#pragma once

#include <vector>
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

#include "engine/ui/rect_transform.h"

namespace game {

class ButtonRow : public engine::Component {
 public:
  float pitch = 150;  // canvas units from one button's centre to the next

  void Arrange() {
    engine::SceneObject& row = gameObject();
    const engine::SceneObject* view = row.parent();
    const auto* viewRect = view ? view->GetComponent<engine::RectTransform>() : nullptr;
    for (size_t i = 0; i < row.childCount(); ++i) {
      engine::SceneObject& button = *row.child(i);
      button.SetLocalPosition({pitch * (static_cast<float>(i) + 0.5f), 0});
      if (!viewRect) continue;
      const float x = row.localPosition().x + button.localPosition().x;
      const engine::Rect r = viewRect->rect();
      const bool inside = x >= r.x && x <= r.x + r.w;
      std::vector<engine::Image*> images;
      button.GetComponentsInChildren(images, true);
      for (engine::Image* img : images) img->SetEnabled(inside);
    }
  }

 protected:
  void Update() override { Arrange(); }
};

}  // namespace game
