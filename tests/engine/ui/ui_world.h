// A small engine for UI and render tests: a screen, input, the event system, a main camera
// and (optionally) the renderer, all headless.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

struct UiWorld {
  explicit UiWorld(int width = 1080, int height = 1920, bool withRenderer = false) {
    engine::EngineDef def;
    def.fixedFrameTime = 1.0 / 60.0;
    engine = std::make_unique<engine::Engine>(def);
    screen = &engine->AddSystem<engine::Screen>(width, height);
    input = &engine->AddSystem<engine::Input>();
    events = &engine->AddSystem<engine::EventSystem>();
    if (withRenderer) {
      engine::RenderDef rd;
      rd.headless = true;
      render = &engine->AddSystem<engine::RenderSystem>(rd);
    }
    auto& camObj = engine->CreateObject("Main Camera");
    camera = &camObj.AddComponent<engine::Camera>();
    camera->isMain = true;
    canvas = &engine::CreateCanvas(*engine, "Canvas");
  }

  // A centred image of `size` canvas units at `offset` from the canvas centre.
  engine::Image& AddImage(const std::string& name, engine::Vec2 offset, engine::Vec2 size,
                          engine::SceneObject* parent = nullptr,
                          engine::Color color = engine::Color::White()) {
    auto& o = engine::CreateUIObject(*engine, name, parent ? parent : canvas,
                                     engine::layout::Pin({0.5f, 0.5f}, size, offset));
    o.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
    auto& img = o.AddComponent<engine::Image>();
    img.SetColor(color);
    return img;
  }

  // Screen pixel of a canvas point given from the canvas centre (1 canvas unit per pixel at
  // a height of 1920).
  engine::Vec2 Px(engine::Vec2 fromCentre) const {
    float k = screen->height() / 1920.0f;
    return {screen->width() * 0.5f + fromCentre.x * k, screen->height() * 0.5f + fromCentre.y * k};
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Frame();
  }

  std::unique_ptr<engine::Engine> engine;
  engine::Screen* screen = nullptr;
  engine::Input* input = nullptr;
  engine::EventSystem* events = nullptr;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  engine::SceneObject* canvas = nullptr;
};

}  // namespace ui_test
