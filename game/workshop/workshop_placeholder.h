// Stands in for the workshop and the eating scene until they are built: opens the curtain on
// arrival and offers the way home.
#pragma once

#include "engine/core/component.h"

namespace game {

class WorkshopPlaceholder : public engine::Component {
 public:
  void ButtonHomeClicked();
  const engine::MessageTable* Messages() const override;

 protected:
  void Start() override;
};

}  // namespace game
