#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/platform/assets.h"
#include "engine/render/backend.h"
#include "engine/render/picture.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/support/harness.h"

namespace {
using engine::Color;
using engine::Color32;
using engine::Vec2;
using ui_test::UiWorld;

// A capture set-up: an on-demand camera far from the main one, drawing only its own canvas.
struct Capture {
  explicit Capture(UiWorld& w) {
    auto& camObj = w.engine->CreateObject("Camera2");
    camObj.SetPosition({100, 0});
    camera = &camObj.AddComponent<engine::Camera>();
    camera->onDemand = true;
    camera->drawsWorld = false;
    canvas = &engine::CreateCanvas(*w.engine, "Canvas2", {.camera = camera});
  }
  engine::TextureRef Shoot() {
    auto target = engine::RenderTarget::Make(camera->pixelWidth(), camera->pixelHeight());
    camera->SetTarget(target);
    EXPECT_TRUE(camera->Render());
    auto tex = engine::MakeTexture(target->width(), target->height());
    EXPECT_TRUE(target->ReadPixels(0, 0, target->width(), target->height(), *tex, 0, 0));
    camera->SetTarget(nullptr);
    return tex;
  }
  engine::Camera* camera;
  engine::SceneObject* canvas;
};

engine::Image& Pinned(UiWorld& w, engine::SceneObject* canvas, const char* name, Vec2 anchor,
                      Vec2 size, Color color) {
  auto& o = engine::CreateUIObject(*w.engine, name, canvas, engine::layout::Pin(anchor, size));
  auto& img = o.AddComponent<engine::Image>();
  img.SetColor(color);
  return img;
}

TEST(MainCamera, IsTheFirstEnabledMainCameraOfTheRunningEngine) {
  ui_test::UiWorld w;
  EXPECT_EQ(engine::Camera::Main(), w.camera);
  w.camera->SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(), nullptr);
  auto& second = w.engine->CreateObject("Second").AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(), nullptr) << "not a main camera";
  second.isMain = true;
  EXPECT_EQ(engine::Camera::Main(), &second);
  w.camera->SetEnabled(true);
  second.gameObject().SetActive(false);
  EXPECT_EQ(engine::Camera::Main(), w.camera);
  w.engine->Destroy(w.camera->gameObject());
  w.Step();
  EXPECT_EQ(engine::Camera::Main(), nullptr);
  second.gameObject().SetActive(true);
  EXPECT_EQ(engine::Camera::Main(), &second);
}

TEST(RenderTarget, ReadBackHasRowZeroAtTheBottomAndAClearBackground) {
  UiWorld w(1080, 1920, true);
  ASSERT_TRUE(w.render->ok()) << w.render->error();
  Capture cap(w);
  Pinned(w, w.canvas, "MainOnly", {0.5f, 0.5f}, {2000, 3000}, Color::Hex(0x00ff00));
  Pinned(w, cap.canvas, "Red", {0, 0}, {200, 200}, Color::Hex(0xff0000));
  Pinned(w, cap.canvas, "HalfBlue", {1, 1}, {200, 200}, Color::Hex(0x0000ff, 0.5f));
  w.Step();
  auto shot = cap.Shoot();
  ASSERT_EQ(shot->width(), 1080);
  ASSERT_EQ(shot->height(), 1920);
  EXPECT_EQ(shot->GetPixel32(50, 50), (Color32{255, 0, 0, 255})) << "bottom-left is row 0";
  EXPECT_EQ(shot->GetPixel32(50, 1870), (Color32{0, 0, 0, 0})) << "cleared fully transparent";
  EXPECT_EQ(shot->GetPixel32(540, 960).a, 0) << "the main canvas is not drawn";
  Color32 blue = shot->GetPixel32(1030, 1870);
  EXPECT_NEAR(blue.b, 255, 2) << "straight alpha, not premultiplied";
  EXPECT_NEAR(blue.a, 128, 2);
}

