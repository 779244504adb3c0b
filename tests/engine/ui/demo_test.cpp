// Builds one screen with every UI element, writes it to ui_demo.png in a temporary folder and
// reads the file back: each element must be in the picture as the child would see it (the
// sky, the lettering on its bar, the pressed button, the faded and the tinted candy, the bitten
// mask, the scrolled row).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/support/harness.h"

namespace {
using engine::Color;
using engine::Color32;
using engine::Vec2;
namespace layout = engine::layout;

// Colours as the pictures below are drawn, and as they mix on the screen.
constexpr Color32 kSkyTop{0xbf, 0xe6, 0xff, 255}, kSkyBottom{0xff, 0xe0, 0xf0, 255};
constexpr Color32 kSun{0xff, 0xf6, 0xa8, 255}, kCandyPink{0xff, 0x9e, 0xd2, 255};
constexpr Color32 kButtonGreen{0x8e, 0xe0, 0x7a, 255}, kTitle{0xc4, 0x58, 0x8f, 255};
constexpr Color32 kStripeA{255, 190, 90, 255}, kStripeB{255, 120, 160, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

uint8_t Mix(uint8_t a, uint8_t b, float t) {
  return uint8_t(a + (b - a) * t + 0.5f);
}
Color32 Mix(Color32 a, Color32 b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), 255};
}
Color32 Times(Color32 a, Color32 b) {
  return {uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255), 255};
}
// The sky picture's gradient at a row of the 1920-row screen, counted from the top.
Color32 SkyAt(int row) {
  return Mix(kSkyTop, kSkyBottom, row / 1920.0f);
}

// A PNG read back as RGBA, rows from the top (as a child looks at it).
class Png {
 public:
  explicit Png(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      surface_.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
      SDL_FreeSurface(raw);
    }
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Color32 At(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels of the box within `tolerance` of `colour` on every channel.
  int Count(SDL_Rect box, Color32 colour, int tolerance) const {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x) n += Near(At(x, y), colour, tolerance);
    return n;
  }
  static bool Near(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  }

 private:
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> surface_;
};

