// The capture's part of the workshop scene: the capture camera, which draws only when asked,
// the capture canvas in front of it (far from what the main camera shows), laid out like the
// workshop's decorations holder, and the capture component on the main camera's object.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {
class CaptureCottonStickImg;
}

namespace game::scenes {

// How much nearer than the main camera the capture camera stands on a screen of this aspect
// (width / height): 1 up to 9:16, growing with the width to 1.25 on 3:4, where the height-scaled
// candy would otherwise stand small in a wide screen. The capture still covers the whole screen,
// so the bite mask lies under the finger as on any other screen.
float CandyCloseUp(float aspect);

// The capture canvas copies the layout of `decorationHolder` and of its "ToysHolder" where it
// is there already (a point in the holder's middle otherwise), and takes the cotton's size from
// `cotton` (or from the holder's "StickHolder/Cotton").
CaptureCottonStickImg& AddCaptureParts(engine::Engine& e, engine::SceneObject& mainCameraObject,
                                       engine::Canvas& canvas1,
                                       engine::RectTransform& decorationHolder,
                                       const engine::Image* cotton = nullptr);

}  // namespace game::scenes
