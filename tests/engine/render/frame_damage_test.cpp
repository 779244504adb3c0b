// A frame whose quads are mostly those of the frame before is drawn only where they differ,
// over the picture of the frame before: every pixel must come out as a frame drawn whole
// gives it, in a window (whose back buffer holds nothing from one frame to the next; its
// picture copied over by SDL or, once window copies start, by OpenGL itself) and in a target,
// whatever changed: a quad moved, gone, come, faded, clipped, reordered, its pixels,
// or all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "tests/support/harness.h"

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

enum class Into { Target, Window, WindowCopies };

// One way to draw: into the window or into a target, drawn only where frames differ or whole.
struct Drawer {
  Drawer(Into into, bool changesOnly) : toWindow(into != Into::Target) {
    window = SDL_CreateWindow("damage", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    std::string error;
    opened = window && backend->Open(window, false, false, error);
    if (opened) backend->SetRedrawsChangesOnly(changesOnly);
    if (opened && into == Into::WindowCopies) backend->EnableWindowCopies();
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

class FrameDamageTest : public ::testing::TestWithParam<Into> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// One drawer's frames over every change in turn: for each, three calm frames (so that the last
// one's picture is kept), the change, and back as it was in one frame; with how many were drawn
// in part at each change and in all. One drawer at a time: a page has one canvas, and so one
// renderer alive.
struct Played {
  std::vector<std::vector<uint8_t>> frames;  // 5 a change
  std::vector<int> partsAtChange;
  int parts = 0;
  bool copying = false;  // window copies started
  int canvasCopies = 0;
};
Played Play(Into into, bool changesOnly) {
  Played out;
  Drawer d(into, changesOnly);
  EXPECT_TRUE(d.opened) << SDL_GetError();
  if (!d.opened) return out;
  for (const Change& change : kChanges) {
    // The drawer's own pictures: a texture's storage belongs to one renderer.
    Scene s;
    for (int i = 0; i < 3; ++i) out.frames.push_back(d.Frame(s));
    const int before = d.backend->partFrames();
    change.apply(s);
    out.frames.push_back(d.Frame(s));
    out.partsAtChange.push_back(d.backend->partFrames() - before);
    Scene again;
    out.frames.push_back(d.Frame(again));
  }
  out.parts = d.backend->partFrames();
  out.copying = d.backend->windowCopies();
  out.canvasCopies = d.backend->canvasCopies();
  return out;
}

TEST_P(FrameDamageTest, GivesThePixelsOfAFrameDrawnWhole) {
  const Into into = GetParam();
  if (into != Into::Target) CANDY_SKIP_IN_BROWSER("the page draws its window whole every frame");
  const Played whole = Play(into, false);
  const Played part = Play(into, true);
  const size_t n = std::size(kChanges);
  ASSERT_EQ(whole.frames.size(), 5 * n);
  ASSERT_EQ(part.frames.size(), 5 * n);
  for (size_t c = 0; c < n; ++c) {
    SCOPED_TRACE(kChanges[c].name);
    for (size_t i = 5 * c; i < 5 * c + 5; ++i)
      EXPECT_TRUE(part.frames[i] == whole.frames[i]) << "frame " << i - 5 * c;
    EXPECT_FALSE(whole.frames[5 * c + 3] == whole.frames[5 * c + 4]) << "the change shows";
    if (kChanges[c].calm >= 0) {
      EXPECT_EQ(part.partsAtChange[c] > 0, kChanges[c].calm == 1) << "drawn in part";
    }
  }
  EXPECT_EQ(whole.parts, 0);
  // Where OpenGL copies, the kept picture goes over that way.
  if (part.copying) {
    EXPECT_GT(part.canvasCopies, 0);
  }
}

// Twinkles on things far apart (sparkles about every jar of a shelf) change every frame: the
// blocks to draw stay about each group, never over the shelf between two, for a few groups
// or a dozen.
TEST(FrameDamageBlocks, StayAboutChangesFarApart) {
  using engine::render_detail::FrameDamage;
  using engine::render_detail::QuadCall;
  constexpr int kWidth = 720, kHeight = 1280, kTwinkles = 5;
  const std::pair<int, int> grids[] = {{2, 1}, {2, 2}, {3, 4}};  // groups: columns x rows
  for (const auto& grid : grids) {
    const int columns = grid.first, rows = grid.second;
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows) + " groups");
    FrameDamage damage;
    std::vector<SDL_Rect> groups;
    for (int frame = 0; frame < 2; ++frame) {
      damage.StartFrame(nullptr, kWidth, kHeight, {0, 0, 0, 255});
      groups.clear();
      for (int gy = 0; gy < rows; ++gy)
        for (int gx = 0; gx < columns; ++gx) {
          // 16-pixel twinkles within 60 pixels of the group's corner, the groups 160 apart.
          const float x0 = 100.0f + 160.0f * float(gx), y0 = 200.0f + 190.0f * float(gy);
          SDL_Rect group{};
          for (int t = 0; t < kTwinkles; ++t) {
            const float x = x0 + float(t * 11 % 44), y = y0 + float(t * 17 % 44);
            QuadCall q;
            q.corners[0] = {x, y};
            q.corners[1] = {x + 16, y};
            q.corners[2] = {x + 16, y + 16};
            q.corners[3] = {x, y + 16};
            q.tint = {255, 255, 255, Uint8(frame == 0 ? 200 : 60 + t)};
            q.clip = {0, 0, kWidth, kHeight};
            damage.Add(q);
            SDL_Rect r{};
            engine::render_detail::Reach(q, kHeight, r);
            if (t == 0)
              group = r;
            else
              SDL_UnionRect(&group, &r, &group);
          }
          groups.push_back(group);
        }
      if (frame == 0) damage.EndFrame(true);
    }
    std::vector<SDL_Rect> blocks;
    ASSERT_TRUE(damage.Damage(blocks));
    for (const SDL_Rect& b : blocks) {
      int meets = 0;
      for (const SDL_Rect& g : groups) meets += SDL_HasIntersection(&b, &g) ? 1 : 0;
      EXPECT_LE(meets, 1) << "a block " << b.w << " x " << b.h << " at " << b.x << ", " << b.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FrameDamageTest,
                         ::testing::Values(Into::Target, Into::Window, Into::WindowCopies),
                         [](const auto& info) {
                           return info.param == Into::Target   ? "Target"
                                  : info.param == Into::Window ? "Window"
                                                               : "WindowCopies";
                         });

}  // namespace
