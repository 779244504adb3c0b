// A frame whose quads are mostly those of the frame before is drawn only where they differ,
// over the picture of the frame before: every pixel must come out as a frame drawn whole
// gives it, in a window (whose back buffer holds nothing from one frame to the next) and in a
// target, whatever changed: a quad moved, gone, come, faded, clipped, reordered, its pixels,
// or all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/backend.h"
#include "engine/render/camera.h"

namespace {
using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::render_detail::Backend;

constexpr int kW = 240, kH = 320;

engine::TextureRef Picture(int w, int h, uint8_t seed, bool round, uint8_t alpha = 255) {
  auto t = engine::MakeTexture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
      const float r = std::sqrt(dx * dx + dy * dy) / (w / 2.0f);
      // A soft edge, so that blending shows.
      const float a = !round ? 1.0f : r < 0.8f ? 1.0f : r < 1.0f ? (1.0f - r) * 5.0f : 0.0f;
      t->SetPixel32(x, y,
                    {uint8_t(x * 5 + seed), uint8_t(y * 3 + x), uint8_t((x ^ y) + seed),
                     uint8_t(a * float(alpha))});
    }
  t->Upload();
  return t;
}

struct Sprite {
  engine::Texture* texture = nullptr;
  float x = 0, y = 0, w = 0, h = 0;
  Color tint = Color::White();
  Rect uv = Rect::Unit();
  std::optional<Rect> clip;
};

struct Scene {
  engine::TextureRef backdrop = Picture(kW, kH, 7, false);
  engine::TextureRef disc = Picture(64, 64, 90, true);
  engine::TextureRef glass = Picture(96, 80, 40, false, 120);
  engine::TextureRef spark = Picture(16, 16, 200, true);
  Color clear = Color::Hex(0x336699);
  std::vector<Sprite> sprites;
  Scene() {
    // A veil over the whole window, as a vignette is, makes drawing whole cost the most.
    // The backdrop leaves a strip of the clear at the top.
    sprites = {{backdrop.get(), 0, 0, kW, kH - 20},
               {glass.get(), 0, 0, kW, kH, Color{1, 1, 1, 0.5f}},
               {glass.get(), 20, 40, 96, 80},
               {disc.get(), 60, 60, 64, 64},
               {glass.get(), 120, 180, 96, 80, Color{1, 1, 1, 0.7f}},
               {spark.get(), 30, 250, 16, 16},
               {disc.get(), 150, 30, 48, 48, Color::White(), {0.25f, 0.25f, 0.5f, 0.75f}},
               {spark.get(), 100, 140, 16, 16}};
  }
};

