// The grown-up gate and the parents' panel behind it, driven by taps at their screen positions:
// random taps and wrong answers refused, the rest after three wrong answers, a reading grown-up
// let in; the panel's switches, the shelf's deletions, and the choices kept across a restart.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/popup_parts.h"
#include "game/shelf/shelf_store.h"
#include "game/shell/parents_panel.h"
#include "game/ui/grown_up_gate.h"
#include "game/ui/language.h"
#include "game/ui/parents_words.h"
#include "tests/support/game_fixture.h"

namespace {
using game::GrownUpGate;
using game::MenuManager;
using game::SoundManager;
using testing_support::GameTest;
using testing_support::HarnessDef;
using testing_support::TempDir;

// The outer object is the pop-up whose active state tells whether the gate shows; the body below
// it carries the riddle, the keypad and the GrownUpGate component.
constexpr const char* kGate = "Canvas/PopUps/PopUpGate";
constexpr const char* kGateBody = "Canvas/PopUps/PopUpGate/AnimationHolder/Body";
// Split the same way: the outer object for shown or hidden, the body for what is tapped.
constexpr const char* kPanel = "Canvas/PopUps/PopUpParents";
constexpr const char* kPanelBody = "Canvas/PopUps/PopUpParents/AnimationHolder/Body";

// Collects the game's trace lines while the test taps, so a test can count events as well as look
// at the screen. Preferences live in the fixture's own directory, which is why a second Start
// within one test finds what the first run stored.
class Parents : public GameTest {
 protected:
  // May be called twice in a test. The sink is installed once only: a second SetSink would hand
  // back this fixture's own lambda as the earlier sink, and TearDown would then leave that in
  // place. It comes after the launch, so the trace holds nothing of the first start-up.
  void Start(HarnessDef def = {}) {
    if (def.prefsPath.empty()) def.prefsPath = dir.File("prefs.json");
    Launch(def);
    ToHome();
    h->StepSeconds(0.6);  // past the first display's pause
    if (!tracing)
      sink = engine::Trace::SetSink([this](std::string_view l) { trace.emplace_back(l); });
    tracing = true;
  }
  // The lambda writes into this fixture's `trace`, so it must be taken out before the fixture is
  // destroyed. Nothing is put back if Start never got as far as installing it.
  void TearDown() override {
    if (tracing) engine::Trace::SetSink(sink);
  }
  // Counts lines that contain the fragment, not occurrences, from the start of the trace or from
  // the last trace.clear().
  int Traced(std::string_view fragment) const {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  // Asks for the whole chain of parents: a pop-up that is active under a hidden parent counts as
  // not shown.
  bool Shown(const char* path) { return h->Require(path).activeInHierarchy(); }
  GrownUpGate& gate() { return *h->Require(kGateBody).GetComponent<GrownUpGate>(); }
  game::ParentsPanel& panel() {
    return *h->Require(std::string(kPanelBody) + "/Settings").GetComponent<game::ParentsPanel>();
  }
  // The text sits on a child named "Face"; the path given is that of its parent.
  std::string TextOf(const std::string& path) {
    return h->Require(path + "/Face").GetComponent<engine::Text>()->text();
  }
  void OpenGate() {
    h->TapObject("ButtonPrivacy");
    h->StepSeconds(0.5);
  }
  // What a grown-up does: read the words, find each number's word among zero to nine.
  std::vector<int> ReadRiddle() {
    // For "seven, two, five" the first comma is at 5, so the word is "seven" and `at` becomes 7;
    // "two" follows and `at` is 12. No comma is left then, so `end` is the length, 16, and 18 ends
    // the loop. The result is 7, 2, 5.
    const std::string words = TextOf(std::string(kGateBody) + "/TextRiddle");
    const auto& table = game::NumberWords(game::CurrentLanguage(e()));
    std::vector<int> digits;
    size_t at = 0;
    while (at < words.size()) {
      size_t end = words.find(", ", at);
      if (end == std::string::npos) end = words.size();
      const std::string word = words.substr(at, end - at);
      auto it = std::find(table.begin(), table.end(), word);
      EXPECT_NE(it, table.end()) << "'" << word << "' is a number word";
      // The table runs from zero to nine, so a word's index is its digit.
      digits.push_back(static_cast<int>(it - table.begin()));
      at = end + 2;
    }
    return digits;
  }
  // Digits must be 0 to 9, as the keys are named Key0 to Key9. A third digit completes an answer,
  // which the gate judges at once.
  void Type(const std::vector<int>& digits) {
    for (int d : digits) h->TapObject(std::string(kGateBody) + "/Keypad/Key" + std::to_string(d));
  }
  // Reads the riddle only after the gate has opened, since each showing brings new digits. The
  // ASSERT leaves this helper alone; the calling test runs on after the failure is noted.
  void PassGate() {
    OpenGate();
    Type(ReadRiddle());
    h->StepSeconds(0.5);
    ASSERT_TRUE(Shown(kPanel));
  }
  void TapPanel(const std::string& name) { h->TapObject(std::string(kPanelBody) + "/" + name); }
  // The marks are signs for "off": an enabled image means that its switch is off.
  bool MarkShown(const char* name) {
    return h->Require(name).GetComponent<engine::Image>()->enabled();
  }
  // The screen rectangle of a UI piece, in pixels from the bottom-left.
  engine::Rect ScreenRect(const engine::SceneObject& o) {
    // Carries two opposite corners to the screen and sorts them, so the size is positive even if
    // they come out swapped: (300, 400) and (100, 250) give x 100, y 250, width 200, height 150.
    const engine::Rect r = o.GetComponent<engine::RectTransform>()->rect();
    engine::Camera* cam = engine::Camera::Main();
    engine::Vec2 a = cam->WorldToScreen(o.TransformPoint(r.min()));
    engine::Vec2 b = cam->WorldToScreen(o.TransformPoint(r.max()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
  // Draws and reads a whole frame for one pixel. The position is cut to whole pixels and must lie
  // on the screen.
  engine::Color32 PixelAt(engine::Vec2 screen) {
    auto shot = e().GetSystem<engine::RenderSystem>()->CaptureScreen(e());
    return shot->GetPixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  engine::Preferences Stored() { return engine::Preferences(dir.File("prefs.json")); }

  TempDir dir;
  std::vector<std::string> trace;
  // The sink that was in place before this fixture's, given back in TearDown.
  engine::Trace::Sink sink;
  // True once the fixture's sink is installed; it guards both the single install and the restore.
  bool tracing = false;
};

TEST_F(Parents, RandomTapsNeverPassTheGate) {
  Start();
  OpenGate();
  // A child hammering the card for two minutes: taps anywhere on it, the keys most of all. A
  // guess of three digits passes one time in a thousand, and three wrong ones rest the keys for
  // 30 s, so a child gets a handful of guesses a minute.
  std::mt19937 rng(7);
  // Measured once while the gate is open; the later taps rely on the card coming back to the same
  // place each time.
  const engine::Rect card = ScreenRect(h->Require(kGateBody));
  std::uniform_real_distribution<float> x(card.x, card.x + card.w), y(card.y, card.y + card.h);
  int taps = 0;
  // Runs for 120 s of game time, not real time, and stops early if the panel shows, so a pass is
  // caught by the check after it.
  for (double until = e().time() + 120; e().time() < until && !Shown(kPanel); ++taps) {
    if (!Shown(kGate)) OpenGate();  // the close button was hit: open it again, as a child would
    h->Tap({x(rng), y(rng)});
  }
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(Traced(R"("event":"gate","passed":true)"), 0);
  EXPECT_GT(Traced(R"("event":"gate","passed":false)"), 3) << taps << " taps";
  EXPECT_GT(Traced(R"("event":"gate","rest")"), 0) << "three wrong answers rest the keys";

  // Random digits on the keys alone, without the close button in reach.
  h->StepSeconds(GrownUpGate::kLockSeconds);
  if (!Shown(kGate)) OpenGate();
  std::uniform_int_distribution<int> digit(0, 9);
  // Ninety taps make at most thirty answers of three digits. With one chance in a thousand each,
  // about 3 runs in 100 would pass by luck; the fixed seed makes the outcome the same every run.
  for (int i = 0; i < 90; ++i) {
    h->TapObject(std::string(kGateBody) + "/Keypad/Key" + std::to_string(digit(rng)));
    // Taps on resting keys do not count, so the rest is waited out to keep the number of real
    // guesses up.
    if (gate().lockedFor() > 0) h->StepSeconds(GrownUpGate::kLockSeconds);
  }
  EXPECT_FALSE(Shown(kPanel)) << "thirty random answers";
  EXPECT_EQ(Traced(R"("event":"gate","passed":true)"), 0);
}

TEST_F(Parents, AWrongAnswerIsRefusedWithNewDigitsAndThreeRestTheKeys) {
  Start();
  OpenGate();
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpGate");
  for (int attempt = 1; attempt <= GrownUpGate::kTries; ++attempt) {
    std::vector<int> right = ReadRiddle();
    ASSERT_EQ(right.size(), 3u);
    std::vector<int> wrong = right;
    // One step up, with 9 turning into 0, is always another digit and still has a key: 7, 2, 5
    // becomes 7, 3, 5 and 4, 9, 1 becomes 4, 0, 1.
    wrong[1] = (wrong[1] + 1) % 10;
    Type(wrong);
    EXPECT_TRUE(Shown(kGate));
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(Traced(R"("event":"gate","passed":false)"), attempt);
    EXPECT_NE(ReadRiddle(), right) << "new digits after a wrong answer (seeded)";
    // The refused digits are dropped, so the next attempt starts empty and needs no erasing.
    EXPECT_EQ(gate().typedCount(), 0);
  }
  // Resting: the right answer now does nothing, the keys show faded, the seconds count down.
  ASSERT_GT(gate().lockedFor(), 29);
  EXPECT_EQ(TextOf(std::string(kGateBody) + "/TextNote"), "Wait 30 s");
  const engine::Vec2 key = h->ScreenPointOf(h->Require(std::string(kGateBody) + "/Keypad/Key5"));
  // Kept to compare with the same key after the rest, at the same screen position although the
  // gate is closed and opened in between.
  const engine::Color32 faded = PixelAt(key);
  Type(ReadRiddle());
  EXPECT_FALSE(Shown(kPanel)) << "no answer counts while the keys rest";
  EXPECT_EQ(gate().typedCount(), 0);
  // Closing and opening the gate again gives no fresh tries.
  h->Back();
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shown(kGate));
  h->StepSeconds(2);  // the back key rests too
  OpenGate();
  EXPECT_GT(gate().lockedFor(), 0);
  h->StepSeconds(10);
  // The note rounds up, so 17.3 s left reads 18 and zero is not shown while the keys still rest.
  // The tiny amount taken off keeps a float error such as 18.0000001 from reading 19.
  EXPECT_EQ(
      TextOf(std::string(kGateBody) + "/TextNote"),
      "Wait " + std::to_string(static_cast<int>(std::ceil(gate().lockedFor() - 1e-6))) + " s");
  // Closing, the back key's rest, opening and the wait above took about 0.5 + 2 + 0.5 + 10 = 13 s.
  // Another 30 - 12 = 18 s makes 31, one second past the rest.
  h->StepSeconds(GrownUpGate::kLockSeconds - 12);
  EXPECT_EQ(gate().lockedFor(), 0);
  // One more frame, so that the keys are drawn anew before the pixel is read.
  h->Step();
  const engine::Color32 lit = PixelAt(key);
  EXPECT_GT(std::abs(lit.r - faded.r) + std::abs(lit.g - faded.g) + std::abs(lit.b - faded.b), 30)
      << "the keys are drawn faded while they rest";
  Type(ReadRiddle());
  h->StepSeconds(0.5);
  EXPECT_TRUE(Shown(kPanel)) << "after the rest the right digits pass";
}

TEST_F(Parents, AReadingGrownUpPassesToThePanelAndLeavesIt) {
  Start();
  OpenGate();
  const std::vector<int> first = ReadRiddle();
  h->Back();
  h->StepSeconds(2.5);
  OpenGate();
  // Three digits could repeat by chance; the seeded draw makes this check repeatable.
  EXPECT_NE(ReadRiddle(), first) << "new digits each time the gate shows (seeded)";
  // One slip, erased.
  Type({(ReadRiddle()[0] + 5) % 10});
  EXPECT_EQ(gate().typedCount(), 1);
  h->TapObject(std::string(kGateBody) + "/Keypad/KeyErase");
  EXPECT_EQ(gate().typedCount(), 0);
  Type(ReadRiddle());
  EXPECT_EQ(Traced(R"("event":"gate","passed":true)"), 1);
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shown(kGate));
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_EQ(MenuManager::activeMenu(), "PopUpParents");
  const auto& stack = game::EscapeButtonManager::EscapeButonFunctionStack();
  // The gate's own entry is gone and the panel's stands in its place, so one press of the back key
  // leaves the panel and does not lead back to the gate.
  EXPECT_EQ(stack, (std::vector<std::string>{"ExitGame", "ClosePopUpMenuEsc*PopUpParents"}));
  EXPECT_EQ(e().GetSystem<engine::Device>()->lastOpenedURL(), "") << "the panel, not the link";

  TapPanel("ButtonPrivacyPage");
  EXPECT_EQ(e().GetSystem<engine::Device>()->lastOpenedURL(), game::scenes::kPrivacyPolicyURL);
  EXPECT_NE(TextOf(std::string(kPanelBody) + "/TextVersion").find("1."), std::string::npos);

  h->Back();
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shown(kPanel)) << "the back key leaves it";
  EXPECT_EQ(stack, (std::vector<std::string>{"ExitGame"}));
  // The back key rests 2 s after the press above; the wait lets it run out before the gate is
  // passed again.
  h->StepSeconds(2);
  PassGate();
  TapPanel("ButtonClose");
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shown(kPanel)) << "so does its close button";
  EXPECT_FALSE(e().quitRequested());
}

TEST_F(Parents, TheSwitchesChangeTheVoicesTheyName) {
  Start();
  PassGate();
  SoundManager& sm = *SoundManager::Instance();
  ASSERT_TRUE(sm.gameplayMusic->isPlaying());
  const engine::Vec2 soundSwitch =
      h->ScreenPointOf(h->Require(std::string(kPanelBody) + "/ButtonSounds"));
  // Taken a little left of the centre; the later sample uses the same offset, so only the mark can
  // account for a difference.
  const engine::Color32 on = PixelAt(soundSwitch + engine::Vec2{-8, 0});

  // The counts of 0 and 1 below run from here over all the taps that follow, until the end of the
  // test.
  trace.clear();
  TapPanel("ButtonSounds");
  EXPECT_EQ(SoundManager::soundOn(), 0);
  EXPECT_TRUE(sm.ButtonClick->mute());
  EXPECT_TRUE(sm.Bite->mute());
  // The home screen's button flips both switches; this one must touch the effects alone. The half
  // second further down would show a fade-out of the music if one had been started.
  EXPECT_FALSE(sm.gameplayMusic->mute()) << "the effects go quiet, the music plays on";
  EXPECT_EQ(SoundManager::musicOn(), 1);
  EXPECT_TRUE(MarkShown("SoundOnOff"));
  EXPECT_EQ(Traced(R"("event":"prefs","key":"SoundOn","value":0)"), 1);
  EXPECT_EQ(Stored().GetInt("SoundOn", -1), 0) << "on disk at once";
  h->Step();
  const engine::Color32 off = PixelAt(soundSwitch + engine::Vec2{-8, 0});
  EXPECT_NE(on, off) << "the switch shows its off mark";
  h->StepSeconds(0.5);
  EXPECT_TRUE(sm.gameplayMusic->isPlaying());
  EXPECT_EQ(Traced(R"("event":"sound","name":"gameplayMusic","action":"stop")"), 0);

  audio().ClearStarted();
  TapPanel("ButtonMusic");
  EXPECT_EQ(SoundManager::musicOn(), 0);
  EXPECT_TRUE(MarkShown("MusicOnOff"));
  h->StepSeconds(0.5);
  EXPECT_FALSE(sm.gameplayMusic->isPlaying()) << "the music fades out";
  EXPECT_EQ(Traced(R"("event":"sound","name":"gameplayMusic","action":"stop")"), 1);
  EXPECT_EQ(Traced(R"("event":"sound","name":"ButtonClick","action":"play")"), 0)
      << "no click while the effects are off";
  EXPECT_EQ(Stored().GetInt("MusicOn", -1), 0);

  // Unmuting comes before the click, so this tap is heard while the one that muted was not. The
  // count of 1 covers every tap since the trace was cleared.
  TapPanel("ButtonSounds");
  EXPECT_EQ(SoundManager::soundOn(), 1);
  EXPECT_FALSE(sm.ButtonClick->mute());
  EXPECT_EQ(Traced(R"("event":"sound","name":"ButtonClick","action":"play")"), 1)
      << "the click after unmuting";
  EXPECT_FALSE(sm.gameplayMusic->isPlaying()) << "the music stays off";
  EXPECT_FALSE(MarkShown("SoundOnOff"));
  TapPanel("ButtonMusic");
  EXPECT_TRUE(sm.gameplayMusic->isPlaying());
  EXPECT_EQ(Traced(R"("event":"sound","name":"gameplayMusic","action":"play")"), 1);

  // The access choices: each switch writes its own key, traced.
  struct Case {
    const char* button;
    const char* mark;
    game::Choice choice;
  } cases[] = {{"ButtonLessMotion", "LessMotionOff", game::kReducedMotion},
               {"ButtonPatterns", "PatternsOff", game::kFlavorPatterns},
               {"ButtonEasyTouch", "EasyTouchOff", game::kEasyTouch}};
  for (const Case& c : cases) {
    // Read from the game and not assumed, because the three choices do not start alike: patterns
    // are on, the other two off. All expectations below follow from it.
    const bool was = game::ChoiceOn(e(), c.choice);
    EXPECT_EQ(MarkShown(c.mark), !was) << c.button;
    TapPanel(c.button);
    EXPECT_EQ(game::ChoiceOn(e(), c.choice), !was) << c.button;
    EXPECT_EQ(MarkShown(c.mark), was) << c.button;
    // The value written is the opposite of the old one. For a choice that was off, the fragment
    // ends in "value":1, and exactly one such line must appear, so a double write would fail too.
    EXPECT_EQ(Traced(std::string(R"("event":"prefs","key":")") + c.choice.key + R"(","value":)" +
                     (was ? "0" : "1")),
              1)
        << c.button;
    EXPECT_EQ(Stored().GetInt(c.choice.key, -1), was ? 0 : 1) << c.button;
  }
}

TEST_F(Parents, ChoicesAreKeptAcrossARestart) {
  Start();
  EXPECT_FALSE(game::ChoiceOn(e(), game::kReducedMotion));
  EXPECT_TRUE(game::ChoiceOn(e(), game::kFlavorPatterns)) << "patterns are on by default";
  EXPECT_FALSE(game::ChoiceOn(e(), game::kEasyTouch));
  PassGate();
  // Each of these flips away from its start value, patterns from on to off and the others the
  // opposite way or to silence. A restart that merely fell back to the defaults would therefore
  // fail. The music is left alone to show that it is kept apart.
  for (const char* b : {"ButtonSounds", "ButtonLessMotion", "ButtonPatterns", "ButtonEasyTouch"})
    TapPanel(b);
  h->EndRun();

  // The same preferences path is filled in again, so this run reads what the last one wrote.
  Start();
  EXPECT_EQ(SoundManager::soundOn(), 0);
  EXPECT_EQ(SoundManager::musicOn(), 1);
  EXPECT_TRUE(SoundManager::Instance()->gameplayMusic->isPlaying());
  EXPECT_TRUE(game::ChoiceOn(e(), game::kReducedMotion));
  EXPECT_FALSE(game::ChoiceOn(e(), game::kFlavorPatterns));
  EXPECT_TRUE(game::ChoiceOn(e(), game::kEasyTouch));
  // A passed gate is not remembered: the new run asks again before the marks can be seen.
  PassGate();
  EXPECT_TRUE(MarkShown("SoundOnOff"));
  EXPECT_FALSE(MarkShown("MusicOnOff"));
  EXPECT_FALSE(MarkShown("LessMotionOff"));
  EXPECT_TRUE(MarkShown("PatternsOff"));
  EXPECT_FALSE(MarkShown("EasyTouchOff"));
}

TEST_F(Parents, TheHomeButtonStillSwitchesBothAndThePanelFollows) {
  Start();
  h->TapObject("ButtonSound");
  EXPECT_EQ(SoundManager::soundOn(), 0);
  EXPECT_EQ(SoundManager::musicOn(), 0);
  h->StepSeconds(0.5);
  // The panel is opened after the home button's change, so its marks must come from the current
  // switches.
  PassGate();
  EXPECT_TRUE(MarkShown("SoundOnOff"));
  EXPECT_TRUE(MarkShown("MusicOnOff"));
}

// A few pictures on the shelf, written through the store as the eating scene does.
bool FillShelf(engine::Engine& e, int count, std::string& why) {
  // Returns true only when all `count` pictures were reported as written. On a failed write `why`
  // takes the store's reason; if the time runs out it is left as it was.
  game::ShelfStore& shelf = game::ShelfOf(e);
  for (int i = 0; i < count; ++i) {
    // A pink ball of cotton on a pale ground, a little different each time, taller than wide.
    game::ShelfImage img{.width = 64, .height = 96};
    // Four bytes a pixel, red, green, blue and alpha: 64 * 96 * 4 = 24576.
    img.rgba.resize(64 * 96 * 4);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 64; ++x) {
        // Rows lie one after another: x 32, y 40 is pixel 40 * 64 + 32 = 2592 and starts at byte
        // 10368.
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
        // A disc of radius 26 around (32, 40). In the middle column y 65 is inside, as 25 * 25 =
        // 625 is below 676, and y 66 is outside.
        const bool ball = (x - 32) * (x - 32) + (y - 40) * (y - 40) < 26 * 26;
        // Begins at y 61, inside the ball; the ball is asked for first in the colours below, so it
        // hides the stick's upper end.
        const bool stick = std::abs(x - 32) < 3 && y > 60;
        p[0] = ball ? 255 : stick ? 230 : 250;
        // The picture's number shifts the colour so that no two are alike. The sum fits a byte up
        // to i = 10, which gives 250; six pictures reach only 180.
        p[1] = ball ? static_cast<uint8_t>(110 + 14 * i) : stick ? 200 : 240;
        p[2] = ball ? static_cast<uint8_t>(200 - 6 * i) : stick ? 150 : 255;
        p[3] = 255;
      }
    // Hands the pixels over; whether they were written is learnt only from Poll below.
    shelf.Save(std::move(img));
  }
  int saved = 0;
  // Waits in real time, as stepping the game is not what completes a write. At 1 ms or more a
  // round, 5000 rounds give a slow disk at least five seconds.
  for (int spins = 0; spins < 5000 && saved < count; ++spins) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& w : shelf.Poll()) {
      if (!w.saved) {
        why = w.why;
        return false;
      }
      ++saved;
    }
  }
  return saved == count;
}

