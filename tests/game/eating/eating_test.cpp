// The eating scene as a child plays it: unwrap, bite by tap until the end menu, Replay.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/group.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/eating/eat_cotton.h"
#include "game/ui/menu_manager.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Vec2;
using game::CaptureCottonStickImg;
using game::GamepalyEatCotton;
using game::MenuManager;
using testing_support::GameTest;

constexpr Vec2 kCandyCentre{540, 1150};
constexpr float kCandyRadius = 260;
constexpr Vec2 kToyAt{250, 450};

// A captured candy: a pink disc with a faint rim, and a blue toy square apart from it. With
// `softRim` the rim fades from 50 to 13 over 12 pixels, as a drawn outline's smoothed edge does.
void FakeCapture(bool withCotton = true, bool softRim = false) {
  auto cotton = engine::MakeTexture(1080, 1920);
  auto toys = engine::MakeTexture(1080, 1920);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x) {
      float d = std::hypot(x + 0.5f - kCandyCentre.x, y + 0.5f - kCandyCentre.y);
      if (withCotton && softRim && d >= kCandyRadius && d < kCandyRadius + 24)
        cotton->SetPixel32(x, y, {255, 150, 200, uint8_t(50 - (d - kCandyRadius) / 24 * 37)});
      else if (withCotton && d < kCandyRadius)
        cotton->SetPixel32(x, y, {255, 150, 200, 255});
      else if (withCotton && d < kCandyRadius + 8)
        cotton->SetPixel32(x, y, {255, 150, 200, 30});
      if (std::abs(x - kToyAt.x) < 60 && std::abs(y - kToyAt.y) < 60)
        toys->SetPixel32(x, y, {60, 90, 255, 255});
    }
  cotton->Upload();
  toys->Upload();
  CaptureCottonStickImg::cottonStickFinished() = cotton;
  CaptureCottonStickImg::cottonStickToys() = toys;
}

// Each launch is a new engine, which starts with nothing handed over: only the capture and
// what a test hands over itself reach the eating scene.
class Eating : public GameTest {
 protected:
  void Arrive(bool withCotton = true, std::function<void()> handOver = {}, bool softRim = false) {
    Launch({.firstScene = "Gameplay2", .beforeFirstScene = [&] {
              FakeCapture(withCotton, softRim);
              if (handOver) handOver();
            }});
    ASSERT_TRUE(h->StepUntilScene("Gameplay2", 5));
    h->StepSeconds(2);  // the curtain has opened, the mask is bound
  }
  GamepalyEatCotton& eat() { return *h->Require("Main Camera").GetComponent<GamepalyEatCotton>(); }
  uint8_t MaskUnder(Vec2 screen) {
    auto& g = eat();
    int x = int(std::floor(screen.x * g.screenScale)),
        y = int(std::floor(screen.y * g.screenScale));
    return g.texCopy->raw()[size_t(y) * g.texCopy->width() + x];
  }
  int Remaining() { return game::eating::CountCotton(eat().texCopy->raw()); }
  void Unwrap() {
    h->TapObject("Canvas/ButtonTapToEat/Button");
    h->StepSeconds(1.5);
  }
  // A screen point over a mask pixel that still holds cotton, or false when none is left.
  bool CottonLeft(Vec2& at) {
    auto& g = eat();
    auto raw = g.texCopy->raw();
    for (size_t i = 0; i < raw.size(); ++i)
      if (raw[i] > 50) {
        int x = int(i % g.texCopy->width()), y = int(i / g.texCopy->width());
        at = {(x + 0.5f) / g.screenScale, (y + 0.5f) / g.screenScale};
        return true;
      }
    return false;
  }
  bool EndMenuShown() {
    auto* m = h->Find("EndMenu");
    return m && m->activeInHierarchy();
  }
  bool Blocked() {
    return h->Require("Canvas/BlockAll").GetComponent<engine::Group>()->blocksRaycasts();
  }
};

TEST_F(Eating, TheMaskHoldsTheCapturedCotton) {
  Arrive();
  auto& g = eat();
  EXPECT_EQ(g.texCopy->width(), 400);
  EXPECT_EQ(g.texCopy->height(), 711);
  EXPECT_EQ(MaskUnder(kCandyCentre), 255);
  EXPECT_EQ(MaskUnder({40, 40}), 0);
  // The disc is about pi r^2 mask pixels; the faint rim does not count.
  const float r = kCandyRadius * g.screenScale;
  EXPECT_NEAR(g.activePixelsCount, 3.14159f * r * r, 2 * 3.14159f * r + 10);
  EXPECT_EQ(Remaining(), g.activePixelsCount);
  EXPECT_TRUE(h->Require("Cotton").GetComponent<engine::RawImage>()->enabled());
  EXPECT_FALSE(h->Require("CottonBag").GetComponent<engine::Image>()->enabled())
      << "no bag handed over";
}

