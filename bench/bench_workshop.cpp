// The busiest workshop frame: the machine running with its bowl turning through the cotton
// stages, the sugar pouring and the finishing sparkles and hearts bursting, and the stick
// swept round the bowl by the robot's finger. Engine logic of the whole frame (input, events,
// physics, updates, routines, animation, particles); headless, so nothing is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "app/app.h"
#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "game/workshop/cotton_stick.h"
#include "game/workshop/gameplay.h"

namespace {

void BM_WorkshopFrame(benchmark::State& state) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(
          {"--headless", "--fixed-step", "0.016666667", "--seed", "7", "--autoplay=2,5,4"}, options,
          error))
    throw std::runtime_error(error);
  app::App game(options);
  if (!game.Init(error)) throw std::runtime_error(error);
  engine::Engine& e = game.engine();
  game::CottonStick* stick = nullptr;
  // The robot plays to the gathering; the stick then never fills, so it is swept for good.
  for (int i = 0; i < 4000 && !(stick && stick->bDrag && stick->percent > 0.4f); ++i) {
    game.Frame();
    if (!stick) stick = e.FindObjectOfType<game::CottonStick>();
  }
  if (!stick || !stick->bDrag) {
    state.SkipWithError("the robot did not reach the gathering");
    return;
  }
  stick->addCottonSpeed = 0;
  game::Gameplay* g = e.FindObjectOfType<game::Gameplay>();
  for (engine::ParticleSystem* ps : {g->PSFlavorMagic.Get(), g->psAddCottonFinished.Get()}) {
    ps->def.loop = true;
    ps->gameObject().SetActive(true);
    ps->Play();
  }
  if (auto* stars = g->psAddCottonFinished->gameObject().child(0))
    if (auto* ps = stars->GetComponent<engine::ParticleSystem>()) ps->def.loop = true;
  for (int i = 0; i < 120; ++i) game.Frame();  // the effects fill up

  const auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  int dragged = 0;
  for (auto _ : state) {
    game.Frame();
    dragged += stick->bDrag ? 1 : 0;
    ++n;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (dragged * 10 < n * 9) state.SkipWithError("the stick was not dragged most of the time");
  if (n > 0)
    bench::Record("workshop_frame_machine_running_stick_dragging", ms / double(n), "ms", 0.5);
}
BENCHMARK(BM_WorkshopFrame)->Repetitions(3)->Iterations(600);

}  // namespace

CANDY_BENCH_MAIN()
