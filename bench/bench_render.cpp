// Render budgets: a busy headless frame, a canvas captured into a texture, a scene of cached
// pictures, and a cold full-screen SVG raster. The busy frame and the capture are budgeted
// against a bare SDL_Renderer drawing the same quads in the same run, since on a software GL
// their absolute times measure the rasterizer more than our code.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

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
#include "engine/render/backend.h"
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

// Writes the text under a fixed name, replacing what an earlier run left there. The unnamed stream
// closes at the end of its statement, so the file is complete before the path is returned.
std::string TempFile(const std::string& name, const std::string& text) {
  std::string path = "/tmp/candy_bench_render_" + name;
  std::ofstream(path) << text;
  return path;
}

// An SVG sweet whose fill depends on hue. The product is masked first, then XORed into the base
// pink: hue 1 gives 0xff80c0 ^ 0x010305 = 0xfe83c5. Different fills make the files differ, so a
// scene can ask for many separate pictures.
std::string Candy(int hue) {
  char buf[512];
  std::snprintf(
      buf, sizeof buf,
      "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'>"
      "<circle cx='128' cy='128' r='112' fill='#%06x' stroke='#884466' stroke-width='14'/>"
      "<ellipse cx='90' cy='86' rx='30' ry='20' fill='white' opacity='0.6'/></svg>",
      0xff80c0 ^ (hue * 0x010305 & 0x3f3f3f));
  return buf;
}

// Particle-sized quads, drawn as a particle system would.
constexpr int kSparks = 200, kSprites = 300;
// Positions, angles and tints come from the index alone, so the engine and the bare SDL loop draw
// identical quads. Spark 20 lands at 1060 % 1000 - 500 = -440 and 1940 % 1800 - 900 = -760.
Vec2 SparkAt(int i) {
  return {float((i * 53) % 1000) - 500, float((i * 97) % 1800) - 900};
}
float SparkAngle(int i) {
  return float(i * 7);
}
const Color kSparkTint = Color::Hex(0xfff0a0, 0.8f);
Vec2 SpriteAt(int i) {
  return {float((i * 37) % 900) - 450, float((i * 61) % 1700) - 850};
}
float SpriteAngle(int i) {
  return float(i * 13 % 360);
}
// Takes at most 0x3f from each channel, so no channel borrows from its neighbour and none falls
// below 0xc0. Sprite 1 gets 0xffffff - 0x030507 = 0xfcfaf8. An alpha of 0.9 means the sprites have
// to be blended.
Color SpriteTint(int i) {
  return Color::Hex(0xffffff - (i * 0x030507 & 0x3f3f3f), 0.9f);
}

// Issues all its quads from a single Draw, so 200 sparks cost one scene object instead of 200.
class Sparks : public engine::Graphic {
 public:
  engine::TextureRef dot = engine::MakeTexture(16, 16);
  void Draw(engine::DrawContext& ctx) override {
    // Each spark is composed in local space and then taken through the object's world matrix, so
    // the cloud follows its parent.
    engine::Affine base = gameObject().WorldMatrix();
    for (int i = 0; i < kSparks; ++i)
      ctx.DrawQuad(dot, base * engine::Affine::Compose(SparkAt(i), SparkAngle(i), {1, 1}), {24, 24},
                   kSparkTint);
  }
};

// A headless 1080 x 1920 engine with one main camera and one canvas. The raw pointers refer to
// things that e owns; sprite and sparks stay null until FillBusyCanvas has run.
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
  // Puts 300 sprites under the parent, all showing the same picture file, then the sparks.
  // BareDraw reads sprite and sparks, so this has to come before it.
  void FillBusyCanvas(engine::SceneObject* parent) {
    std::string path = TempFile("sprite.svg", Candy(1));
    for (int i = 0; i < kSprites; ++i) {
      auto& o = engine::CreateUIObject(*e, "S" + std::to_string(i), parent,
                                       engine::layout::Pin({0.5f, 0.5f}, {256, 256}, SpriteAt(i)));
      o.SetLocalRotation(SpriteAngle(i));
      auto& img = o.AddComponent<engine::Image>();
      img.SetPicture(path);
      img.SetColor(SpriteTint(i));
      // Ends up at the last sprite. Any of them would serve, as they share one picture and one
      // size.
      sprite = &img;
    }
    sparks = &engine::CreateUIObject(*e, "Sparks", parent).AddComponent<Sparks>();
  }
  // Runs one engine frame that draws the main view.
  void Frame() {
    render->RequestFrame();
    e->Frame();
  }
  std::unique_ptr<engine::Engine> e;
  engine::RenderSystem* render;
  engine::SceneObject* canvas;
  engine::Image* sprite = nullptr;
  Sparks* sparks = nullptr;
};