TEST_F(Eating, HandedOverPicturesStandWhereTheyStood) {
  // A bag handed over with its place: it shows, with its neck where the workshop had it.
  Arrive(true, [] {
    GamepalyEatCotton::CottonBagSprite() =
        engine::Picture::FromTexture(engine::MakeTexture(40, 20));
    GamepalyEatCotton::CottonBagPlace() = {.set = true,
                                           .position = {100, -300},
                                           .size = {400, 200},
                                           .pivot = {0.5f, 0},
                                           .rotation = 0};
  });
  auto& bag = h->Require("Canvas/CottonBag");
  EXPECT_TRUE(bag.GetComponent<engine::Image>()->enabled());
  Vec2 centre = h->ScreenPointOf(bag);  // 100 units right, 300 - 100 below the middle
  EXPECT_NEAR(centre.x, 540 + 100, 1);
  EXPECT_NEAR(centre.y, 960 - 200, 1);
  EXPECT_FALSE(h->Require("Canvas/Bow").GetComponent<engine::Image>()->enabled()) << "no bow";
}

TEST_F(Eating, NoBiteBeforeTheWrappingIsOff) {
  Arrive();
  const int whole = Remaining();
  h->Tap(kCandyCentre);
  h->Step(5);
  EXPECT_EQ(Remaining(), whole) << "still wrapped";
  h->TapObject("Canvas/ButtonTapToEat/Button");
  h->StepSeconds(1.0);
  h->Tap(kCandyCentre);
  h->Step(5);
  EXPECT_EQ(Remaining(), whole) << "the wrapping is still coming off";
  h->StepSeconds(0.5);
  EXPECT_FALSE(h->Require("Canvas/CottonWrapping").activeSelf());
  EXPECT_FALSE(h->Require("Canvas/ButtonTapToEat").activeSelf());
  audio().ClearStarted();
  h->Tap(kCandyCentre);
  EXPECT_EQ(MaskUnder(kCandyCentre), 0) << "a hole where the finger was";
  EXPECT_LT(Remaining(), whole);
  EXPECT_EQ(Started("Bite"), 1) << "a crunch";
  EXPECT_GT(h->Require("Crumbs").GetComponent<engine::ParticleSystem>()->particleCount(), 0);
}

TEST_F(Eating, ATapOnEmptySpaceCrunchesAndWaits) {
  Arrive();
  Unwrap();
  const int whole = Remaining();
  audio().ClearStarted();
  h->Tap({60, 60});
  EXPECT_EQ(Remaining(), whole);
  EXPECT_EQ(Started("Bite"), 1);
  EXPECT_EQ(h->Require("Crumbs").GetComponent<engine::ParticleSystem>()->particleCount(), 0)
      << "no crumbs from thin air";
  EXPECT_FALSE(eat().bEnableEat);
  h->StepSeconds(0.15);
  h->Tap(kCandyCentre);
  EXPECT_EQ(Remaining(), whole) << "too soon after the last bite";
  h->StepSeconds(0.3);
  h->Tap(kCandyCentre);
  EXPECT_LT(Remaining(), whole);
}

TEST_F(Eating, ABittenSpotShowsWhatIsBehindTheCandy) {
  Arrive();
  Unwrap();
  auto* render = e().GetSystem<engine::RenderSystem>();
  auto& cotton = *h->Require("Cotton").GetComponent<engine::RawImage>();
  const Vec2 apart = kCandyCentre + Vec2{0, 230};  // in the disc, beyond the bite's reach
  // What stands behind the candy: the same frame without the cotton.
  cotton.SetEnabled(false);
  engine::TextureRef behind = render->CaptureScreen(e());
  cotton.SetEnabled(true);
  engine::TextureRef whole = render->CaptureScreen(e());
  h->Tap(kCandyCentre);
  h->StepSeconds(1);  // the crumbs have fallen
  engine::TextureRef bitten = render->CaptureScreen(e());
  ASSERT_TRUE(behind && whole && bitten);

  struct Probe {
    const char* what;
    engine::TextureRef shot;
    Vec2 at;
    engine::Color32 want;
  } probes[] = {
      {"whole, the cotton shows", whole, kCandyCentre, {255, 150, 200, 255}},
      {"bitten, what is behind shows", bitten, kCandyCentre,
       behind->GetPixel32(int(kCandyCentre.x), int(kCandyCentre.y))},
      {"beside the bite, the cotton stays", bitten, apart, {255, 150, 200, 255}},
  };
  for (const Probe& p : probes) {
    engine::Color32 got = p.shot->GetPixel32(int(p.at.x), int(p.at.y));
    EXPECT_NEAR(got.r, p.want.r, 2) << p.what;
    EXPECT_NEAR(got.g, p.want.g, 2) << p.what;
    EXPECT_NEAR(got.b, p.want.b, 2) << p.what;
  }
}