TEST(RawImage, MaskAlphaMultipliesTheImage) {
  UiWorld w(1080, 1920, true);
  Capture cap(w);
  // A full-screen picture, as a capture is: the mask is sampled once, at the screen's pixels.
  auto image = engine::MakeTexture(1080, 1920);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x) image->SetPixel32(x, y, {200, 100, 50, 255});
  image->Upload();
  // A 2x2 mask stretched over the image: rows from the bottom; probed at its pixels' middles.
  auto mask = engine::MakeTexture(2, 2, engine::TextureFormat::Alpha8);
  const uint8_t values[] = {255, 0, 0, 102};
  mask->LoadRaw(values);
  mask->Upload();
  auto& o = engine::CreateUIObject(*w.engine, "Cotton", cap.canvas, engine::layout::Stretch());
  auto& raw = o.AddComponent<engine::RawImage>();
  raw.SetTexture(image);
  raw.material = std::make_shared<engine::Material>("_AlphaTex");
  raw.material->SetTexture("_AlphaTex", mask);
  w.Step();

  struct Probe {
    int x, y, alpha;
  } probes[] = {{270, 480, 255}, {810, 480, 0}, {270, 1440, 0}, {810, 1440, 102}};
  auto shot = cap.Shoot();
  for (auto p : probes) {
    Color32 c = shot->GetPixel32(p.x, p.y);
    EXPECT_NEAR(c.a, p.alpha, 2) << "at " << p.x << "," << p.y;
    if (p.alpha > 0) {
      EXPECT_NEAR(c.r, 200, 2) << "colour kept at " << p.x << "," << p.y;
    }
  }

  // A bite written into the mask shows once the mask is uploaded, not before.
  mask->raw()[0] = 0;
  EXPECT_NEAR(cap.Shoot()->GetPixel32(270, 480).a, 255, 2);
  mask->Upload();
  EXPECT_EQ(cap.Shoot()->GetPixel32(270, 480).a, 0);
}

// Large sprites are drawn through an outline around their visible texels; the picture must be
// the one the whole quad gives. A faint texel in each corner makes the outline the whole quad.
TEST(RenderTarget, SpriteOutlineDrawsWhatTheWholeQuadDraws) {
  UiWorld w(1080, 1920, true);
  Capture cap(w);
  auto disc = [](bool faintCorners) {
    auto t = engine::MakeTexture(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
        if (d < 27) t->SetPixel32(x, y, {250, 120, 200, uint8_t(d < 26 ? 255 : 128)});
      }
    if (faintCorners)
      for (int c : {0, 63})
        for (int r : {0, 63}) t->SetPixel32(c, r, {0, 0, 0, 1});
    t->Upload();
    return t;
  };
  auto& o = engine::CreateUIObject(*w.engine, "Sprite", cap.canvas,
                                   engine::layout::Pin({0.5f, 0.5f}, {700, 700}));
  o.SetLocalRotation(30);
  auto& raw = o.AddComponent<engine::RawImage>();
  raw.SetColor(Color::Hex(0xffffff, 0.9f));
  raw.SetTexture(disc(false));
  w.Step();
  auto outlined = cap.Shoot();
  raw.SetTexture(disc(true));
  auto whole = cap.Shoot();
  int shown = 0;
  for (int y = 0; y < 1920; y += 3)
    for (int x = 0; x < 1080; x += 3) {
      Color32 a = outlined->GetPixel32(x, y), b = whole->GetPixel32(x, y);
      if (b.a < 8) {
        ASSERT_LT(a.a, 8) << "at " << x << "," << y;
        continue;
      }
      ++shown;
      // As drawn (premultiplied): straight colours of faint pixels magnify rounding. Other
      // triangles interpolate texture coordinates a hair differently, worth a unit at most.
      auto pre = [](Color32 c, uint8_t v) { return v * c.a / 255.0f; };
      ASSERT_NEAR(a.a, b.a, 1) << "at " << x << "," << y;
      ASSERT_NEAR(pre(a, a.r), pre(b, b.r), 2.0f) << "at " << x << "," << y;
      ASSERT_NEAR(pre(a, a.g), pre(b, b.g), 2.0f) << "at " << x << "," << y;
      ASSERT_NEAR(pre(a, a.b), pre(b, b.b), 2.0f) << "at " << x << "," << y;
    }
  EXPECT_GT(shown, 30000) << "the disc is drawn";
}

