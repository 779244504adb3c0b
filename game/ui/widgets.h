// Small builders for the pieces every scene is made of: pictures, lettering, buttons with
// their press animation, the full-screen tap blocker and the main camera.
#pragma once

#include "engine/core/component.h"

#include <functional>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::ui {

engine::Camera& MakeMainCamera(engine::Engine& e, engine::Color clear);

// A UI piece showing a picture (empty path: a plain rectangle in the colour).
engine::Image& MakeImage(engine::Engine& e, std::string name, engine::SceneObject* parent,
                         const engine::RectDef& rect, std::string_view picture,
                         engine::Color color = engine::Color::White());

// Lettering with a soft darker copy behind it, so it reads on any background.
engine::Text& MakeText(engine::Engine& e, std::string name, engine::SceneObject* parent,
                       const engine::RectDef& rect, std::string text, float fontSize,
                       engine::Color color, engine::Color shadow = engine::Color::Clear());

struct ButtonDef {
  std::string picture;
  std::function<void()> onClick;
  bool pressAnimation = true;  // ButtonControll with the shared squash look
};
// A round picture button. The click runs `onClick`.
engine::Button& MakeButton(engine::Engine& e, std::string name, engine::SceneObject* parent,
                           const engine::RectDef& rect, ButtonDef def);

// The shared press look: "bPointerIn" squashes the button, "Highlighted" lets it spring back
// when the finger slides off.
engine::ControllerRef ButtonPressController();

// The full-screen layer "BlockAll" on top of `canvas`; taps reach the scene only while its
// group's hit blocking is off.
engine::SceneObject& MakeBlockAll(engine::Engine& e, engine::SceneObject& canvas);

// A looping gentle bob (up and down by `height` canvas units over `period` seconds), to make
// a piece feel alive.
void AddBob(engine::SceneObject& object, float height, float period);

// Scales its object up (never down) so that what it covers from the middle of its canvas,
// `halfWidth` units to each side, reaches the canvas edges on any window shape.
class CoverCanvasWidth : public engine::Component {
 public:
  float halfWidth = 720;
  void Update() override;
  void Start() override { Update(); }
};
// Scales its object down (never up) so that what spans `halfWidth` units to each side of the
// middle of its canvas stays `margin` units inside the canvas edges on any window shape.
class FitCanvasWidth : public engine::Component {
 public:
  float halfWidth = 450;
  float margin = 24;
  void Update() override;
  void Start() override { Update(); }
};
// Soft twinkling sparkles rising gently inside a `size` box (canvas units) on `parent`.
engine::SceneObject& MakeSparkles(engine::Engine& e, std::string name, engine::SceneObject* parent,
                                  engine::Vec2 offset, engine::Vec2 size, float perSecond);
// A looping soft pulse of the scale between 1 and `amount`.
void AddPulse(engine::SceneObject& object, float amount, float period);

}  // namespace game::ui
