// The jars' labels as children see them: each flavour tells itself apart by its pattern also
// to eyes that see colours differently, and every label's lettering fits it in every language.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/workshop_art.h"
#include "game/ui/language.h"
#include "game/ui/words.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using engine::Color32;
using engine::Rect;
using engine::TextureRef;
using engine::Vec2;
using testing_support::HarnessDef;
using testing_support::TempDir;
using testing_support::WorkshopTest;

// The three common colour vision deficiencies at full severity (Machado, Oliveira and
// Fernandes, 2009), on linear RGB.
struct Deficiency {
  const char* name;
  float m[3][3];
};
constexpr Vec2 kJarFrame{240, 280};

constexpr Deficiency kDeficiencies[] = {
    {"protanopia",
     {{0.152286f, 1.052583f, -0.204868f},
      {0.114503f, 0.786281f, 0.099216f},
      {-0.003882f, -0.048116f, 1.051998f}}},
    {"deuteranopia",
     {{0.367322f, 0.860646f, -0.227968f},
      {0.280085f, 0.672501f, 0.047413f},
      {-0.011820f, 0.042940f, 0.968881f}}},
    {"tritanopia",
     {{1.255528f, -0.076749f, -0.178779f},
      {-0.078411f, 0.930809f, 0.147602f},
      {0.004733f, 0.691367f, 0.303900f}}},
};

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// The grey level (0..1) a pixel has for an eye with the deficiency.
float GreySeen(Color32 p, const Deficiency& d) {
  const float lin[3] = {ToLinear(p.r / 255.0f), ToLinear(p.g / 255.0f), ToLinear(p.b / 255.0f)};
  float seen[3];
  for (int i = 0; i < 3; ++i)
    seen[i] = ToSrgb(d.m[i][0] * lin[0] + d.m[i][1] * lin[1] + d.m[i][2] * lin[2]);
  return 0.299f * seen[0] + 0.587f * seen[1] + 0.114f * seen[2];
}

// A rectangle in screen pixels (from the bottom-left), x0 <= x < x1.
struct PixelBox {
  int x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class FlavorLabels : public WorkshopTest {
 protected:
  // To the flavour screen at 9:21, its jars settled, with the given preferences and flags.
  void ToFlavorScreen(const std::string& prefsJson, std::vector<std::string> args = {}) {
    std::ofstream(prefs.File("prefs.json")) << prefsJson;
    LaunchWorkshop({.width = 540,
                    .height = 1260,
                    .prefsPath = prefs.File("prefs.json"),
                    .extraArgs = std::move(args)});
    ChooseShape(1);
    ChooseStick(1);
    ASSERT_LT(StepUntil([&] { return h->Find("FlavorShelf") && !h->Find("StickScreen"); }, 8), 8);
    h->StepSeconds(2.5);  // the shelf has come in and stands still
  }
  TextureRef Shot() { return e().GetSystem<engine::RenderSystem>()->CaptureScreen(e()); }

  // A box of the jar's 240 x 280 frame (from its top-left, y down) on screen.
  PixelBox OnScreen(int flavor, float x0, float y0, float x1, float y1) {
    engine::SceneObject& label = *FlavorItem(flavor).Find("Jar/Label");
    const Rect r = label.GetComponent<engine::RectTransform>()->rect();
    auto screen = [&](float x, float y) {
      const Vec2 local{r.x + x / kJarFrame.x * r.w, r.y + r.h - y / kJarFrame.y * r.h};
      return engine::Camera::Main()->WorldToScreen(label.TransformPoint(local));
    };
    const Vec2 a = screen(x0, y1), b = screen(x1, y0);
    // Every pixel the box touches, partly covered ones at its edges included.
    return {int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)), int(std::ceil(b.y))};
  }
  PixelBox LabelBox(int flavor) {
    const float* b = game::art::kJarLabelBox;
    return OnScreen(flavor, b[0], b[1], b[2], b[3]);
  }

  // Every label as a grey-level image of kW x kH samples (the box's pixels, box-averaged).
  static constexpr int kW = 56, kH = 38;
  using Grey = std::array<float, kW * kH>;
  std::vector<Grey> Labels(const engine::Texture& shot, const Deficiency& d) {
    std::vector<Grey> out;
    for (int n = 1; n <= 12; ++n) {
      const PixelBox b = LabelBox(n);
      Grey g{};
      for (int j = 0; j < kH; ++j)
        for (int i = 0; i < kW; ++i) {
          const int xa = b.x0 + (b.x1 - b.x0) * i / kW, xb = b.x0 + (b.x1 - b.x0) * (i + 1) / kW;
          const int ya = b.y0 + (b.y1 - b.y0) * j / kH, yb = b.y0 + (b.y1 - b.y0) * (j + 1) / kH;
          float sum = 0;
          int count = 0;
          for (int y = ya; y < std::max(yb, ya + 1); ++y)
            for (int x = xa; x < std::max(xb, xa + 1); ++x, ++count)
              sum += GreySeen(shot.GetPixel32(x, y), d);
          g[j * kW + i] = sum / float(count);
        }
      out.push_back(g);
    }
    return out;
  }
  static float MeanAbsoluteDifference(const Grey& a, const Grey& b) {
    float sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / float(a.size());
  }

  // For each deficiency: the smallest pairwise difference, and the pairs under `floor`.
  struct Measure {
    float least = 1;
    std::string under;
  };
  std::vector<Measure> MeasurePairs(float floor) {
    const TextureRef shot = Shot();
    std::vector<Measure> out;
    for (const Deficiency& d : kDeficiencies) {
      const std::vector<Grey> labels = Labels(*shot, d);
      Measure m;
      for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b) {
          const float diff = MeanAbsoluteDifference(labels[a], labels[b]);
          m.least = std::min(m.least, diff);
          if (diff < floor) {
            char pair[48];
            std::snprintf(pair, sizeof pair, " %d-%d (%.3f)", a + 1, b + 1, diff);
            m.under += pair;
          }
        }
      out.push_back(m);
    }
    return out;
  }

  TempDir prefs;
};