// One opaque picture drawn three ways in one frame: stretched (sampled smoothly), half faded
// (blended) and one texel a pixel (nearest and unblended, for speed: the same pixels). Each
// draw keeps its own modes although all three share the picture.
TEST(RenderTarget, APictureDrawnSeveralWaysInAFrameKeepsEachWaysModes) {
  UiWorld w(1080, 1920, true);
  Capture cap(w);
  auto checker = engine::MakeTexture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      checker->SetPixel32(x, y, (x + y) % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
  checker->Upload();
  // Bottom-left corner at `at`, in pixels.
  auto place = [&](const char* name, Vec2 at, float side, Color tint) {
    auto& o = engine::CreateUIObject(*w.engine, name, cap.canvas,
                                     engine::layout::Pin({0, 0}, {side, side}, at));
    auto& raw = o.AddComponent<engine::RawImage>();
    raw.SetTexture(checker);
    raw.SetColor(tint);
  };
  Pinned(w, cap.canvas, "Red", {0.5f, 0.5f}, {1080, 1920}, Color::Hex(0xff0000));
  place("Stretched", {100, 800}, 400, Color::White());
  place("Faded", {600, 800}, 400, Color::Hex(0xffffff, 0.5f));
  place("Exact", {538, 958}, 4, Color::White());
  w.Step();
  for (int round = 0; round < 2; ++round) {
    auto shot = cap.Shoot();
    // On the edge between texels (0, 0) and (1, 0) a smooth sample is half of each.
    EXPECT_NEAR(shot->GetPixel32(200, 850).r, 128, 4) << "stretched smoothly, round " << round;
    // Texel (0, 0) is black and (1, 0) white, each half over red.
    Color32 black = shot->GetPixel32(650, 850), white = shot->GetPixel32(750, 850);
    EXPECT_NEAR(black.r, 128, 2) << "blended, round " << round;
    EXPECT_LE(black.g, 2);
    EXPECT_EQ(black.a, 255);
    EXPECT_GE(white.r, 253);
    EXPECT_NEAR(white.g, 128, 2) << "blended, round " << round;
    EXPECT_EQ(white.a, 255);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(shot->GetPixel32(538 + x, 958 + y), checker->GetPixel32(x, y))
            << x << "," << y << ", round " << round;
  }
  if (w.render->rendererName().rfind("opengl", 0) == 0) {
    // The one-to-one draw came last: its cheap modes are really on the picture.
    SDL_BlendMode blend;
    SDL_ScaleMode scale;
    SDL_Texture* tex = checker->gpu()->texture;
    ASSERT_EQ(SDL_GetTextureBlendMode(tex, &blend), 0);
    ASSERT_EQ(SDL_GetTextureScaleMode(tex, &scale), 0);
    EXPECT_EQ(blend, SDL_BLENDMODE_NONE);
    EXPECT_EQ(scale, SDL_ScaleModeNearest);
  }
}

// A pass that starts with an opaque background one texel a pixel draws it around the blocks
// opaque pictures over it cover. The pixels must be the ones the whole background gives: with
// pictures magnified and moved by fractions of a pixel (smooth samples reach past their solid
// middles), faded ones (which hide nothing) and half-clear ones over them.
TEST(RenderTarget, BackgroundDrawnAroundOpaquePicturesGivesTheSamePixels) {
  UiWorld w(1080, 1920, true);
  Capture cap(w);
  auto* backend = engine::render_detail::Backend::Current();
  ASSERT_NE(backend, nullptr);
  auto picture = [](int side, uint8_t seed, bool round, uint8_t alpha) {
    auto t = engine::MakeTexture(side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        float d = std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f);
        uint8_t a = round ? (d < side * 0.45f ? alpha : d < side * 0.5f ? 90 : 0) : alpha;
        t->SetPixel32(x, y, {uint8_t(x * 7 + seed), uint8_t(y * 13 + x * seed), uint8_t(x ^ y), a});
      }
    t->Upload();
    return t;
  };
  auto place = [&](const char* name, engine::TextureRef tex, Vec2 at, float side, Color tint) {
    auto& o = engine::CreateUIObject(*w.engine, name, cap.canvas,
                                     engine::layout::Pin({0, 0}, {side, side}, at));
    auto& raw = o.AddComponent<engine::RawImage>();
    raw.SetTexture(tex);
    raw.SetColor(tint);
    return &o;
  };
  auto backdrop = engine::MakeTexture(1080, 1920);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x)
      backdrop->SetPixel32(x, y, {uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x * y), 255});
  backdrop->Upload();
  auto& back = engine::CreateUIObject(*w.engine, "Backdrop", cap.canvas,
                                      engine::layout::Pin({0.5f, 0.5f}, {1080, 1920}));
  back.AddComponent<engine::RawImage>().SetTexture(backdrop);
  auto* moving = place("Moving", picture(128, 11, true, 255), {100, 300}, 320, Color::White());
  place("Square", picture(96, 40, false, 255), {600, 300}, 96, Color::Hex(0xff8040));
  place("Faded", picture(128, 70, false, 255), {300, 1000}, 256, Color::Hex(0xffffff, 0.6f));
  place("HalfClear", picture(160, 90, false, 128), {150, 1500}, 400, Color::White());
  auto* over = place("Over", picture(128, 120, true, 255), {250, 450}, 200, Color::White());
  w.Step();
  cap.Shoot();  // uploads the pictures: an upload draws what is held at once
  const Vec2 steps[] = {{0, 0}, {0.37f, 0.5f}, {13.25f, -7.8f}, {-40.5f, 21.1f}};
  int cutFrames = 0;
  for (Vec2 d : steps) {
    moving->SetLocalPosition(moving->localPosition() + d);
    over->SetLocalPosition(over->localPosition() - d);
    w.Step();
    backend->SetCutsHoles(true);
    auto cut = cap.Shoot();
    cutFrames += backend->holesCut() == 3;
    backend->SetCutsHoles(false);
    auto whole = cap.Shoot();
    backend->SetCutsHoles(true);
    for (int y = 0; y < 1920; ++y)
      for (int x = 0; x < 1080; ++x)
        ASSERT_EQ(cut->GetPixel32(x, y), whole->GetPixel32(x, y))
            << "at " << x << "," << y << " after moving by " << d.x << "," << d.y;
  }
  EXPECT_EQ(cutFrames, 4) << "the three opaque pictures' middles are left out of the background";
}

