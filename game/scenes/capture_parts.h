// The capture's part of the workshop scene: the capture camera, which draws only when asked,
// the capture canvas in front of it (far from what the main camera shows), laid out like the
// workshop's decorations holder, and the capture component on the main camera's object.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {
class CaptureCottonStickImg;
}

namespace game::scenes {

// `decorationHolder` must already hold "StickHolder/Cotton" and "ToysHolder": the capture
// canvas copies their layout. Call once the workshop canvas is built.
CaptureCottonStickImg& AddCaptureParts(engine::Engine& e, engine::SceneObject& mainCameraObject,
                                       engine::Canvas& canvas1,
                                       engine::RectTransform& decorationHolder);

}  // namespace game::scenes