TEST_F(Parents, PicturesAreDeletedOnlyBehindTheGateAndAfterAskingOnce) {
  Start();
  std::string why;
  // A failure is not fatal yet: the random taps are worth running with an empty shelf as well, and
  // the test is skipped only afterwards.
  const bool filled = FillShelf(e(), 3, why);
  game::ShelfStore& shelf = game::ShelfOf(e());
  const size_t kept = shelf.Names().size();
  EXPECT_EQ(kept, filled ? 3u : 0u);

  // Taps all over the home screen (the gate's card among them, never its answer) reach no
  // deletion: the panel never shows and every picture stays.
  std::mt19937 rng(3);
  // The ranges cover a screen of 1080 by 1920 and have to follow if the default size of the run
  // changes.
  std::uniform_real_distribution<float> x(0, 1080), y(0, 1920);
  for (int i = 0; i < 400; ++i) {
    engine::Vec2 at{x(rng), y(rng)};
    // Play leaves the screen, and the shelf covers it with its own pop-up.
    if (ScreenRect(h->Require("ButtonPlay")).Contains(at) ||
        ScreenRect(h->Require("ButtonShelf")).Contains(at))
      continue;
    h->Tap(at);
    ASSERT_FALSE(Shown(kPanel)) << "tap " << i;
    // Waiting out the rest lets later taps reach working keys again, so more of the 400 are real
    // attempts.
    if (gate().lockedFor() > 0) h->StepSeconds(GrownUpGate::kLockSeconds);
  }
  EXPECT_GT(Traced(R"("event":"gate","passed":false)"), 0) << "the taps did reach the gate";
  EXPECT_EQ(shelf.Names().size(), kept);
  EXPECT_TRUE(shelf.BinNames().empty());
  EXPECT_EQ(Traced(R"("event":"shelf","action":"deleted")"), 0);
  if (!filled) GTEST_SKIP() << "the shelf keeps no pictures here: " << why;
  // The last random tap may have left the gate open. It is closed here, and 2.5 s lets the back
  // key recover, so PassGate starts from the plain home screen.
  if (Shown(kGate)) {
    h->Back();
    h->StepSeconds(2.5);
  }

  PassGate();
  ASSERT_EQ(panel().shown().size(), 3u);
  TapPanel("Thumb1");
  // Copied before the deletion, since the panel's list changes with it. Thumb1 shows the entry at
  // index 1.
  const std::string picked = panel().shown()[1];
  TapPanel("ShelfButtons/ButtonDelete");
  EXPECT_TRUE(panel().asking());
  EXPECT_EQ(shelf.Names().size(), 3u) << "asked first";
  h->TapObject(std::string(kPanelBody) + "/Confirm/ButtonNo");
  EXPECT_EQ(shelf.Names().size(), 3u);
  // The picture is not picked again: saying no must leave the choice standing.
  TapPanel("ShelfButtons/ButtonDelete");
  h->TapObject(std::string(kPanelBody) + "/Confirm/ButtonYes");
  EXPECT_EQ(shelf.Names().size(), 2u);
  // Deleting moves the picture to the bin, so exactly the picked name has to turn up there.
  EXPECT_EQ(shelf.BinNames(), (std::vector<std::string>{picked}));

  TapPanel("ShelfButtons/ButtonBin");
  EXPECT_TRUE(panel().showingBin());
  // The bin holds one picture, hence the first thumbnail.
  TapPanel("Thumb0");
  h->TapObject(std::string(kPanelBody) + "/BinButtons/ButtonRestore");
  EXPECT_EQ(shelf.Names().size(), 3u) << "restored without asking";
  // Back to the shelf's side, because the delete buttons belong to it and not to the bin.
  h->TapObject(std::string(kPanelBody) + "/BinButtons/ButtonShelf");

  TapPanel("ShelfButtons/ButtonDeleteAll");
  EXPECT_EQ(shelf.Names().size(), 3u);
  h->TapObject(std::string(kPanelBody) + "/Confirm/ButtonYes");
  EXPECT_TRUE(shelf.Names().empty());
  // All three are in the bin, the restored one included; even "delete all" destroys no picture
  // outright.
  EXPECT_EQ(shelf.BinNames().size(), 3u);
}

