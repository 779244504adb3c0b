// The decorating scene's physics load: 40 resting pieces (kinematic triggers), one piece
// dragged into the candy's outline (64 segments) and sliding round it, and the transform
// tool's overlap query under the finger, every step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace {
using engine::Vec2;

engine::SceneObject& Piece(engine::Engine& e, Vec2 at, bool dynamic) {
  engine::SceneObject& o = e.CreateObject("Piece");
  o.SetPosition(at);
  auto& c = o.AddComponent<engine::CircleCollider>();
  c.SetRadius(0.25f);
  c.SetLayer("Decoration");
  c.SetTrigger(!dynamic);
  o.AddComponent<engine::Rigidbody>().SetKinematic(!dynamic);
  return o;
}

void BM_DecoratingStep(benchmark::State& state) {
  engine::Engine e(engine::EngineDef{.fixedFrameTime = 0.02});
  auto& physics = e.AddSystem<engine::PhysicsSystem>();
  std::vector<Vec2> outline;
  for (int i = 0; i < 64; ++i) {
    float a = 2 * engine::kPi * float(i) / 64.0f;
    outline.push_back({2.0f * std::cos(a), 2.0f * std::sin(a)});
  }
  e.CreateObject("Outline").AddComponent<engine::EdgeCollider>().SetPoints(outline, true);
  for (int i = 0; i < 40; ++i) {
    float a = float(i) * 2.4f, r = 0.3f + 1.4f * float(i % 8) / 8.0f;
    Piece(e, {r * std::cos(a), r * std::sin(a)}, false);
  }
  engine::SceneObject& dragged = Piece(e, {0, 0}, true);
  auto& body = *dragged.GetComponent<engine::Rigidbody>();
  const engine::LayerMask deco = engine::LayerMask::Of({"Decoration"});

  float angle = 0;
  size_t hits = 0;
  auto oneStep = [&] {
    // The finger circles outside the outline, so the piece is pressed against it and slides.
    angle += 0.05f;
    const Vec2 finger{3.0f * std::cos(angle), 3.0f * std::sin(angle)};
    Vec2 v = (finger - dragged.position()) * 10.0f;
    if (v.Length() > 10) v = v.Normalized() * 10.0f;
    body.SetVelocity(v);
    physics.Step(0.02f);
    hits += physics.OverlapCircleAll(finger * 0.5f, 0.1f, deco).size();
  };
  for (int i = 0; i < 100; ++i) oneStep();  // contacts and broad phase settled

  const auto start = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    oneStep();
    ++n;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(hits);
  if (n > 0) bench::Record("physics_step_with_query", ms / double(n), "ms", 0.1);
}
BENCHMARK(BM_DecoratingStep)->Repetitions(3);

}  // namespace

CANDY_BENCH_MAIN()
