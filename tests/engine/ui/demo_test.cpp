// Builds one screen with every UI element and writes it to ui_demo.png in a temporary folder;
// the assertions only check that the picture was made.
#include <gtest/gtest.h>

#include <fstream>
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
using engine::Vec2;
namespace layout = engine::layout;

constexpr const char* kSky =
    "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1920'>"
    "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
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
}

}  // namespace