TEST_F(Parents, TheLanguageButtonGoesRoundTheGamesLanguages) {
  Start();
  PassGate();
  const std::string button = std::string(kPanelBody) + "/ButtonLanguage/Label";
  std::vector<std::string> seen{TextOf(button)};
  EXPECT_EQ(seen[0], game::LanguageName(game::CurrentLanguage(e())));
  // As many presses as there are languages: with n of them, n presses give n + 1 labels, and the
  // last must be the first again.
  for (size_t i = 0; i < game::kLanguages.size(); ++i) {
    TapPanel("ButtonLanguage");
    seen.push_back(TextOf(button));
    EXPECT_NE(
        std::find_if(game::kLanguages.begin(), game::kLanguages.end(),
                     [&](std::string_view c) { return game::LanguageName(c) == seen.back(); }),
        game::kLanguages.end())
        << seen.back();
  }
  EXPECT_EQ(seen.back(), seen.front()) << "round the list and back";
}

TEST_F(Parents, TheGateSpeaksEachLanguage) {
  for (std::string_view lang : game::kLanguages) {
    const auto& words = game::NumberWords(lang);
    std::vector<std::string_view> seen(words.begin(), words.end());
    std::sort(seen.begin(), seen.end());
    // After sorting, equal words would be neighbours, and unique returns the end only if there are
    // none. Two digits sharing a word would make a riddle that has more than one reading.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << lang << ": ten different words";
    EXPECT_EQ(game::DigitsInWords(lang, {7, 2, 5}),
              std::string(words[7]) + ", " + std::string(words[2]) + ", " + std::string(words[5]));
    // kCount closes the list of words, so a word added before it is checked in every language
    // without a change here.
    for (int w = 0; w < static_cast<int>(game::Word::kCount); ++w)
      EXPECT_FALSE(game::Say(lang, static_cast<game::Word>(w)).empty()) << lang << " word " << w;
  }
  EXPECT_EQ(game::DigitsInWords("en", {7, 2, 5}), "seven, two, five");
  EXPECT_EQ(game::DigitsInWords("de", {0, 1, 9}), "null, eins, neun");
  EXPECT_EQ(game::NumberWords("xx")[3], "three") << "a language the game lacks reads English";
}

