// How long the build spends synthesizing the game's sounds, one clip at a time and all
// together (rendering and conversion to 16-bit samples), and encoding them all as the Ogg
// Vorbis files it ships (writing the files is left out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/budget.h"
#include "tools/synth/clips.h"
#include "tools/synth/ogg_file.h"

namespace {

// Each iteration renders the full set of clips once and notes its own time. Notes under the same
// name keep the lowest figure, so the printed line is the fastest of the three passes, not their
// average.
void BM_SynthesizeAllClips(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    size_t frames = 0;
    for (const synth::ClipRecipe& clip : synth::AllClips()) {
      const synth::WavData wav = synth::RenderClip(clip);
      frames += wav.Frames();
      // Lets the sample buffer escape, so the compiler must really render a clip whose samples
      // nobody reads.
      benchmark::DoNotOptimize(wav.samples.data());
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    bench::Note("synthesize_all_clips", took.count(), "ms");
    state.counters["frames"] = double(frames);
  }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(3);

// The clips are rendered once, before the measured loop, so the time covers encoding alone.
void BM_EncodeAllClips(benchmark::State& state) {
  std::vector<synth::WavData> renders;
  for (const synth::ClipRecipe& clip : synth::AllClips())
    renders.push_back(synth::RenderClip(clip));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    size_t bytes = 0;
    for (const synth::WavData& wav : renders) {
      std::string file, error;
      // A failed encode marks the benchmark as failed and leaves the loop at once, so no time or
      // byte count is noted for that unfinished pass.
      if (!synth::EncodeOgg(wav, 1, synth::kOggQuality, &file, &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      bytes += file.size();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    bench::Note("encode_all_clips", took.count(), "ms");
    state.counters["bytes"] = double(bytes);
  }
}
BENCHMARK(BM_EncodeAllClips)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthesizeClip(benchmark::State& state) {
  const synth::ClipRecipe& clip = synth::AllClips()[size_t(state.range(0))];
  state.SetLabel(std::string(clip.name));
  for (auto _ : state) benchmark::DoNotOptimize(synth::RenderClip(clip).samples.data());
}
// DenseRange includes both ends, hence the minus one: 40 clips would give the arguments 0 to 39,
// one benchmark for each index.
BENCHMARK(BM_SynthesizeClip)
    ->DenseRange(0, int(synth::AllClips().size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

CANDY_BENCH_MAIN()
