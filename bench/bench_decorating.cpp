// The busiest decorating frame: 30 pieces on the candy, one of them dragged by a finger that
// circles far outside the candy (so the piece is pressed against the outline and slides along
// it), the transform frame shown on it. Engine logic of the whole frame, physics, events,
// updates, routines and animation included; headless, so nothing is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "app/app.h"
#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "game/decorating/decoration.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "game/scenes/decorating_parts.h"

namespace {
using engine::Vec2;

void BM_DecoratingFrame(benchmark::State& state) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions({"--headless", "--fixed-step", "0.016666667", "--seed", "7"}, options,
                         error))
    throw std::runtime_error(error);
  app::App game(options);
  if (!game.Init(error)) throw std::runtime_error(error);
  engine::Engine& e = game.engine();
  e.RegisterScene("DecoratingStage",
                  [](engine::Engine& en) { game::scenes::BuildDecoratingStage(en); });
  e.LoadScene("DecoratingStage");
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) game.Frame();
  };
  step(90);
  auto* menu = e.FindObjectOfType<game::DecorationsMenuScript>();
  auto* tool = e.FindObjectOfType<game::DecorationTransform>();
  auto& input = *e.GetSystem<engine::Input>();
  engine::Camera* cam = engine::Camera::Main();
  // 30 pieces, spread over the candy by the menu's own placing.
  for (int i = 0; i < 30; ++i) {
    menu->selectedGroup = 1 + i % 3;
    menu->CreateDecorations();
    menu->ButtonSelectDecoration(i % 10);
    step(1);
  }
  step(40);
  engine::SceneObject* piece = tool->ActiveDecoration.Get();
  const Vec2 start = cam->WorldToScreen(piece->position());
  input.PressPointer(start);
  step(1);
  float angle = 0;
  auto frame = [&] {
    angle += 0.05f;
    input.MovePointer(cam->WorldToScreen({3.0f * std::cos(angle), 3.0f * std::sin(angle)}));
    game.Frame();
  };
  for (int i = 0; i < 60; ++i) frame();  // the piece is out at the edge, the frame shown

  const auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    frame();
    ++n;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!piece->GetComponent<game::Decoration>()->bMove)
    state.SkipWithError("the piece is not being dragged");
  if (n > 0) bench::Record("decorating_frame_30_pieces_dragging", ms / double(n), "ms", 0.5);
}
BENCHMARK(BM_DecoratingFrame)->Repetitions(3)->Iterations(600);

}  // namespace

CANDY_BENCH_MAIN()