// One way to draw: into the window or into a target, drawn only where frames differ or whole.
struct Drawer {
  Drawer(bool toWindow, bool changesOnly) : toWindow(toWindow) {
    window = SDL_CreateWindow("damage", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    std::string error;
    opened = window && backend->Open(window, false, false, error);
    if (opened) backend->SetRedrawsChangesOnly(changesOnly);
  }
  ~Drawer() {
    target.reset();
    backend.reset();
    if (window) SDL_DestroyWindow(window);
  }
  std::vector<uint8_t> Frame(const Scene& s) {
    Backend& b = *backend;
    if (toWindow)
      b.BeginWindow(kW, kH, {0, 0, kW, kH}, s.clear);
    else
      b.Begin(*target, {0, 0, kW, kH}, s.clear);
    b.StartFrame(toWindow ? nullptr : target.get(), s.clear);
    for (const Sprite& p : s.sprites) {
      if (p.clip) b.SetClip(&*p.clip);
      const Vec2 c[4] = {{p.x, p.y}, {p.x + p.w, p.y}, {p.x + p.w, p.y + p.h}, {p.x, p.y + p.h}};
      b.Quad(p.texture, c, p.uv, p.tint);
      if (p.clip) b.SetClip(nullptr);
    }
    b.EndFrame();
    std::vector<uint8_t> px;
    if (toWindow) {
      b.Flush();
      px.resize(size_t(kW) * kH * 4);
      EXPECT_EQ(
          SDL_RenderReadPixels(b.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4),
          0);
      // What a shown back buffer holds next is anyone's guess.
      SDL_SetRenderDrawColor(b.renderer(), 255, 0, 255, 255);
      SDL_RenderClear(b.renderer());
    } else {
      EXPECT_TRUE(b.Read(*target, 0, 0, kW, kH, px));
    }
    return px;
  }
  bool toWindow;
  SDL_Window* window = nullptr;
  std::unique_ptr<Backend> backend = std::make_unique<Backend>();
  std::unique_ptr<engine::RenderTarget> target = std::make_unique<engine::RenderTarget>(kW, kH);
  bool opened = false;
};

struct Change {
  const char* name;
  int calm;  // few pixels change: drawn in part (1), or whole (0); -1: either
  std::function<void(Scene&)> apply;
};

const Change kChanges[] = {
    {"a spark moves", true, [](Scene& s) { s.sprites[5].x += 7, s.sprites[5].y -= 3; }},
    {"a disc moves a fraction of a pixel", true, [](Scene& s) { s.sprites[3].x += 0.4f; }},
    {"a spark goes", true, [](Scene& s) { s.sprites.erase(s.sprites.begin() + 7); }},
    {"a spark comes", true,
     [](Scene& s) {
       s.sprites.push_back({s.spark.get(), 200, 280, 16, 16});
     }},
    {"a glass fades", true, [](Scene& s) { s.sprites[4].tint.a = 0.4f; }},
    {"two overlapping pictures swap", true,
     [](Scene& s) { std::swap(s.sprites[2], s.sprites[3]); }},
    {"a disc shows another part", true, [](Scene& s) { s.sprites[6].uv.x = 0.5f; }},
    {"a clip comes", true,
     [](Scene& s) {
       s.sprites[2].clip = Rect{30, 50, 40, 30};
     }},
    {"a block of the disc's pixels changes", true,
     [](Scene& s) {
       for (int y = 10; y < 30; ++y)
         for (int x = 20; x < 40; ++x) s.disc->SetPixel32(x, y, {250, uint8_t(y), 20, 255});
       s.disc->UploadBlock(20, 10, 20, 20);
     }},
    {"the backdrop moves", false, [](Scene& s) { s.sprites[0].x -= 1; }},
    {"many sparks come all over", -1,
     [](Scene& s) {
       for (int i = 0; i < 40; ++i)
         s.sprites.push_back({s.spark.get(), float(i * 37 % kW), float(i * 53 % kH), 8, 8});
     }},
    {"the clear changes", false, [](Scene& s) { s.clear = Color::Hex(0x993366); }},
};

class FrameDamageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_P(FrameDamageTest, GivesThePixelsOfAFrameDrawnWhole) {
  const bool toWindow = GetParam();
  Drawer part(toWindow, true), whole(toWindow, false);
  ASSERT_TRUE(part.opened && whole.opened) << SDL_GetError();
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    // Each drawer has pictures of its own: a texture's storage belongs to one renderer.
    Scene a, b;
    // Three calm frames first, so that the last one's picture is kept.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(part.Frame(a) == whole.Frame(b)) << "frame " << i;
    const int parts = part.backend->partFrames();
    change.apply(a);
    change.apply(b);
    const std::vector<uint8_t> changed = whole.Frame(b);
    EXPECT_TRUE(part.Frame(a) == changed);
    if (change.calm >= 0) {
      EXPECT_EQ(part.backend->partFrames() > parts, change.calm == 1) << "drawn in part";
    }
    // And back as it was, in one frame.
    Scene again;
    EXPECT_FALSE(whole.Frame(again) == changed) << "the change shows";
    Scene again2;
    EXPECT_TRUE(part.Frame(again2) == whole.Frame(Scene{}));
  }
  EXPECT_EQ(whole.backend->partFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FrameDamageTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Window" : "Target"; });

}  // namespace