// The busy canvas drawn as a plain SDL program would: one SDL_RenderCopyExF per quad, with the
// textures our renderer uploaded, the same centres, sizes, angles and tints, blended, into a
// 1080x1920 target texture.
class BareDraw {
 public:
  // Borrows the engine's own SDL renderer and textures, so both sides draw with the same driver
  // and pixels. The world must already be filled; the callers also draw it once beforehand. 256 is
  // the size the sprites are laid out at.
  explicit BareDraw(World& w) {
    auto* backend = engine::render_detail::Backend::Current();
    renderer_ = backend->renderer();
    sprite_ = backend->Bind(*w.sprite->picture()->TextureFor({256, 256}));
    spark_ = backend->Bind(*w.sparks->dot);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth,
                                kHeight);
    // Room for a full read-back at four bytes a pixel: 1080 * 1920 * 4 = 8,294,400 bytes.
    // Allocating it here keeps that out of the timed loop.
    pixels_.resize(size_t(kWidth) * kHeight * 4);
  }
  // Unbinds the target before destroying it. Only the target belongs to this class; the renderer
  // and the two other textures are the engine's, so the World has to outlive this object.
  ~BareDraw() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target_);
  }
  bool ok() const { return renderer_ && sprite_ && spark_ && target_; }

  void Draw() {
    SDL_SetRenderTarget(renderer_, target_);
    // The renderer is shared with the engine, so the target and clip are set anew for each drawing
    // instead of relying on what the last frame left.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (int i = 0; i < kSprites; ++i)
      Copy(sprite_, SpriteAt(i), 256, SpriteAngle(i), SpriteTint(i));
    for (int i = 0; i < kSparks; ++i) Copy(spark_, SparkAt(i), 24, SparkAngle(i), kSparkTint);
    Untint();
  }
  // Waits for the drawing as the engine's WaitIdle does: by reading one pixel.
  void Wait() {
    // Reads from the target Draw left bound. The read makes SDL flush its queued commands, and the
    // pitch of 4 is one RGBA pixel.
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, pixels_.data(), 4);
  }
  void ReadBack() {
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(), kWidth * 4);
    benchmark::DoNotOptimize(pixels_.data());
  }

 private:
  static constexpr int kWidth = 1080, kHeight = 1920;
  // The textures are our renderer's: leave them as it set them.
  void Untint() {
    for (SDL_Texture* t : {sprite_, spark_}) {
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
    }
  }
  // Clamps before scaling so that the cast cannot wrap: 0.8 becomes 204, and 1.2 becomes 255.
  static Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
  // Draws one quad from its centre, turning canvas coordinates into SDL's top-left corner. Spark
  // 0, at (-500, -900) and 24 wide, gets left 540 - 500 - 12 = 28 and top 960 + 900 - 12 = 1848.
  void Copy(SDL_Texture* t, Vec2 centre, float size, float degrees, Color tint) {
    SDL_SetTextureColorMod(t, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(t, Byte(tint.a));
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Canvas units are pixels here, centred, y up; SDL's are y down, angles clockwise.
    const SDL_FRect dst{kWidth / 2.0f + centre.x - size / 2, kHeight / 2.0f - centre.y - size / 2,
                        size, size};
    // The null centre makes SDL turn the quad about the middle of dst, and the minus sign turns
    // counterclockwise degrees into SDL's clockwise ones.
    SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
  }
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* sprite_ = nullptr;
  SDL_Texture* spark_ = nullptr;
  SDL_Texture* target_ = nullptr;
  std::vector<uint8_t> pixels_;
};

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Times fn once per iteration and returns the fastest run in milliseconds, the one least disturbed
// by other load.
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

// Ours and its peer take turns in every iteration, so the load of a shared machine falls on
// both alike; each keeps its best time in milliseconds.
struct SideBySide {
  double ours = 1e9, peer = 1e9;
};
template <class Ours, class Peer>
SideBySide BestSideBySide(benchmark::State& state, Ours ours, Peer peer) {
  SideBySide best;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ours();
    best.ours = std::min(best.ours, Ms(t0));
    // The clock restarts here so the peer's time holds nothing of ours.
    t0 = std::chrono::steady_clock::now();
    peer();
    best.peer = std::min(best.peer, Ms(t0));
  }
  return best;
}