std::string Describe(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

constexpr const char* kSky =
    "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1920'>"
    "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='100%'>"
    "<stop offset='0' stop-color='#bfe6ff'/><stop offset='1' stop-color='#ffe0f0'/>"
    "</linearGradient></defs><rect width='1080' height='1920' fill='url(#g)'/>"
    "<circle cx='200' cy='300' r='120' fill='#fff6a8'/></svg>";
constexpr const char* kCandy =
    "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
    "<circle cx='100' cy='100' r='90' fill='#ff9ed2' stroke='#c4588f' stroke-width='10'/>"
    "<circle cx='70' cy='70' r='22' fill='#ffd1ea'/></svg>";
constexpr const char* kButton =
    "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='300'>"
    "<circle cx='150' cy='150' r='135' fill='#8ee07a' stroke='#3f8f3a' stroke-width='14'/>"
    "<path d='M120 95 L205 150 L120 205 Z' fill='white' stroke='#3f8f3a' stroke-width='10'"
    " stroke-linejoin='round'/></svg>";

TEST(UiDemo, WritesAPictureOfEveryElement) {
  testing_support::TempDir dir;
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir.File(name)) << text;
    return dir.File(name);
  };
  std::string sky = write("sky.svg", kSky), candy = write("candy.svg", kCandy),
              play = write("play.svg", kButton);

  ui_test::UiWorld w(1080, 1920, true);
  ASSERT_TRUE(w.render->ok()) << w.render->error();
  auto& e = *w.engine;
  auto* canvas = w.canvas;

  auto& bg = engine::CreateUIObject(e, "Background", canvas, layout::Stretch());
  bg.AddComponent<engine::Image>().SetPicture(sky);

  auto& bar = engine::CreateUIObject(e, "TopBar", canvas,
                                     {.anchorMin = {0, 1},
                                      .anchorMax = {1, 1},
                                      .pivot = {0.5f, 1},
                                      .anchoredPosition = {0, -30},
                                      .sizeDelta = {-60, 180}});
  bar.AddComponent<engine::Image>().SetColor(Color::Hex(0xffffff, 0.7f));
  auto& title = engine::CreateUIObject(e, "Title", &bar, layout::Stretch(20));
  auto& t = title.AddComponent<engine::Text>();
  t.SetText("Cotton Candy");
  t.fontSize = 110;
  t.SetColor(Color::Hex(0xc4588f));

  auto& playObj =
      engine::CreateUIObject(e, "Play", canvas, layout::Pin({0.5f, 0.5f}, {420, 420}, {0, 150}));
  playObj.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
  playObj.AddComponent<engine::Image>().SetPicture(play);
  playObj.AddComponent<engine::Button>().AddListener([] {});

  // A faded group holding a tilted, tinted picture.
  auto& faded =
      engine::CreateUIObject(e, "Faded", canvas, layout::Pin({0, 0.5f}, {260, 260}, {90, -260}));
  faded.AddComponent<engine::Group>().SetAlpha(0.5f);
  faded.SetLocalRotation(20);
  faded.AddComponent<engine::Image>().SetPicture(candy);
  auto& tinted =
      engine::CreateUIObject(e, "Tinted", canvas, layout::Pin({1, 0.5f}, {260, 260}, {-90, -260}));
  tinted.SetLocalRotation(-15);
  auto& ti = tinted.AddComponent<engine::Image>();
  ti.SetPicture(candy);
  ti.SetColor(Color::Hex(0x9fd8ff));

  // A masked raw image: a stripe texture through a round-ish mask.
  auto stripes = engine::MakeTexture(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      stripes->SetPixel32(x, y,
                          ((x + y) / 8) % 2 ? engine::Color32{255, 190, 90, 255}
                                            : engine::Color32{255, 120, 160, 255});
  stripes->Upload();
  auto mask = engine::MakeTexture(16, 16, engine::TextureFormat::Alpha8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      float dx = x - 7.5f, dy = y - 7.5f;
      mask->SetPixel32(x, y, {0, 0, 0, uint8_t(dx * dx + dy * dy < 56 ? 255 : 0)});
    }
  mask->SetPixel32(10, 10, {0, 0, 0, 0});  // a bite
  mask->Upload();
  auto& rawObj =
      engine::CreateUIObject(e, "Masked", canvas, layout::Pin({0.5f, 0.5f}, {300, 300}, {0, -300}));
  rawObj.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
  auto& raw = rawObj.AddComponent<engine::RawImage>();
  raw.SetTexture(stripes);
  raw.material = std::make_shared<engine::Material>("_AlphaTex");
  raw.material->SetTexture("_AlphaTex", mask);

  // A scroll view with a row of pictures, scrolled a little.
  auto& view = engine::CreateUIObject(e, "Scroll", canvas,
                                      {.anchorMin = {0, 0},
                                       .anchorMax = {1, 0},
                                       .pivot = {0.5f, 0},
                                       .anchoredPosition = {0, 40},
                                       .sizeDelta = {0, 220}});
  view.AddComponent<engine::Image>().SetColor(Color::Hex(0xffffff, 0.5f));
  auto& sv = view.AddComponent<engine::ScrollView>();
  auto& row = engine::CreateUIObject(e, "Row", &view, layout::Pin({0, 0.5f}, {8 * 200, 200}));
  sv.content = &row;
  for (int i = 0; i < 8; ++i) {
    auto& item = engine::CreateUIObject(e, "Item" + std::to_string(i), &row,
                                        layout::Pin({0, 0.5f}, {180, 180}, {10.0f + 200 * i, 0}));
    auto& img = item.AddComponent<engine::Image>();
    img.SetPicture(candy);
    img.SetColor(Color::Lerp(Color::White(), Color::Hex(0xb0a0ff), i / 7.0f));
  }
  sv.SetNormalizedPosition(0.25f);

  w.Step();
  // Press the play button so its pressed look shows.
  w.input->PressPointer(w.Px({0, 150}));
  w.Step();

  std::string out = dir.File("ui_demo.png");
  ASSERT_TRUE(w.render->SaveScreenshot(e, out));
  EXPECT_TRUE(std::ifstream(out).good());
  EXPECT_EQ(engine::PictureErrors().size(), 0u);
  engine::ClearPictureCache();

  const Png shot(out);
  ASSERT_TRUE(shot.ok()) << IMG_GetError();
  ASSERT_EQ(shot.width(), 1080);
  ASSERT_EQ(shot.height(), 1920);
  // Where each element lies in the picture (x, y from the top left, width, height), what it
  // shows there, and how much of the box that colour covers at least and at most. Pictures are
  // smoothed at their edges, so colours are compared within a few levels.
  const Color32 barOverSky = Mix(SkyAt(40), kWhite, 0.7f);
  const Color32 scrollBack = Mix(SkyAt(1770), kWhite, 0.5f);
  const Color32 secondItem =
      Times(kCandyPink, Mix(kWhite, Color32{0xb0, 0xa0, 0xff, 255}, 1 / 7.0f));
  const Color32 pressed = Times(kButtonGreen, {199, 199, 199, 255});  // the pressed tint, 0.78
  const Color32 fadedCandy = Mix(SkyAt(1220), kCandyPink, 0.5f);
  const Color32 tintedCandy = Times(kCandyPink, {0x9f, 0xd8, 0xff, 255});
  struct Seen {
    const char* what;
    SDL_Rect box;
    Color32 colour;
    int tolerance;
    int atLeast, atMost;
  } seen[] = {
      {"the sky's gradient at the top", {2, 2, 20, 20}, SkyAt(12), 4, 400, 400},
      {"the sky's gradient below the row", {1000, 1890, 20, 20}, SkyAt(1900), 4, 400, 400},
      {"the sun in the sky", {185, 285, 30, 30}, kSun, 4, 900, 900},
      {"the bar lightens the sky behind it", {35, 35, 20, 20}, barOverSky, 4, 400, 400},
      {"the title lettered on the bar", {30, 30, 1020, 180}, kTitle, 10, 8000, 100000},
      // The play button is held down: darker by the pressed tint, never its own green.
      {"the pressed button", {330, 600, 420, 420}, pressed, 6, 60000, 200000},
      {"no unpressed button", {330, 600, 420, 420}, kButtonGreen, 6, 0, 0},
      // Half see-through in its group, so no pixel of it is the candy's own pink.
      {"the faded candy", {90, 1090, 260, 260}, fadedCandy, 8, 20000, 100000},
      {"no unfaded candy", {90, 1090, 260, 260}, kCandyPink, 8, 0, 0},
      {"the tinted candy", {730, 1090, 260, 260}, tintedCandy, 8, 20000, 100000},
      {"no untinted candy", {730, 1090, 260, 260}, kCandyPink, 8, 0, 0},
      // Stripes inside the round mask, the sky at its corners and through the bite.
      {"one stripe colour through the mask", {390, 1110, 300, 300}, kStripeA, 6, 15000, 60000},
      {"the other stripe colour", {390, 1110, 300, 300}, kStripeB, 6, 15000, 60000},
      {"the sky at the mask's corner", {392, 1112, 20, 20}, SkyAt(1122), 6, 400, 400},
      {"the bite out of the mask", {450, 1170, 180, 180}, SkyAt(1260), 40, 40, 400},
      // The row is scrolled a quarter of its way: the second item stands where the first would
      // without scrolling, and the gap between them where the first one's middle would be.
      {"the gap between the first two items", {62, 1750, 16, 40}, scrollBack, 6, 640, 640},
      {"the second item's middle", {160, 1760, 20, 20}, secondItem, 8, 400, 400},
  };
  for (const Seen& s : seen) {
    const int n = shot.Count(s.box, s.colour, s.tolerance);
    EXPECT_GE(n, s.atLeast) << s.what << ": " << Describe(s.colour) << " at the box's middle "
                            << Describe(shot.At(s.box.x + s.box.w / 2, s.box.y + s.box.h / 2));
    EXPECT_LE(n, s.atMost) << s.what << ": " << Describe(s.colour);
  }
}

}  // namespace