// A large, mostly clear picture fills only the pixels over its live tiles. The pixels must be
// the ones the whole draw gives: texels on and either side of tile edges (smooth samples reach
// a texel past them), the picture one texel a pixel, magnified and shrunk by odd factors,
// mirrored, moved by fractions of a pixel, and partly off the screen.
TEST(RenderTarget, ASparsePictureDrawnOverItsLiveTilesGivesTheSamePixels) {
  UiWorld w(1080, 1920, true);
  Capture cap(w);
  auto* backend = engine::render_detail::Backend::Current();
  ASSERT_NE(backend, nullptr);
  auto sparse = engine::MakeTexture(400, 300);
  const int dots[][2] = {{31, 40}, {32, 100},  {63, 63},   {64, 64},  {200, 31},
                         {0, 0},   {399, 299}, {160, 200}, {250, 96}, {351, 255}};
  for (auto [x, y] : dots) sparse->SetPixel32(x, y, {uint8_t(x), 220, uint8_t(y), 200});
  for (int y = 140; y < 180; ++y)
    for (int x = 290; x < 340; ++x) sparse->SetPixel32(x, y, {40, uint8_t(x), uint8_t(y), 255});
  sparse->Upload();
  auto backdrop = engine::MakeTexture(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      backdrop->SetPixel32(x, y, {uint8_t(x * 4), uint8_t(y * 4), uint8_t(x ^ y), 255});
  backdrop->Upload();
  auto& back = engine::CreateUIObject(*w.engine, "Backdrop", cap.canvas,
                                      engine::layout::Pin({0.5f, 0.5f}, {1080, 1920}));
  back.AddComponent<engine::RawImage>().SetTexture(backdrop);
  auto& o = engine::CreateUIObject(*w.engine, "Sparse", cap.canvas,
                                   engine::layout::Pin({0, 0}, {400, 300}, {200, 500}));
  auto& raw = o.AddComponent<engine::RawImage>();
  raw.SetTexture(sparse);
  raw.SetColor(Color::Hex(0xffffff, 0.9f));
  struct Pose {
    Vec2 at, scale;
  };
  const Pose poses[] = {{{200, 500}, {1, 1}},
                        {{200.37f, 500.5f}, {1.73f, 2.31f}},
                        {{150, 700}, {0.61f, 0.83f}},
                        {{900, 900}, {-1.37f, 1.52f}},
                        {{-250.25f, 1700}, {1.9f, -1.1f}}};
  const int before = backend->tiledDraws();
  for (const Pose& pose : poses) {
    o.SetLocalPosition(pose.at);
    o.SetLocalScale(pose.scale);
    w.Step();
    backend->SetDrawsLiveTiles(true);
    auto tiled = cap.Shoot();
    backend->SetDrawsLiveTiles(false);
    auto whole = cap.Shoot();
    backend->SetDrawsLiveTiles(true);
    for (int y = 0; y < 1920; ++y)
      for (int x = 0; x < 1080; ++x)
        ASSERT_EQ(tiled->GetPixel32(x, y), whole->GetPixel32(x, y))
            << "at " << x << "," << y << " scaled " << pose.scale.x << "," << pose.scale.y;
  }
  EXPECT_EQ(backend->tiledDraws() - before, 5) << "each pose drew the live tiles alone";
}

// An opaque picture over the whole screen takes the place of the clear, and a plain colour (a
// bar, a dimmer) drawn over it must still blend, from the first frame of a new renderer on.
TEST(RenderTarget, APlainColourOverAWholeScreenPictureBlends) {
  UiWorld w(1080, 1920, true);
  ASSERT_TRUE(w.render->ok()) << w.render->error();
  auto backdrop = engine::MakeTexture(1080, 1920);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x) backdrop->SetPixel32(x, y, {0, 0, 255, 255});
  backdrop->Upload();
  auto& back = engine::CreateUIObject(*w.engine, "Backdrop", w.canvas, engine::layout::Stretch());
  back.AddComponent<engine::RawImage>().SetTexture(backdrop);
  w.AddImage("Dimmer", {0, 0}, {400, 400}, nullptr, Color::Hex(0xffffff, 0.5f));
  w.Step();
  auto shot = w.render->CaptureScreen(*w.engine);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->GetPixel32(100, 960), (Color32{0, 0, 255, 255})) << "the picture";
  const Color32 mixed = shot->GetPixel32(540, 960);
  EXPECT_NEAR(mixed.r, 128, 2) << "half white over blue";
  EXPECT_NEAR(mixed.g, 128, 2);
  EXPECT_EQ(mixed.b, 255);
}