void BusyFrame(benchmark::State& state, bool software) {
  World w(software);
  w.FillBusyCanvas(w.canvas);
  w.Frame();  // rasters and uploads happen once, before timing
  // Lets the warm-up frame finish drawing, so its leftover work is not charged to the first timed
  // one.
  w.render->WaitIdle(*w.e);
  // The software renderer gets an absolute figure only, with no bare loop beside it and no budget.
  if (software) {
    double ms = BestMs(state, [&] {
      w.Frame();
      w.render->WaitIdle(*w.e);
    });
    bench::Note("busy_frame_1080x1920_software", ms, "ms");
    return;
  }
  BareDraw bare(w);
  if (!bare.ok()) {
    state.SkipWithError("no bare SDL drawing to compare with");
    return;
  }
  auto [ours, plain] = BestSideBySide(
      state,
      [&] {
        w.Frame();
        w.render->WaitIdle(*w.e);
      },
      [&] {
        bare.Draw();
        bare.Wait();
      });
  std::printf("render: %s renderer, %d quads a frame\n", w.render->rendererName().c_str(),
              w.render->quadsLastFrame());
  bench::Note("busy_frame_1080x1920", ours, "ms");
  bench::Note("bare_sdl_draw_1080x1920", plain, "ms");
  // Ours may take at most a tenth longer than the bare loop: 11 ms against 10 ms is just at the
  // limit.
  bench::Record("busy_frame_over_bare_sdl_draw", ours / plain, "x", 1.10);
}
void BM_BusyFrame(benchmark::State& state) {
  BusyFrame(state, false);
}
void BM_BusyFrameSoftware(benchmark::State& state) {
  BusyFrame(state, true);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CanvasIntoTexture(benchmark::State& state) {
  World w(false);
  auto& camObj = w.e->CreateObject("Camera2");
  camObj.SetPosition({100, 0});
  auto& cam = camObj.AddComponent<engine::Camera>();
  // This camera draws only when Render is called and leaves the world out, so a shot holds the
  // second canvas alone.
  cam.onDemand = true;
  cam.drawsWorld = false;
  auto& canvas2 = engine::CreateCanvas(*w.e, "Canvas2", {.camera = &cam});
  w.FillBusyCanvas(&canvas2);
  // Runs a frame without RequestFrame, so the new objects are updated but the main view is not
  // drawn.
  w.e->Frame();
  // One whole capture: a new target, the drawing, and the read-back into a new texture. Both
  // allocations are inside the timing. The target is set before Render and taken off again at the
  // end, so the camera does not hold on to it.
  auto shoot = [&] {
    auto target = engine::RenderTarget::Make(cam.pixelWidth(), cam.pixelHeight());
    cam.SetTarget(target);
    cam.Render();
    auto tex = engine::MakeTexture(target->width(), target->height());
    target->ReadPixels(0, 0, target->width(), target->height(), *tex, 0, 0);
    cam.SetTarget(nullptr);
    benchmark::DoNotOptimize(tex->raw().data());
  };
  // An untimed capture first, so the raster and the uploads are done before BareDraw binds the
  // textures and the loop starts.
  shoot();
  BareDraw bare(w);
  if (!bare.ok()) {
    state.SkipWithError("no bare SDL drawing to compare with");
    return;
  }
  auto [ours, plain] = BestSideBySide(state, shoot, [&] {
    bare.Draw();
    bare.ReadBack();
  });
  bench::Note("canvas_capture_readback_1080x1920", ours, "ms");
  bench::Note("bare_sdl_draw_readback_1080x1920", plain, "ms");
  bench::Record("canvas_capture_over_bare_sdl_draw_readback", ours / plain, "x", 1.10);
}
BENCHMARK(BM_CanvasIntoTexture)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SceneOfCachedPictures(benchmark::State& state) {
  World w(false);
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i)
    paths.push_back(TempFile("p" + std::to_string(i) + ".svg", Candy(i)));
  // Rasters every picture at the size the scene asks for, so the timed loop measures building
  // objects and finding cached textures, not drawing SVGs.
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
    // Keeps the teardown out of the library's own timing; best is already fixed by t1. The frame
    // after Destroy clears the old scene before the next one is built.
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
  // One call is too short to time alone, so each round times 20000 and divides; the best of five
  // rounds is returned.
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
  // Compares 1000 objects with 10. A search through the whole scene would push the ratio towards
  // 100, while a lookup that ignores the scene's size stays near 1, so 1.5 leaves room for noise.
  bench::Record("main_camera_1000_over_10_objects", big / small, "x", 1.5);
}
BENCHMARK(BM_MainCamera)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColdBackgroundRaster(benchmark::State& state) {
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1920'>"
      "<defs><linearGradient id='sky' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='0' "
      "y2='1920'><stop offset='0' stop-color='#bfe6ff'/><stop offset='1' stop-color='#ffe0f0'/>"
      "</linearGradient></defs><rect width='1080' height='1920' fill='url(#sky)'/>";
  // Forty translucent circles with thick outlines over the gradient give the rasterizer
  // overlapping shapes to blend. Their radii grow from 40 to 157, and the remainders keep each
  // centre inside the picture.
  for (int i = 0; i < 40; ++i)
    svg += "<circle cx='" + std::to_string((i * 137) % 1080) + "' cy='" +
           std::to_string((i * 211) % 1920) + "' r='" + std::to_string(40 + i * 3) +
           "' fill='#ffffff' opacity='0.4' stroke='#f0a0c8' stroke-width='8'/>";
  svg += "</svg>";
  std::string path = TempFile("background.svg", svg);
  double ms = BestMs(state, [&] {
    // Emptied in every iteration; otherwise only the first would raster and the best time would be
    // that of a cache hit.
    engine::ClearPictureCache();
    benchmark::DoNotOptimize(engine::LoadPicture(path)->TextureFor({1080, 1920}));
  });
  bench::Note("svg_background_1080x1920_cold", ms, "ms");
}
BENCHMARK(BM_ColdBackgroundRaster)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

CANDY_BENCH_MAIN()
