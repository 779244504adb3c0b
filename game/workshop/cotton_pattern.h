// The flavour's pattern over the cotton body on the stick: a picture of its own, drawn over the
// body and shown only while the body is (the stick shows the body once it has gathered enough).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"

namespace game {

class CottonPattern : public engine::Component {
 public:
  engine::Ref<engine::Image> body;     // the cotton body it lies over
  engine::Ref<engine::Image> pattern;  // its own image; no picture: nothing shown

 protected:
  void Update() override;
};

}  // namespace game