class Pictures : public ::testing::Test {
 protected:
  engine::Engine engine_;  // owns the pictures; a UiWorld made in a test runs its own
  void SetUp() override { engine::ClearPictureCache(); }
  void TearDown() override {
    engine::ClearPictureCache();
    engine::ClearPictureErrors();
    engine::TakeAssetError();
  }
  std::string WriteSvg(const char* name, const char* body) {
    std::string path = dir.File(name);
    std::ofstream(path) << body;
    return path;
  }
  testing_support::TempDir dir;
};

constexpr const char* kDisc =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    "<circle cx='50' cy='50' r='48' fill='#ff88cc' stroke='#884466' stroke-width='4'/></svg>";

TEST_F(Pictures, SvgIsRasterizedAtTheSizeShownOnThisScreen) {
  std::string path = WriteSvg("disc.svg", kDisc);
  struct Screen {
    int w, h, expect;
  } screens[] = {{1080, 1920, 400}, {540, 960, 208}};  // 400 canvas units; 200 px -> step 208
  for (auto s : screens) {
    UiWorld w(s.w, s.h, true);
    Pinned(w, w.canvas, "Disc", {0.5f, 0.5f}, {400, 400}, Color::White()).SetPicture(path);
    w.Step();
    int before = engine::SvgRasterCount();
    ASSERT_TRUE(w.render->CaptureScreen(*w.engine));
    EXPECT_EQ(engine::SvgRasterCount(), before + 1) << "one raster for this screen";
    engine::PictureRef pic = engine::LoadPicture(path);
    const engine::Texture* t = pic->TextureFor({float(s.expect), float(s.expect)});
    EXPECT_EQ(t->width(), s.expect);
    EXPECT_EQ(engine::SvgRasterCount(), before + 1) << "that raster was the cached one";
    ASSERT_TRUE(w.render->CaptureScreen(*w.engine));
    EXPECT_EQ(engine::SvgRasterCount(), before + 1) << "drawing again reuses it";
  }
}

TEST_F(Pictures, MissingOrBrokenFileIsReportedByName) {
  testing_support::LogCapture logs;
  std::string broken = WriteSvg("broken.svg", "<svg width='10'>");
  for (std::string path : {dir.File("missing.svg"), broken}) {
    engine::PictureRef pic = engine::LoadPicture(path);
    EXPECT_FALSE(pic->ok());
    EXPECT_EQ(logs.Count(path), 1) << path;
  }
  EXPECT_EQ(engine::PictureErrors().size(), 2u);
  EXPECT_NE(engine::TakeAssetError().find("missing.svg"), std::string::npos);
}

