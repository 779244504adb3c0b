// Render budgets: a busy headless frame, a canvas captured into a texture, a scene of cached
// pictures, and a cold full-screen SVG raster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {
using engine::Color;
using engine::Vec2;

std::string TempFile(const std::string& name, const std::string& text) {
  std::string path = "/tmp/candy_bench_render_" + name;
  std::ofstream(path) << text;
  return path;
}

std::string Candy(int hue) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'>"
                "<circle cx='128' cy='128' r='112' fill='#%06x' stroke='#884466' stroke-width='14'/>"
                "<ellipse cx='90' cy='86' rx='30' ry='20' fill='white' opacity='0.6'/></svg>",
                0xff80c0 ^ (hue * 0x010305 & 0x3f3f3f));
  return buf;
}

// Particle-sized quads, drawn as a particle system would.
class Sparks : public engine::Graphic {
 public:
  engine::TextureRef dot = engine::MakeTexture(16, 16);
  void Draw(engine::DrawContext& ctx) override {
    engine::Affine base = gameObject().WorldMatrix();
    for (int i = 0; i < 200; ++i) {
      Vec2 p{float((i * 53) % 1000) - 500, float((i * 97) % 1800) - 900};
      ctx.DrawQuad(dot, base * engine::Affine::Compose(p, float(i * 7), {1, 1}), {24, 24},
                   Color::Hex(0xfff0a0, 0.8f));
    }
  }
};

struct World {
  explicit World(bool software) {
    engine::EngineDef def;
    def.fixedFrameTime = 1.0 / 60.0;
    e = std::make_unique<engine::Engine>(def);
    e->AddSystem<engine::Screen>(1080, 1920);
    e->AddSystem<engine::Input>();
    e->AddSystem<engine::EventSystem>();
    engine::RenderDef rd;
    rd.headless = true;
    rd.forceSoftware = software;
    render = &e->AddSystem<engine::RenderSystem>(rd);
    auto& cam = e->CreateObject("Main Camera").AddComponent<engine::Camera>();
    cam.isMain = true;
    canvas = &engine::CreateCanvas(*e, "Canvas");
  }
  void FillBusyCanvas(engine::SceneObject* parent) {
    std::string path = TempFile("sprite.svg", Candy(1));
    for (int i = 0; i < 300; ++i) {
      auto& o = engine::CreateUIObject(*e, "S" + std::to_string(i), parent,
                                       engine::layout::Pin({0.5f, 0.5f}, {256, 256},
                                                           {float((i * 37) % 900) - 450,
                                                            float((i * 61) % 1700) - 850}));
      o.SetLocalRotation(float(i * 13 % 360));
      auto& img = o.AddComponent<engine::Image>();
      img.SetPicture(path);
      img.SetColor(Color::Hex(0xffffff - (i * 0x030507 & 0x3f3f3f), 0.9f));
    }
    engine::CreateUIObject(*e, "Sparks", parent).AddComponent<Sparks>();
  }
  // Runs one engine frame that draws the main view.
  void Frame() {
    render->RequestFrame();
    e->Frame();
  }
  std::unique_ptr<engine::Engine> e;
  engine::RenderSystem* render;
  engine::SceneObject* canvas;
};