TEST_F(Eating, BiteByBiteToTheEndMenuThenReplay) {
  Arrive();
  Unwrap();
  std::vector<std::string> trace;
  auto sink = engine::Trace::SetSink([&](std::string_view l) { trace.emplace_back(l); });
  audio().ClearStarted();
  const int active = eat().activePixelsCount;
  Vec2 at;
  int bites = 0;
  engine::TextureRef halfEaten;
  while (!EndMenuShown() && bites < 200 && CottonLeft(at)) {
    h->Tap(at);
    ++bites;
    h->StepSeconds(0.35);
    if (!halfEaten && Remaining() < active / 2)
      halfEaten = e().GetSystem<engine::RenderSystem>()->CaptureScreen(e());
  }
  if (!EndMenuShown()) h->StepSeconds(0.4);
  ASSERT_TRUE(EndMenuShown()) << "after " << bites << " bites";
  EXPECT_LT(Remaining(), active * 0.002f);
  EXPECT_EQ(Started("EatingCompleted"), 1);
  EXPECT_EQ(MenuManager::activeMenu(), "EndMenu");
  ASSERT_FALSE(game::EscapeButtonManager::EscapeButonFunctionStack().empty());
  EXPECT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack().back(),
            "ClosePopUpMenuEsc*EndMenu");
  h->StepSeconds(0.6);
  EXPECT_FALSE(Blocked()) << "the open animation has ended";

  // The last bite's line tells what was left and where the end lay.
  int biteLines = 0, lastBite = -1, opened = -1;
  for (int i = 0; i < int(trace.size()); ++i) {
    if (trace[size_t(i)].find(R"("event":"bite")") != std::string::npos) ++biteLines, lastBite = i;
    if (trace[size_t(i)].find(R"("event":"popup","name":"EndMenu","action":"open")") !=
        std::string::npos)
      opened = i;
  }
  EXPECT_EQ(biteLines, bites);
  EXPECT_GT(opened, lastBite) << "the end menu opens after the last bite";
  engine::Trace::SetSink(sink);

  // No more bites with the end menu up: a tap on the last cotton left changes nothing.
  const int left = Remaining();
  if (CottonLeft(at)) {
    h->Tap(at);
    h->StepSeconds(0.4);
  }
  EXPECT_EQ(Remaining(), left);
  // Half eaten, the toys are whole.
  ASSERT_TRUE(halfEaten);
  engine::Color32 toy = halfEaten->GetPixel32(int(kToyAt.x), int(kToyAt.y));
  EXPECT_NEAR(toy.b, 255, 3);
  EXPECT_NEAR(toy.r, 60, 3);

  engine::Ref<GamepalyEatCotton> first(eat());
  h->TapObject("Canvas/PopUps/EndMenu/AnimationHolder/Body/ButtonReplay");
  for (int i = 0; i < 600 && first.Get(); ++i) h->Step();
  ASSERT_EQ(first.Get(), nullptr) << "the scene was loaded again";
  h->StepSeconds(2);
  EXPECT_EQ(e().activeSceneName(), "Gameplay2");
  EXPECT_EQ(eat().activePixelsCount, active) << "the same candy";
  EXPECT_EQ(Remaining(), active) << "whole again";
  EXPECT_EQ(MaskUnder(kCandyCentre), 255);
  EXPECT_TRUE(h->Require("Canvas/ButtonTapToEat").activeSelf());
  EXPECT_EQ(MenuManager::activeMenu(), "");
}