TEST_F(Pictures, AnSvgThatDoesNotParseIsNamedWhenFirstDrawn) {
  // Its head names a size, so loading passes; only the rasterizer finds no picture in it.
  std::string path = WriteSvg("hollow.svg", "<!-- <svg width='10' height='10'> -->");
  engine::PictureRef pic = engine::LoadPicture(path);
  EXPECT_TRUE(pic->ok());
  EXPECT_FALSE(engine::HasAssetError());
  testing_support::LogCapture logs;
  UiWorld w(540, 960, true);
  Pinned(w, w.canvas, "Hollow", {0.5f, 0.5f}, {400, 400}, Color::White()).SetPicture(pic);
  ASSERT_TRUE(w.render->CaptureScreen(*w.engine));
  ASSERT_TRUE(w.render->CaptureScreen(*w.engine));
  EXPECT_EQ(logs.Count("hollow.svg"), 1) << "named once";
  EXPECT_NE(engine::TakeAssetError().find("hollow.svg"), std::string::npos);
}

// Rasters asked for ahead on the workers are the very pixels a raster made on the spot has.
TEST_F(Pictures, PreparedRastersMatchOnesMadeOnTheSpot) {
  std::string path = WriteSvg("disc.svg", kDisc);
  auto spot = engine::LoadPicture(path)->TextureFor({300, 300})->GetPixels32();
  engine::ClearPictureCache();
  engine::PictureRef pic = engine::LoadPicture(path);
  pic->Prepare({300, 300});
  pic->PrepareLater({120, 120});
  engine::StartLaterRasters();
  engine::WaitForPictureWorkers();
  const int made = engine::SvgRasterCount();
  EXPECT_EQ(pic->TextureFor({300, 300})->GetPixels32(), spot);
  EXPECT_EQ(pic->TextureFor({120, 120})->width(), 128);
  EXPECT_EQ(engine::SvgRasterCount(), made) << "both were made ahead";
}

// A launch starts the first frame's rasters before the renderer exists (making it is slow):
// they are the rasters the first frame then draws, and it draws the same picture as a renderer
// made first. Art out of view still waits for the first frame.
TEST_F(Pictures, RastersStartedBeforeTheRendererIsMadeAreTheOnesItDraws) {
  std::string path = WriteSvg("disc.svg", kDisc);
  auto build = [&](UiWorld& w) {
    Pinned(w, w.canvas, "Big", {0.5f, 0.5f}, {700, 700}, Color::White()).SetPicture(path);
    Pinned(w, w.canvas, "Small", {0.2f, 0.8f}, {150, 150}, Color{1, 1, 1, 0.5f}).SetPicture(path);
    auto& away = Pinned(w, w.canvas, "Away", {0.5f, 0.5f}, {300, 300}, Color::White());
    away.SetPicture(path);
    away.gameObject().SetPosition({5000, 0});
  };
  engine::TextureRef reference;
  {
    // Gone before the second is made: a page has one canvas, and a second renderer beside a
    // live one would not draw through the same GPU path.
    UiWorld first(540, 960, true);
    build(first);
    reference = first.render->CaptureScreen(*first.engine);
  }
  ASSERT_TRUE(reference);
  engine::ClearPictureCache();

  UiWorld w(540, 960, false);
  auto& render = w.engine->AddSystem<engine::RenderSystem>(
      engine::RenderDef{.headless = true, .openLater = true});
  build(w);
  EXPECT_FALSE(render.ok()) << "no renderer yet";
  const int before = engine::SvgRasterCount();
  render.PrepareFrame(*w.engine);
  engine::WaitForPictureWorkers();
  EXPECT_EQ(engine::SvgRasterCount() - before, 2) << "the two pictures in view, not the one away";
  ASSERT_TRUE(render.Open());
  auto shot = render.CaptureScreen(*w.engine);
  ASSERT_TRUE(shot);
  EXPECT_EQ(engine::SvgRasterCount() - before, 2) << "drawn from the rasters made ahead";
  EXPECT_EQ(shot->GetPixels32(), reference->GetPixels32());
}