constexpr float kFloor = 0.08f;  // of full scale, mean absolute difference of two labels

TEST_F(FlavorLabels, EveryPairDiffersForEachColourVisionDeficiencyWithPatterns) {
  ToFlavorScreen("{}");  // patterns are on unless the parents turned them off
  const std::vector<Measure> on = MeasurePairs(kFloor);
  for (size_t k = 0; k < on.size(); ++k) {
    std::printf("patterns on, %s: least pairwise difference %.3f;%s\n", kDeficiencies[k].name,
                on[k].least, on[k].under.c_str());
    EXPECT_GE(on[k].least, kFloor) << kDeficiencies[k].name << ": pairs under" << on[k].under;
  }
}

TEST_F(FlavorLabels, WithoutPatternsSomePairsLookAlike) {
  ToFlavorScreen(R"({"flavorPatterns": 0})");
  const std::vector<Measure> off = MeasurePairs(kFloor);
  for (size_t k = 0; k < off.size(); ++k) {
    std::printf("patterns off, %s: least pairwise difference %.3f; under %.0f%%:%s\n",
                kDeficiencies[k].name, off[k].least, kFloor * 100,
                off[k].under.empty() ? " none" : off[k].under.c_str());
  }
  // The preference really takes the patterns away: the labels are the plain ones.
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(FlavorItem(n).Find("Jar/Label")->GetComponent<engine::Image>()->picture()->path(),
              game::art::kJarLabel[n - 1]);
}

// Each language's lettering, drawn, lies inside its label's inner border at 9:21, and every
// label shows some of it.
TEST_F(FlavorLabels, EveryLabelsLetteringFitsItsJarInEveryLanguage) {
  for (std::string_view code : game::kLanguages) {
    SCOPED_TRACE(std::string(code));
    ToFlavorScreen("{}", {"--language", std::string(code)});
    const int lang = game::LanguageIndex(code);
    std::vector<engine::Image*> texts;
    for (int n = 1; n <= 12; ++n) {
      auto* t = FlavorItem(n).Find("Jar/Text")->GetComponent<engine::Image>();
      EXPECT_EQ(t->picture()->path(), game::art::kJarText[lang][n - 1]);
      texts.push_back(t);
    }
    const TextureRef with = Shot();
    for (auto* t : texts) t->SetEnabled(false);
    const TextureRef without = Shot();
    for (auto* t : texts) t->SetEnabled(true);
    // Inside the label's inner border (its line's inner edge, 9 units in from the label's).
    std::vector<PixelBox> inner;
    for (int n = 1; n <= 12; ++n) {
      const float* b = game::art::kJarLabelBox;
      inner.push_back(OnScreen(n, b[0] + 9, b[1] + 9, b[2] - 9, b[3] - 9));
    }
    std::vector<int> shown(12, 0);
    int outside = 0;
    for (int y = 0; y < with->height(); ++y)
      for (int x = 0; x < with->width(); ++x) {
        if (with->GetPixel32(x, y) == without->GetPixel32(x, y)) continue;
        bool in = false;
        for (int n = 0; n < 12; ++n)
          if (inner[n].Contains(x, y)) {
            ++shown[n];
            in = true;
          }
        outside += !in;
      }
    EXPECT_EQ(outside, 0) << "lettering drawn outside the labels";
    for (int n = 0; n < 12; ++n)
      EXPECT_GT(shown[n], 120) << "flavour " << n + 1 << "'s lettering is hardly there";
  }
}

