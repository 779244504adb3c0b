// Core engine budgets: updates, routines, messages and scene build/teardown.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/budget.h"
#include "engine/core/engine.h"

namespace {
using engine::Component;
using engine::Engine;
using engine::Routine;
using engine::SceneObject;
using Clock = std::chrono::steady_clock;

struct Spinner : Component {
  float angle = 0;
  // With the fixed 1/60 s frame used below, each update adds 90 / 60 = 1.5 to the angle.
  void Update() override { angle += 90.0f * engine().deltaTime(); }
};

struct Waiter : Component {
  // Loops without end, so a routine started once has a wait to resume from for the whole
  // measurement. The timed wait of 1/120 s is half a 1/60 s frame, so it has run out by the next
  // one.
  Routine Loop(bool seconds) {
    for (;;) {
      if (seconds)
        co_await engine::Seconds(1.0 / 120.0);
      else
        co_await engine::NextFrame();
    }
  }
};

struct Answer : Component {
  int hits = 0;
  void Ping() { ++hits; }
  const engine::MessageTable* Messages() const override {
    // Built on the first call and kept for the process, so the returned pointer stays valid and
    // later calls don't pay for building the table.
    static const auto t = engine::MessageTable().Add("Ping", &Answer::Ping);
    return &t;
  }
};
struct Quiet : Component {};

// Call it after the state loop has ended: the clock is read here, and the total is divided by the
// iterations run.
double PerIterationMs(Clock::time_point start, benchmark::State& state) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
         double(state.iterations());
}

void BM_Frame10kUpdates(benchmark::State& state) {
  Engine e({.fixedFrameTime = 1.0 / 60});
  for (int i = 0; i < 10000; ++i) e.CreateObject("o").AddComponent<Spinner>();
  // Run before the clock starts, so the first frame of 10,000 new objects stays out of the figure.
  e.Frame();
  auto start = Clock::now();
  for (auto _ : state) e.Frame();
  bench::Record("frame_10000_objects_updating", PerIterationMs(start, state), "ms", 0.5);
}
BENCHMARK(BM_Frame10kUpdates);

void BM_Resume10kRoutines(benchmark::State& state) {
  Engine e({.fixedFrameTime = 1.0 / 60});
  for (int i = 0; i < 10000; ++i) {
    auto& w = e.CreateObject("w").AddComponent<Waiter>();
    // Even indexes wait on time and odd ones on the next frame, 5,000 of each.
    w.StartRoutine(w.Loop(i % 2 == 0));
  }
  e.Frame();
  auto start = Clock::now();
  for (auto _ : state) e.Frame();  // every routine's wait is over each frame
  bench::Record("resume_10000_routines", PerIterationMs(start, state), "ms", 1.0);
}
BENCHMARK(BM_Resume10kRoutines);

void BM_MessageByName(benchmark::State& state) {
  Engine e;
  SceneObject& o = e.CreateObject("Main Camera");
  o.AddComponent<Quiet>();
  o.AddComponent<Answer>();
  o.AddComponent<Quiet>();
  o.AddComponent<Answer>();
  auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(engine::SendMessage(o, "Ping"));
  // Milliseconds times 1e6 gives nanoseconds: 0.0002 ms is recorded as 200.
  bench::Record("message_by_name_4_components", PerIterationMs(start, state) * 1e6, "ns", 200);
}
BENCHMARK(BM_MessageByName);

void BM_BuildAndDestroyScene(benchmark::State& state) {
  Engine e({.fixedFrameTime = 1.0 / 60});
  e.RegisterScene("Big", [](Engine& en) {
    // 200 groups with 9 children each make 200 + 1,800 = 2,000 objects; only the children carry a
    // Spinner.
    for (int i = 0; i < 200; ++i) {
      SceneObject& group = en.CreateObject("group");
      for (int j = 0; j < 9; ++j) en.CreateObject("item", &group).AddComponent<Spinner>();
    }
  });
  e.RegisterScene("Empty", [](Engine&) {});
  auto start = Clock::now();
  for (auto _ : state) {
    e.LoadSceneNow("Big");
    e.LoadSceneNow("Empty");
  }
  bench::Record("build_and_destroy_2000_objects", PerIterationMs(start, state), "ms", 5.0);
}
BENCHMARK(BM_BuildAndDestroyScene);

}  // namespace

CANDY_BENCH_MAIN();