// Once on the GPU a raster's CPU pixels go; what reads them later gets the same pixels back,
// keeps them, and the screen does not change.
TEST_F(Pictures, DrawnRastersLetTheirPixelsGoAndGiveTheSameOnesBack) {
  std::string path = WriteSvg("disc.svg", kDisc);
  auto reference = engine::LoadPicture(path)->TextureFor({400, 400})->GetPixels32();
  engine::ClearPictureCache();
  UiWorld w(1080, 1920, true);
  Pinned(w, w.canvas, "Disc", {0.5f, 0.5f}, {400, 400}, Color::White()).SetPicture(path);
  w.Step();
  auto before = w.render->CaptureScreen(*w.engine);
  ASSERT_TRUE(before);
  engine::Texture* t = engine::LoadPicture(path)->TextureFor({400, 400});
  EXPECT_FALSE(t->holdsPixels()) << "the GPU copy is enough";
  const int made = engine::SvgRasterCount();
  EXPECT_EQ(t->GetPixels32(), reference);
  EXPECT_EQ(engine::SvgRasterCount(), made + 1) << "made again for the read";
  auto after = w.render->CaptureScreen(*w.engine);
  ASSERT_TRUE(after);
  EXPECT_TRUE(t->holdsPixels()) << "kept once something reads them";
  EXPECT_EQ(after->GetPixels32(), before->GetPixels32());
}

// When a scene ends, the pictures only it showed let their rasters go; shown again, they are
// made again with the same pixels. A picture the next scene shows too keeps its raster.
TEST_F(Pictures, AnEndedScenesRastersGoAndComeBackTheSame) {
  const std::string own = WriteSvg("disc.svg", kDisc);
  const std::string shared =
      WriteSvg("square.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
               "<rect x='10' y='10' width='80' height='80' rx='12' fill='#88ccff'/></svg>");
  UiWorld w(540, 960, true);
  auto scene = [&](bool withOwn) {
    return [&, withOwn](engine::Engine& e) {
      e.CreateObject("Main Camera").AddComponent<engine::Camera>().isMain = true;
      engine::SceneObject* canvas = &engine::CreateCanvas(e, "Canvas");
      if (withOwn)
        Pinned(w, canvas, "Own", {0.3f, 0.5f}, {300, 300}, Color::White()).SetPicture(own);
      Pinned(w, canvas, "Shared", {0.7f, 0.5f}, {300, 300}, Color::White()).SetPicture(shared);
    };
  };
  w.engine->RegisterScene("Both", scene(true));
  w.engine->RegisterScene("SharedOnly", scene(false));
  struct Step {
    const char* scene;
    int made;  // rasterizations the first picture of it costs
  } steps[] = {{"Both", 2}, {"SharedOnly", 0}, {"Both", 1}, {"Both", 0}};
  engine::TextureRef first;
  for (const Step& s : steps) {
    w.engine->LoadSceneNow(s.scene);
    const int before = engine::SvgRasterCount();
    engine::TextureRef shot = w.render->CaptureScreen(*w.engine);
    ASSERT_TRUE(shot);
    EXPECT_EQ(engine::SvgRasterCount() - before, s.made) << s.scene;
    if (std::string(s.scene) != "Both") continue;
    if (!first)
      first = shot;
    else
      EXPECT_EQ(shot->GetPixels32(), first->GetPixels32()) << "the same picture again";
  }
}

TEST(Texture, BlocksAndRawBytesCountRowsFromTheBottom) {
  for (auto format : {engine::TextureFormat::RGBA32, engine::TextureFormat::Alpha8}) {
    engine::Texture t(4, 3, format);
    t.SetPixel32(1, 0, {10, 20, 30, 40});
    EXPECT_EQ(t.raw()[size_t(1) * t.bytesPerPixel() + (t.bytesPerPixel() - 1)], 40);
    std::vector<Color32> block(4, Color32{1, 2, 3, 99});
    t.SetPixels32(2, 1, 2, 2, block);
    auto back = t.GetPixels32(2, 1, 2, 2);
    for (auto c : back) EXPECT_EQ(c.a, 99);
    EXPECT_EQ(t.GetPixel32(3, 2).a, 99);
    EXPECT_EQ(t.GetPixel32(1, 2).a, 0);
    EXPECT_TRUE(t.GetPixels32(3, 2, 2, 2).empty()) << "a block past the edge is refused";
  }
}

}  // namespace