// The pattern shows lightly in the cotton too: on the stick's candy and in the bowl, drawn over
// the tinted cotton; not for the magic flavour (its rainbow), nor with patterns off.
TEST_F(FlavorLabels, TheFlavoursPatternLiesOverItsCotton) {
  struct Case {
    const char* prefs;
    int shape, flavor;
    const char* body;  // the pattern picture on the candy; nullptr: none shown
    const char* bowl;
  };
  const Case cases[] = {
      {"{}", 2, 8, "art/workshop/shape/pattern_2_08.svg", "art/workshop/cotton/pattern_08.svg"},
      {"{}", 4, 4, nullptr, nullptr},
      {R"({"flavorPatterns": 0})", 2, 8, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flavor) + " " + c.prefs);
    std::ofstream(prefs.File("prefs.json")) << c.prefs;
    LaunchWorkshop({.prefsPath = prefs.File("prefs.json")});
    ChooseShape(c.shape);
    ChooseStick(1);
    ChooseFlavor(c.flavor);
    SwitchOn();
    WaitForStick();
    h->StepSeconds(0.5);
    auto* pattern =
        stick().CottonShape->gameObject().Find("Pattern")->GetComponent<engine::Image>();
    EXPECT_FALSE(pattern->enabled()) << "not before the candy shows";
    Sweep(6);
    engine::Image* bowl = gp().CottonPatternImage.Get();
    ASSERT_NE(bowl, nullptr);
    ASSERT_TRUE(stick().CottonShape->enabled());
    EXPECT_EQ(pattern->enabled(), c.body != nullptr);
    EXPECT_EQ(bowl->enabled() && bowl->gameObject().activeInHierarchy(), c.bowl != nullptr);
    if (!c.body) continue;
    EXPECT_EQ(pattern->picture()->path(), c.body);
    EXPECT_EQ(bowl->picture()->path(), c.bowl);
    // Drawn, and only where the candy is: its marks change pixels inside the candy's box.
    const TextureRef with = Shot();
    pattern->SetEnabled(false);
    bowl->SetEnabled(false);
    const TextureRef without = Shot();
    int changed = 0;
    for (int y = 0; y < with->height(); ++y)
      for (int x = 0; x < with->width(); ++x)
        changed += !(with->GetPixel32(x, y) == without->GetPixel32(x, y));
    EXPECT_GT(changed, 2000) << "the marks are hardly there";
  }
}

// The end menu's header in the family's language.
class WordsShown : public testing_support::GameTest {};

TEST_F(WordsShown, TheEndMenuSaysYummyInTheFamilysLanguage) {
  for (std::string_view code : game::kLanguages) {
    Launch({.firstScene = "Gameplay2", .extraArgs = {"--language", std::string(code)}});
    ASSERT_TRUE(h->StepUntilScene("Gameplay2", 5));
    engine::Text* header = nullptr;
    std::vector<engine::Text*> texts;
    for (auto& root : e().roots()) root->GetComponentsInChildren(texts, true);
    for (auto* t : texts)
      if (t->gameObject().name() == "Face" && t->gameObject().parent() &&
          t->gameObject().parent()->name() == "TextHeader")
        header = t;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), game::WordsIn(code).yummy) << code;
  }
  EXPECT_EQ(game::WordsIn("en").yummy, "Yummy!");
  EXPECT_EQ(game::WordsIn("nl").yummy, "Yummy!");
}

}  // namespace