template <class Fn>
double BestMs(benchmark::State& state, Fn fn) {
  double best = 1e9;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

void BusyFrame(benchmark::State& state, bool software) {
  World w(software);
  w.FillBusyCanvas(w.canvas);
  w.Frame();  // rasters and uploads happen once, before timing
  w.render->WaitIdle(*w.e);
  double ms = BestMs(state, [&] {
    w.Frame();
    w.render->WaitIdle(*w.e);
  });
  std::printf("render: %s renderer, %d quads a frame\n", w.render->rendererName().c_str(),
              w.render->quadsLastFrame());
  if (software)
    bench::Note("busy_frame_1080x1920_software", ms, "ms");
  else
    bench::Record("busy_frame_1080x1920", ms, "ms", 15);
}
void BM_BusyFrame(benchmark::State& state) { BusyFrame(state, false); }
void BM_BusyFrameSoftware(benchmark::State& state) { BusyFrame(state, true); }
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CanvasIntoTexture(benchmark::State& state) {
  World w(false);
  auto& camObj = w.e->CreateObject("Camera2");
  camObj.SetPosition({100, 0});
  auto& cam = camObj.AddComponent<engine::Camera>();
  cam.onDemand = true;
  cam.drawsWorld = false;
  auto& canvas2 = engine::CreateCanvas(*w.e, "Canvas2", {.camera = &cam});
  w.FillBusyCanvas(&canvas2);
  w.e->Frame();
  auto shoot = [&] {
    auto target = engine::RenderTarget::Make(cam.pixelWidth(), cam.pixelHeight());
    cam.SetTarget(target);
    cam.Render();
    auto tex = engine::MakeTexture(target->width(), target->height());
    target->ReadPixels(0, 0, target->width(), target->height(), *tex, 0, 0);
    cam.SetTarget(nullptr);
    benchmark::DoNotOptimize(tex->raw().data());
  };
  shoot();
  bench::Record("canvas_capture_readback_1080x1920", BestMs(state, shoot), "ms", 15);
}
BENCHMARK(BM_CanvasIntoTexture)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SceneOfCachedPictures(benchmark::State& state) {
  World w(false);
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i) paths.push_back(TempFile("p" + std::to_string(i) + ".svg", Candy(i)));
  for (auto& p : paths) engine::LoadPicture(p)->TextureFor({200, 200});
  double best = 1e9;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto& root = engine::CreateUIObject(*w.e, "Scene", w.canvas, engine::layout::Stretch());
    for (int i = 0; i < 100; ++i) {
      auto& o = engine::CreateUIObject(*w.e, "Piece" + std::to_string(i), &root,
                                       engine::layout::Pin({0.5f, 0.5f}, {200, 200}));
      auto& img = o.AddComponent<engine::Image>();
      img.SetPicture(paths[i]);
      benchmark::DoNotOptimize(img.picture()->TextureFor({200, 200}));
    }
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    state.PauseTiming();
    w.e->Destroy(root);
    w.e->Frame();
    state.ResumeTiming();
  }
  bench::Record("scene_of_100_cached_svg", best, "ms", 20);
}
BENCHMARK(BM_SceneOfCachedPictures)->Unit(benchmark::kMillisecond)->Iterations(20);

// Nanoseconds per Camera::Main() in a scene of `objects` objects: it is asked per canvas, per
// layer and per pointer event, so it must not grow with the scene.
double MainCameraNs(benchmark::State& state, int objects) {
  engine::Engine e(engine::EngineDef{.fixedFrameTime = 1.0 / 60.0});
  e.CreateObject("Main Camera").AddComponent<engine::Camera>().isMain = true;
  for (int i = 0; i < objects; ++i) e.CreateObject("o" + std::to_string(i));
  e.Frame();
  constexpr int kCalls = 20000;
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(engine::Camera::Main());
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls);
  }
  (void)state;
  return best;
}

void BM_MainCamera(benchmark::State& state) {
  double small = 1e9, big = 1e9;
  for (auto _ : state) {
    small = std::min(small, MainCameraNs(state, 10));
    big = std::min(big, MainCameraNs(state, 1000));
  }
  bench::Note("main_camera_1000_objects", big, "ns");
  bench::Record("main_camera_1000_over_10_objects", big / small, "x", 1.5);
}
BENCHMARK(BM_MainCamera)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColdBackgroundRaster(benchmark::State& state) {
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1920'>"
      "<defs><linearGradient id='sky' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='0' "
      "y2='1920'><stop offset='0' stop-color='#bfe6ff'/><stop offset='1' stop-color='#ffe0f0'/>"
      "</linearGradient></defs><rect width='1080' height='1920' fill='url(#sky)'/>";
  for (int i = 0; i < 40; ++i)
    svg += "<circle cx='" + std::to_string((i * 137) % 1080) + "' cy='" +
           std::to_string((i * 211) % 1920) + "' r='" + std::to_string(40 + i * 3) +
           "' fill='#ffffff' opacity='0.4' stroke='#f0a0c8' stroke-width='8'/>";
  svg += "</svg>";
  std::string path = TempFile("background.svg", svg);
  double ms = BestMs(state, [&] {
    engine::ClearPictureCache();
    benchmark::DoNotOptimize(engine::LoadPicture(path)->TextureFor({1080, 1920}));
  });
  bench::Note("svg_background_1080x1920_cold", ms, "ms");
}
BENCHMARK(BM_ColdBackgroundRaster)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

CANDY_BENCH_MAIN()
