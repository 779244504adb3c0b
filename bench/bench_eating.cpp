// Eating budgets: one bite's work on the CPU (the stamp and the end test's scan) against a
// memcpy of the mask's bytes, measured side by side; the mask's upload and redraw after a bite
// and the capture with its read-back, as figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/platform/assets.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "game/eating/bite_mask.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/scenes/capture_parts.h"

namespace {
using engine::Color;
using namespace game::eating;
using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 1080, kScreenH = 1920;

double Ns(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

// The mask of a candy filling the middle of the screen.
std::vector<uint8_t> CandyMask(int mh) {
  std::vector<uint8_t> m(size_t(kMaskWidth) * mh);
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < kMaskWidth; ++x)
      m[size_t(y) * kMaskWidth + x] = std::hypot(x - 200.0f, y - 400.0f) < 150 ? 255 : 0;
  return m;
}

// Rasters the bite picture at kBiteSize square and builds the shape from it. The asset root has to
// be set first, since the picture's path is relative. A missing picture ends the whole process,
// because neither bench that stamps bites can run without a shape.
BiteShape RealBite() {
  engine::SetAssetRoot(CANDY_ASSET_DIR);
  auto pic = engine::LoadTexture("art/eating/bite.svg", kBiteSize, kBiteSize);
  if (!pic) {
    std::fprintf(stderr, "bench: the bite picture cannot be read\n");
    std::exit(1);
  }
  return BiteShape(*pic);
}

void BM_BiteAgainstMemcpy(benchmark::State& state) {
  const int mh = MaskHeight(kScreenW, kScreenH);
  const BiteShape bite = RealBite();
  std::vector<uint8_t> mask = CandyMask(mh), copy(mask.size());
  // Start values above any real time in nanoseconds, so the first iteration replaces them. The
  // minimum is kept because outside load can only make a run slower.
  double bestBite = 1e18, bestCopy = 1e18;
  int remaining = 0, n = 0;
  for (auto _ : state) {
    // Alternating, so both see the same machine state.
    auto t0 = Clock::now();
    // Moves the bite about the candy's middle in a fixed pattern: x stays in 120 to 279 and y in
    // 300 to 499. At n = 5 that is 120 + 185 % 160 = 145 and 300 + 265 % 200 = 365.
    const BiteBlock b = BiteBlockAt(120 + (n * 37) % 160, 300 + (n * 53) % 200, kMaskWidth, mh);
    bite.Stamp(mask, kMaskWidth, b);
    // The result is summed and handed to DoNotOptimize after the loop, so the compiler cannot drop
    // the scan.
    remaining += CountCotton(mask);
    auto t1 = Clock::now();
    std::memcpy(copy.data(), mask.data(), mask.size());
    // Nothing reads the copy, so this makes the compiler treat its bytes as used and keep the
    // memcpy inside the timing.
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    bestBite = std::min(bestBite, Ns(t0, t1));
    bestCopy = std::min(bestCopy, Ns(t1, t2));
    // Restores the full candy after every 64 bites so the stamps keep meeting cotton. It comes
    // after t2, so neither side pays for the refill.
    if (++n % 64 == 0) mask = CandyMask(mh);
  }
  benchmark::DoNotOptimize(remaining);
  std::printf("eating: one bite %.1f us, memcpy of the %zu mask bytes %.1f us\n", bestBite / 1000,
              mask.size(), bestCopy / 1000);
  bench::Note("bite_cpu_1080x1920", bestBite / 1000, "us");
  bench::Note("mask_memcpy_1080x1920", bestCopy / 1000, "us");
  // The ratio of the two best times is held to 3, which depends less on the machine's speed than
  // microseconds do.
  bench::Record("bite_cpu_over_mask_memcpy", bestBite / bestCopy, "x", 3);
}
BENCHMARK(BM_BiteAgainstMemcpy)->Iterations(3000);

// A headless engine with the systems a canvas needs. The raw pointers refer to things that e owns,
// so they are valid only as long as e is.
struct World {
  World() {
    engine::EngineDef def;
    def.fixedFrameTime = 1.0 / 60.0;
    e = std::make_unique<engine::Engine>(def);
    e->AddSystem<engine::Screen>(kScreenW, kScreenH);
    e->AddSystem<engine::Input>();
    e->AddSystem<engine::EventSystem>();
    engine::RenderDef rd;
    rd.headless = true;
    render = &e->AddSystem<engine::RenderSystem>(rd);
    auto& cam = e->CreateObject("Main Camera").AddComponent<engine::Camera>();
    cam.isMain = true;
    camObject = &cam.gameObject();
    canvas = &engine::CreateCanvas(*e, "Canvas");
  }
  // Asks for the main view before running the frame, since a headless frame does not draw it
  // unasked, then waits for the renderer so that a caller's clock covers the drawing too.
  void Frame() {
    render->RequestFrame();
    e->Frame();
    render->WaitIdle(*e);
  }
  std::unique_ptr<engine::Engine> e;
  engine::RenderSystem* render;
  engine::SceneObject* camObject;
  engine::SceneObject* canvas;
};

void BM_MaskUploadAndDraw(benchmark::State& state) {
  World w;
  const int mh = MaskHeight(kScreenW, kScreenH);
  auto cotton = engine::MakeTexture(kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if (std::hypot(x - 540.0f, y - 1080.0f) < 400) cotton->SetPixel32(x, y, {255, 150, 200, 255});
  cotton->Upload();
  // One byte per texel, the same layout as CandyMask's vector, so the bytes load without
  // conversion.
  auto mask = engine::MakeTexture(kMaskWidth, mh, engine::TextureFormat::Alpha8);
  mask->LoadRaw(CandyMask(mh));
  mask->Upload();
  auto& o = engine::CreateUIObject(*w.e, "Cotton", w.canvas, engine::layout::Stretch());
  auto& raw = o.AddComponent<engine::RawImage>();
  raw.SetTexture(cotton);
  raw.material = std::make_shared<engine::Material>("_AlphaTex");
  raw.material->SetTexture("_AlphaTex", mask);
  const BiteShape bite = RealBite();
  // Two untimed frames take the costs of the first draw, which would otherwise land in the first
  // still frame.
  w.Frame();
  w.Frame();
  int n = 0;
  double still = 1e18, bitten = 1e18;
  for (auto _ : state) {
    // A frame with nothing changed, then one after a bite, side by side.
    auto t0 = Clock::now();
    w.Frame();
    auto t1 = Clock::now();
    const BiteBlock b = BiteBlockAt(120 + (n++ * 37) % 160, 300, kMaskWidth, mh);
    // Stamps straight into the texture's own bytes, then uploads only the rectangle the bite
    // covers. Without the upload the next frame would draw the mask as it was before the bite.
    bite.Stamp(mask->raw(), kMaskWidth, b);
    mask->UploadBlock(b.x0, b.y0, b.width, b.height);
    w.Frame();
    auto t2 = Clock::now();
    still = std::min(still, Ns(t0, t1) / 1e6);
    bitten = std::min(bitten, Ns(t1, t2) / 1e6);
  }
  std::printf("eating: %s renderer, a frame %.2f ms, a frame after a bite %.2f ms\n",
              w.render->rendererName().c_str(), still, bitten);
  bench::Note("frame_with_masked_cotton_1080x1920", still, "ms");
  bench::Note("mask_bite_upload_and_frame_1080x1920", bitten, "ms");
  // The two minima can come from different iterations, so noise may put the bitten one below the
  // still one. With 4.0 ms still and 3.9 ms bitten the cost is given as 0, not -0.1.
  bench::Note("mask_bite_upload_cost_1080x1920", std::max(0.0, bitten - still), "ms");
}
BENCHMARK(BM_MaskUploadAndDraw)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_CaptureWithReadback(benchmark::State& state) {
  World w;
  // The tree to be captured: a stick with cotton on it, an empty toy holder and twelve decorations
  // in a row, their x running from -240 to 200 in steps of 40.
  auto& holder = engine::CreateUIObject(*w.e, "DecorationsHolder", w.canvas,
                                        engine::layout::Pin({0.5f, 0.5f}, {900, 1400}));
  auto& stick = engine::CreateUIObject(*w.e, "StickHolder", &holder,
                                       engine::layout::Pin({0.5f, 0.5f}, {60, 700}, {0, -300}));
  engine::CreateUIObject(*w.e, "Cotton", &stick,
                         engine::layout::Pin({0.5f, 0.5f}, {600, 600}, {0, 500}))
      .AddComponent<engine::Image>()
      .SetColor(Color::Hex(0xff9cc8));
  engine::CreateUIObject(*w.e, "ToysHolder", &holder, engine::layout::Stretch());
  for (int i = 0; i < 12; ++i)
    engine::CreateUIObject(*w.e, "_prefabDecoration" + std::to_string(i), &holder,
                           engine::layout::Pin({0.5f, 0.5f}, {90, 90}, {float(i * 40 - 240), 300}))
        .AddComponent<engine::Image>()
        .SetColor(Color::Hex(0xffe040));
  auto& capture =
      game::scenes::AddCaptureParts(*w.e, *w.camObject, *w.canvas->GetComponent<engine::Canvas>(),
                                    *holder.GetComponent<engine::RectTransform>());
  // Runs the new tree through one full frame before the first capture, so its first-time work
  // stays out of the timing.
  w.Frame();
  double best = 1e18;
  for (auto _ : state) {
    auto t0 = Clock::now();
    capture.Screenshot1();
    best = std::min(best, Ns(t0, Clock::now()) / 1e6);
    // The copies go before the next capture, outside the timing.
    if (auto* copies = w.e->FindPath("CaptureCanvas/DecorationsHolder"))
      for (size_t i = 0; i < copies->childCount(); ++i) w.e->Destroy(*copies->child(i));
    // Runs after the copies are destroyed and before the next capture, so each iteration starts
    // from the same scene.
    w.Frame();
  }
  benchmark::DoNotOptimize(game::CaptureCottonStickImg::cottonStickFinished().get());
  bench::Note("capture_with_readback_1080x1920", best, "ms");
}
BENCHMARK(BM_CaptureWithReadback)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

CANDY_BENCH_MAIN()
