// How long the build spends synthesizing the game's sounds, one clip at a time and all
// together (rendering and conversion to 16-bit samples; writing the files is left out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/budget.h"
#include "tools/synth/clips.h"

namespace {

void BM_SynthesizeAllClips(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    size_t frames = 0;
    for (const synth::ClipRecipe& clip : synth::AllClips()) {
      const synth::WavData wav = synth::RenderClip(clip);
      frames += wav.Frames();
      benchmark::DoNotOptimize(wav.samples.data());
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    bench::Note("synthesize_all_clips", took.count(), "ms");
    state.counters["frames"] = double(frames);
  }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthesizeClip(benchmark::State& state) {
  const synth::ClipRecipe& clip = synth::AllClips()[size_t(state.range(0))];
  state.SetLabel(std::string(clip.name));
  for (auto _ : state) benchmark::DoNotOptimize(synth::RenderClip(clip).samples.data());
}
BENCHMARK(BM_SynthesizeClip)
    ->DenseRange(0, int(synth::AllClips().size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

CANDY_BENCH_MAIN()
