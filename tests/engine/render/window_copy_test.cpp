// Opaque pictures drawn one texel a pixel into the window are copied through OpenGL: the window
// must show the very pixels SDL draws, whole, cut around a picture over them, clipped, partly
// off the window, stretched, and after a block of them changed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::render_detail::Backend;

constexpr int kW = 320, kH = 480;

engine::TextureRef Picture(int w, int h, uint8_t seed, bool round) {
  auto t = engine::MakeTexture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
      const bool in = !round || dx * dx + dy * dy < w * w / 4.0f;
      t->SetPixel32(x, y,
                    {uint8_t(x * 5 + seed), uint8_t(y * 3 + x), uint8_t((x ^ y) + seed),
                     uint8_t(in ? 255 : 0)});
    }
  t->Upload();
  return t;
}

void Place(Vec2 c[4], float x, float y, float w, float h) {
  c[0] = {x, y}, c[1] = {x + w, y}, c[2] = {x + w, y + h}, c[3] = {x, y + h};
}

struct Window {
  explicit Window(bool copies) {
    window = SDL_CreateWindow("copies", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    std::string error;
    opened = window && backend->Open(window, false, false, error);
    if (opened && copies) backend->EnableWindowCopies();
  }
  ~Window() {
    backend.reset();
    if (window) SDL_DestroyWindow(window);
  }
  SDL_Window* window = nullptr;
  std::unique_ptr<Backend> backend = std::make_unique<Backend>();
  bool opened = false;
};

class WindowCopies : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  struct Pictures {
    engine::TextureRef backdrop = Picture(400, kH, 7, false);
    engine::TextureRef disc = Picture(128, 128, 90, true);
    engine::TextureRef patch = Picture(200, 150, 40, false);
  };

  // One frame of the cases, read back from the window before it would be shown.
  static std::vector<uint8_t> Frame(Backend& b, Pictures& p) {
    const Color white = Color::White();
    Vec2 c[4];
    b.BeginWindow(kW, kH, {0, 0, kW, kH}, Color::Hex(0x336699));
    // Wider than the window and held, then cut around the opaque disc over it.
    Place(c, -40, 0, 400, kH);
    b.Quad(p.backdrop.get(), c, Rect::Unit(), white);
    Place(c, 60, 250, 128, 128);
    b.Quad(p.disc.get(), c, Rect::Unit(), white);
    // Clipped, with only part of the picture shown.
    const Rect clip{20, 30, 150, 100};
    b.SetClip(&clip);
    Place(c, 10, 20, 100, 75);
    b.Quad(p.patch.get(), c, {0.25f, 0.5f, 0.5f, 0.5f}, white);
    b.SetClip(nullptr);
    // Stretched, and faded: both drawn by SDL, from the same storage.
    Place(c, 150, 200, 300, 225);
    b.Quad(p.patch.get(), c, Rect::Unit(), white);
    Place(c, 200, 40, 100, 75);
    b.Quad(p.patch.get(), c, Rect::Unit(), Color{1, 1, 1, 0.5f});
    b.Flush();
    SDL_RenderFlush(b.renderer());
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    EXPECT_EQ(
        SDL_RenderReadPixels(b.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4), 0);
    return px;
  }

  // A block of the backdrop and of the patch changes: only that block goes up again.
  static void Change(Pictures& p) {
    for (int y = 100; y < 180; ++y)
      for (int x = 30; x < 90; ++x) p.backdrop->SetPixel32(x, y, {250, uint8_t(y), 20, 255});
    p.backdrop->UploadBlock(30, 100, 60, 80);
    for (int y = 70; y < 110; ++y)
      for (int x = 60; x < 140; ++x) p.patch->SetPixel32(x, y, {10, uint8_t(x), 200, 255});
    p.patch->UploadBlock(60, 70, 80, 40);
  }
};

TEST_F(WindowCopies, ShowThePixelsSdlDraws) {
  std::vector<uint8_t> shots[2][2];  // [copies][before, after the change]
  for (bool copies : {true, false}) {
    Window w(copies);
    ASSERT_TRUE(w.opened) << SDL_GetError();
    if (copies && !w.backend->windowCopies())
      GTEST_SKIP() << "the renderer does not draw through OpenGL";
    Pictures p;
    shots[copies][0] = Frame(*w.backend, p);
    const int copied = w.backend->windowCopiesDrawn();
    Change(p);
    shots[copies][1] = Frame(*w.backend, p);
    EXPECT_EQ(copied > 0, copies);
    EXPECT_EQ(w.backend->windowCopiesDrawn() > copied, copies) << "after the change too";
  }
  EXPECT_TRUE(shots[1][0] == shots[0][0]) << "the same pixels with and without copies";
  EXPECT_TRUE(shots[1][1] == shots[0][1]) << "and after the change";
  EXPECT_FALSE(shots[1][1] == shots[1][0]) << "the change shows";
}

// In a window the copies start once the first frame is out (the first frame does not wait for
// their program); the pictures of the first scene keep SDL's storage, later ones are copied.
// Headless nothing is copied: captures stay SDL's.
TEST_F(WindowCopies, StartInAWindowAfterTheFirstFrame) {
  for (bool headless : {false, true}) {
    SDL_Window* window = SDL_CreateWindow("copies", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    {
      ui_test::UiWorld w(kW, kH, false);
      auto& render = w.engine->AddSystem<engine::RenderSystem>(
          engine::RenderDef{.window = headless ? nullptr : window,
                            .headless = headless,
                            .vsync = false,
                            .drawEveryFrame = true});
      auto& o = engine::CreateUIObject(*w.engine, "Backdrop", w.canvas, engine::layout::Stretch());
      auto& raw = o.AddComponent<engine::RawImage>();
      raw.SetTexture(Picture(kW, kH, 3, false));
      w.Step();
      EXPECT_EQ(render.backend().windowCopiesDrawn(), 0) << "the first frame's pictures";
      w.Step();
      EXPECT_EQ(render.backend().windowCopiesDrawn(), 0) << "keep SDL's storage";
      if (!headless && !render.backend().windowCopies())
        GTEST_SKIP() << "the renderer does not draw through OpenGL";
      EXPECT_EQ(render.backend().windowCopies(), !headless);
      raw.SetTexture(Picture(kW, kH, 4, false));
      w.Step(2);
      EXPECT_EQ(render.backend().windowCopiesDrawn() > 0, !headless) << "a later picture";
    }
    SDL_DestroyWindow(window);
  }
}

}  // namespace