// A child bites wherever cotton still shows, in an order of each seed's own. Once nothing of
// the cotton can be seen, the next tap must end the meal: the end test counts nothing the
// child cannot see.
TEST_F(Eating, ACandyThatLooksEatenEndsAtTheNextBite) {
  const engine::Color32 pink{255, 150, 200, 255};
  constexpr float kSeen = 0.035f;  // drawn cotton opacity a child can still make out
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Arrive(true, {}, /*softRim=*/true);
    Unwrap();
    auto* render = e().GetSystem<engine::RenderSystem>();
    auto& cotton = *h->Require("Cotton").GetComponent<engine::RawImage>();
    cotton.SetEnabled(false);
    const engine::TextureRef behind = render->CaptureScreen(e());
    cotton.SetEnabled(true);
    // The cotton's drawn opacity at a screen pixel of `shot`, read back against what stands
    // behind it in the channel where the two differ most; below 0 where they hardly differ.
    auto opacity = [&](const engine::TextureRef& shot, int x, int y) {
      const engine::Color32 b = behind->GetPixel32(x, y), c = shot->GetPixel32(x, y);
      const int want[3] = {pink.r, pink.g, pink.b}, back[3] = {b.r, b.g, b.b},
                got[3] = {c.r, c.g, c.b};
      int best = 0;
      for (int k = 1; k < 3; ++k)
        if (std::abs(want[k] - back[k]) > std::abs(want[best] - back[best])) best = k;
      const float full = float(want[best] - back[best]);
      return std::abs(full) < 40 ? -1.0f : float(got[best] - back[best]) / full;
    };
    // The screen points where the cotton shows; and every mask pixel that the end test counts
    // as cotton must be among them.
    auto seen = [&] {
      std::vector<Vec2> at;
      const engine::TextureRef shot = render->CaptureScreen(e());
      const int r = int(kCandyRadius) + 28;
      for (int y = int(kCandyCentre.y) - r; y <= int(kCandyCentre.y) + r; ++y)
        for (int x = int(kCandyCentre.x) - r; x <= int(kCandyCentre.x) + r; ++x)
          if (opacity(shot, x, y) >= kSeen) at.push_back({x + 0.5f, y + 0.5f});
      auto& g = eat();
      const auto mask = g.texCopy->raw();
      int hidden = 0;
      for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] <= game::eating::kAlphaLimit) continue;
        const int x = int((float(i % size_t(g.texCopy->width())) + 0.5f) / g.screenScale);
        const int y = int((float(i / size_t(g.texCopy->width())) + 0.5f) / g.screenScale);
        const float o = opacity(shot, x, y);
        if (o >= 0 && o < kSeen) ++hidden;
      }
      EXPECT_EQ(hidden, 0) << "mask pixels counted as cotton but drawn nearly clear";
      return at;
    };
    std::mt19937 pick(seed);
    int bites = 0;
    for (; bites < 300 && !EndMenuShown(); ++bites) {
      const std::vector<Vec2> left = seen();
      if (left.empty()) {
        h->Tap(kCandyCentre);
        h->StepSeconds(0.4);
        EXPECT_TRUE(EndMenuShown())
            << "no cotton shows after " << bites << " bites, yet " << Remaining() << " of "
            << eat().activePixelsCount << " mask pixels count as cotton";
        break;
      }
      h->Tap(left[std::uniform_int_distribution<size_t>(0, left.size() - 1)(pick)]);
      h->StepSeconds(0.35);
    }
    EXPECT_TRUE(EndMenuShown()) << "after " << bites << " bites";
  }
}