// Every key, switch and button of the gate and the panel on screen whole, as large as the game's
// other targets and apart from its neighbours, at 9:21 and 3:4; with PNGs for the notes when
// CANDY_SHOTS names a folder.
class ParentsLook : public Parents, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ParentsLook, TargetsAreLargeApartAndOnScreen) {
  // Named apart: the web build's clang cannot capture a structured binding in a lambda.
  const int w = GetParam().first, hgt = GetParam().second;
  Start({.width = w, .height = hgt});
  // Turns pixels into units of a screen 1920 high, so one limit serves all shapes: the factor is
  // about 1.52 at a height of 1260, 1.6 at 1200 and 1 at 1920.
  const float unitsPerPixel = 1920.0f / static_cast<float>(hgt);
  const char* shots = std::getenv("CANDY_SHOTS");
  // Does nothing unless the folder is named. The size is part of the file name, as in
  // gate-540x1260.png, so the shapes do not overwrite one another.
  auto save = [&](const std::string& name) {
    if (!shots) return;
    const std::string path = std::string(shots) + "/" + name + "-" + std::to_string(w) + "x" +
                             std::to_string(hgt) + ".png";
    EXPECT_TRUE(e().GetSystem<engine::RenderSystem>()->SaveScreenshot(e(), path)) << path;
  };
  auto check = [&](const char* body) {
    std::vector<engine::Rect> hits;
    std::vector<std::string> names;
    // Walks the tree with a list instead of recursion. An inactive object is dropped with all
    // below it, so buttons of a hidden row are not measured against those shown in the same place.
    std::vector<engine::SceneObject*> walk{&h->Require(body)};
    while (!walk.empty()) {
      engine::SceneObject* o = walk.back();
      walk.pop_back();
      if (!o->activeInHierarchy()) continue;
      // "Confirm" carries a Button too but is left out of the sizes and gaps; its children are
      // still visited and measured.
      if (o->GetComponent<engine::Button>() && o->name() != "Confirm") {
        hits.push_back(ScreenRect(*o));
        names.push_back(o->name());
      }
      for (size_t i = 0; i < o->childCount(); ++i) walk.push_back(o->child(i));
    }
    // Guards against a walk that found nearly nothing, in which case the loops below would pass
    // without testing much.
    ASSERT_GT(hits.size(), 5u);
    const engine::Rect card = ScreenRect(h->Require(body));
    EXPECT_GE(card.x, -0.5f);
    EXPECT_LE(card.x + card.w, w + 0.5f) << body << " fits across";
    EXPECT_GE(card.y, -0.5f);
    EXPECT_LE(card.y + card.h, hgt + 0.5f);
    for (size_t i = 0; i < hits.size(); ++i) {
      // The shorter side counts. At 540x1260 a target of 85 pixels is 85 * 1.524 = 129.5 units and
      // just passes.
      EXPECT_GE(std::min(hits[i].w, hits[i].h) * unitsPerPixel, 129.5f) << names[i];
      for (size_t j = i + 1; j < hits.size(); ++j) {
        // Positive when the two are apart sideways, negative when they overlap. With one at x 0,
        // 100 wide, and the other at x 130, the gap is 30.
        const float gapX =
            std::max(hits[j].x - (hits[i].x + hits[i].w), hits[i].x - (hits[j].x + hits[j].w));
        const float gapY =
            std::max(hits[j].y - (hits[i].y + hits[i].h), hits[i].y - (hits[j].y + hits[j].h));
        // Being apart along one axis is enough, so the larger gap counts: keys in one row overlap
        // in height but have their space sideways.
        EXPECT_GE(std::max(gapX, gapY) * unitsPerPixel, 25.5f) << names[i] << " and " << names[j];
      }
    }
  };
  OpenGate();
  // One right digit, so the gate is measured and pictured with an answer begun.
  Type({ReadRiddle()[0]});
  h->StepSeconds(0.4);  // the key's press look has settled
  check(kGateBody);
  save("gate");
  // Completes the answer begun above with a wrong second digit, which refuses it whatever the
  // third one is.
  Type({(gate().digits()[1] + 1) % 10, 0});
  h->StepSeconds(0.4);
  save("gate-wrong");
  h->TapObject(std::string(kGateBody) + "/Keypad/KeyErase");
  Type(ReadRiddle());
  h->StepSeconds(0.5);
  ASSERT_TRUE(Shown(kPanel));
  check(kPanelBody);
  save("parents");
  std::string why;
  // Where the shelf cannot keep pictures, only these two shots are passed over; the bin is still
  // checked.
  if (FillShelf(e(), 6, why)) {
    // The panel was opened while the shelf was empty. Leaving it and passing the gate again shows
    // it with the new pictures, and 2.5 s covers the back key's rest.
    h->Back();
    h->StepSeconds(2.5);
    PassGate();
    TapPanel("Thumb2");
    h->StepSeconds(0.4);
    save("parents-pictures");
    TapPanel("ShelfButtons/ButtonDeleteAll");
    h->StepSeconds(0.4);
    save("parents-ask");
    // Answers the question without deleting, so that the bin button can be reached next.
    TapPanel("Confirm/ButtonNo");
  }
  TapPanel("ShelfButtons/ButtonBin");
  h->StepSeconds(0.4);
  // Measured a second time because the bin brings its own row of buttons in place of the shelf's.
  check(kPanelBody);
  save("parents-bin");
}

// The narrowest phone, the 3:4 tablet and a 9:16 screen between them.
INSTANTIATE_TEST_SUITE_P(Shapes, ParentsLook,
                         ::testing::Values(std::pair{540, 1260}, std::pair{900, 1200},
                                           std::pair{1080, 1920}));

}  // namespace