// After the unwrapping a hand shows where to tap if no bite comes within 2 s: its fingertip on
// the cotton, drawn over it; the first bite puts it away for good.
TEST_F(Eating, AHandShowsTheCottonToABoredChildUntilTheFirstBite) {
  struct Case {
    const char* what;
    double biteAt;  // seconds after the unwrapping; below 0: no bite
    double lookAt;
    bool shown;
  } cases[] = {
      {"1.8 s, no bite yet", -1, 1.8, false},
      {"2.2 s, no bite yet", -1, 2.2, true},
      {"a bite at 1 s, then 4 s", 1, 4, false},
      {"a bite at 3 s, then 4 s", 3, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arrive();
    Unwrap();
    auto* render = e().GetSystem<engine::RenderSystem>();
    engine::SceneObject& hand = h->Require("Canvas/BiteHint");
    double t = 0;
    if (c.biteAt >= 0) {
      h->StepSeconds(c.biteAt);
      t = c.biteAt;
      h->Tap(kCandyCentre + Vec2{0, -150});
    }
    h->StepSeconds(c.lookAt - t);
    EXPECT_EQ(hand.activeInHierarchy(), c.shown);
    if (!c.shown) continue;
    // Drawn where a child sees it: the fingertip over the cotton, the picture changing the frame
    // around it.
    EXPECT_GT(MaskUnder(h->ScreenOfWorld(hand.position())), 50) << "the fingertip is on cotton";
    const engine::TextureRef with = render->CaptureScreen(e());
    hand.SetActive(false);
    const engine::TextureRef without = render->CaptureScreen(e());
    hand.SetActive(true);
    int changed = 0;
    const Vec2 at = h->ScreenOfWorld(hand.position());
    for (int y = int(at.y) - 200; y < int(at.y); ++y)
      for (int x = int(at.x) - 60; x < int(at.x) + 160; ++x) {
        const engine::Color32 a = with->GetPixel32(x, y), b = without->GetPixel32(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++changed;
      }
    EXPECT_GT(changed, 3000) << "the hand is drawn below its fingertip";
    h->Tap(kCandyCentre);
    h->Step();
    EXPECT_FALSE(hand.activeInHierarchy()) << "gone at the first bite";
    h->StepSeconds(3);
    EXPECT_FALSE(hand.activeInHierarchy()) << "and does not come back";
  }
}

TEST_F(Eating, ACandyWithoutCottonStillEnds) {
  Arrive(/*withCotton=*/false);
  EXPECT_EQ(eat().activePixelsCount, 0);
  Unwrap();
  h->Tap(kCandyCentre);
  h->StepSeconds(0.4);
  EXPECT_TRUE(EndMenuShown()) << "nothing to eat: the meal is over at the first bite";
}

TEST_F(Eating, BackKeyClosesTheEndMenu) {
  Arrive();
  Unwrap();
  auto& menus = *h->Require("Canvas").GetComponent<MenuManager>();
  menus.ShowPopUpMenu(eat().EndMenu.Get());
  h->StepSeconds(0.5);
  ASSERT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack().size(), 1u);
  h->Back();
  h->Step();
  EXPECT_EQ(MenuManager::activeMenu(), "");
  EXPECT_TRUE(game::EscapeButtonManager::EscapeButonFunctionStack().empty());
  EXPECT_TRUE(Blocked()) << "while it animates away";
  h->StepSeconds(0.4);
  EXPECT_FALSE(EndMenuShown());
  EXPECT_FALSE(Blocked());
}

}  // namespace

namespace {
TEST_F(Eating, HomeInTheMiddleOfTheMeal) {
  Arrive();
  Unwrap();
  h->Tap(kCandyCentre);
  h->StepSeconds(0.6);  // the buttons take taps again 2 s after the unwrapping began
  h->TapObject("Canvas/ButtonHome");
  EXPECT_TRUE(h->StepUntilScene("HomeScene", 5)) << "no need to finish the candy first";
}
}  // namespace

namespace {
// The last bite's finger is often still on its way down for the next one when the candy is
// gone: the end menu shows at once, but its buttons wait for 0.6 s and for that finger.
TEST_F(Eating, TheEndMenuWaitsForTheBitingFinger) {
  struct Case {
    const char* what;
    double holdBiteFor;  // seconds the biting finger stays down after the menu shows
    double tapAfter;     // seconds after the menu shows (after the lift, if later)
    bool goesHome;
  } cases[] = {
      {"a tap meant as a bite, 0.45 s in", 0, 0.45, false},
      {"a tap once the menu has settled", 0, 0.7, true},
      {"the biting finger held past 0.6 s, then a tap", 1.0, 0.05, true},
  };
  const char* home = "Canvas/PopUps/EndMenu/AnimationHolder/Body/ButtonHome";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arrive(/*withCotton=*/false);
    Unwrap();
    h->Press(kCandyCentre);  // nothing to eat: this bite ends the meal
    int frames = 0;
    for (; !EndMenuShown() && frames < 120; ++frames) h->Step();
    ASSERT_TRUE(EndMenuShown());
    auto* events = e().GetSystem<engine::EventSystem>();
    const Vec2 at = h->ScreenPointOf(h->Require(home));
    if (c.holdBiteFor > 0) {
      h->StepSeconds(c.holdBiteFor);
      engine::SceneObject* hit = events->RaycastTop(e(), at);
      EXPECT_FALSE(hit && hit->IsChildOf(h->Require(home))) << "the finger is still down";
    }
    h->Release(kCandyCentre);
    h->Step();
    h->StepSeconds(c.tapAfter - (c.holdBiteFor > 0 ? 0 : 1.0 / 60));
    h->Tap(at);
    EXPECT_EQ(h->StepUntilScene("HomeScene", 3), c.goesHome);
  }
}
}  // namespace
