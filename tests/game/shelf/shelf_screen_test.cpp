// The candy shelf as a child meets it on the home screen: the button, the shelf sliding up,
// the thumbnails, a picture shown large, and the ways back (a tap, the back key, the home
// button). Cases with pictures need a shelf that keeps them; where it keeps nothing they skip.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/trace.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/shelf/shelf_menu.h"
#include "game/shelf/shelf_store.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Color32;
using engine::Rect;
using engine::Vec2;
using testing_support::GameTest;

// Both paths begin at the canvas, so the lookups below can join child names to them. The part
// after the last slash is also what activeMenu() reports while the shelf is open.
constexpr const char* kShelf = "Canvas/PopUps/PopUpShelf";
constexpr const char* kBigPicture = "Canvas/PopUps/PopUpShelfPicture";

// Where an object's rectangle shows on screen, in pixels from the bottom-left.
Rect ScreenRect(const engine::SceneObject& o) {
  // An object without a RectTransform gets an empty rectangle, which comes out as a single point
  // at the object's own position.
  const auto* rt = o.GetComponent<engine::RectTransform>();
  const Rect r = rt ? rt->rect() : Rect{};
  const engine::Camera* cam = engine::Camera::Main();
  const Vec2 a = cam->WorldToScreen(o.TransformPoint(r.min()));
  const Vec2 b = cam->WorldToScreen(o.TransformPoint(r.max()));
  // The two projected corners may arrive in either order, for instance under a negative scale, so
  // the smaller coordinate becomes the origin and the sizes stay positive.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The comparisons are strict, so rectangles that merely touch do not overlap: with a.x = 0, a.w =
// 10 and b.x = 10, the test 10 < 10 fails.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Each colour channel must be within the tolerance by itself; alpha is not compared.
bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

class Shelf : public GameTest {
 protected:
  // The sink goes in before a case calls Launch, so shelf events from the launch itself are caught
  // too. It captures this fixture, which is why TearDown must put the previous sink back before
  // the fixture is destroyed.
  void SetUp() override {
    previous_ = engine::Trace::SetSink([this](std::string_view l) {
      if (l.find(R"("event":"shelf")") != std::string_view::npos) shelfLines.emplace_back(l);
    });
  }
  void TearDown() override { engine::Trace::SetSink(previous_); }

  engine::TextureRef Screen() { return e().GetSystem<engine::RenderSystem>()->CaptureScreen(e()); }
  Color32 PixelAt(const engine::TextureRef& shot, Vec2 p) {
    return shot->GetPixel32(int(p.x), int(p.y));
  }
  // An object that is missing and one that is inactive, itself or through a parent, both count as
  // not shown.
  bool Shows(const char* path) {
    engine::SceneObject* o = e().FindPath(path);
    return o && o->activeInHierarchy();
  }
  // Matches plain substrings, so a fragment must keep the order in which the trace writes its
  // fields. Ending it with the closing brace pins the number: "count":4} does not match a count of
  // 40.
  int Lines(std::string_view fragment) const {
    return int(std::count_if(shelfLines.begin(), shelfLines.end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  game::ShelfMenu& Menu() { return *h->Require(kShelf).GetComponent<game::ShelfMenu>(); }
  // The frame of picture i (three to a row) and its thumbnail.
  static std::string Slot(int i) {
    // Integer division picks the row: picture 59 is sought under Row19 as Picture59, picture 2
    // under Row0.
    return std::string(kShelf) + "/AnimationHolder/Body/Shelves/Rows/Row" + std::to_string(i / 3) +
           "/Picture" + std::to_string(i);
  }
  // The thumbnail object can be there before its picture is, so the Image must be enabled as well.
  // A row that has not been built gives false.
  bool ThumbnailShows(int i) {
    engine::SceneObject* thumb = h->Find(Slot(i) + "/Thumbnail");
    return thumb && thumb->GetComponent<engine::Image>()->enabled();
  }

  // Puts `colors.size()` small plain pictures on the shelf, the last one newest; false when
  // this shelf keeps nothing.
  bool PutOnShelf(const std::vector<Color32>& colors) {
    game::ShelfStore& store = game::ShelfOf(e());
    for (const Color32& c : colors) {
      // 54 by 72 has the 3:4 shape of a shelf picture, and one flat colour lets a single pixel
      // tell which picture is on screen.
      game::ShelfImage image{.width = 54, .height = 72};
      for (int i = 0; i < 54 * 72; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, 255});
      store.Save(std::move(image));
    }
    // The shelf writes on a worker of its own, at the disk's pace, not the frames'.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Frames are stepped while the worker writes, with a short real sleep so that it gets time to
    // run. The deadline is in wall-clock time and ends the wait even if the store stays busy.
    while (store.busy() && std::chrono::steady_clock::now() < until) {
      h->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    h->Step();
    // Compares with the whole shelf, so the shelf must be empty beforehand and the colours no more
    // than the store's limit of sixty.
    return store.Names().size() == colors.size();
  }

  std::vector<std::string> shelfLines;

 private:
  engine::Trace::Sink previous_;
};

// ---- The button ---------------------------------------------------------------------------

struct ScreenCase {
  // Becomes the suffix of the test's name, where GoogleTest takes no punctuation such as a colon;
  // hence 9x21.
  const char* name;
  int width, height;
};
class ShelfButton : public Shelf, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ShelfButton, IsABigTargetOfItsOwnAndOneTapOpensTheShelf) {
  Launch({.width = GetParam().width, .height = GetParam().height});
  ToHome();
  engine::SceneObject& button = h->Require("ButtonShelf");
  // This size is in the canvas's own units, so one threshold serves all three screens; the
  // rectangle below is in pixels, to be held against the screen's edges.
  const Vec2 units = button.GetComponent<engine::RectTransform>()->size();
  EXPECT_GE(std::min(units.x, units.y), 130) << "as large as the game's other targets";
  const Rect r = ScreenRect(button);
  EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= GetParam().width &&
              r.y + r.h <= GetParam().height)
      << "whole on screen";
  for (const char* other : {"ButtonPlay", "ButtonSound", "ButtonPrivacy", "TitlePlate"})
    EXPECT_FALSE(Overlap(r, ScreenRect(h->Require(other)))) << "covers " << other;
  // A tap goes to whatever the raycast finds on top, so an invisible object over the button would
  // swallow it although the rectangles above look right.
  engine::SceneObject* hit =
      e().GetSystem<engine::EventSystem>()->RaycastTop(e(), h->ScreenPointOf(button));
  ASSERT_TRUE(hit && hit->IsChildOf(button)) << "nothing lies over it";

  h->TapObject("ButtonShelf");
  h->StepSeconds(0.5);
  EXPECT_TRUE(Shows(kShelf));
  EXPECT_EQ(Lines(R"("action":"opened")"), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShelfButton,
                         ::testing::Values(ScreenCase{"Phone9x21", 540, 1260},
                                           ScreenCase{"Phone9x16", 1080, 1920},
                                           ScreenCase{"Tablet3x4", 900, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The empty shelf ----------------------------------------------------------------------

TEST_F(Shelf, AnEmptyShelfSlidesUpWithItsJarAndTheArrowToPlay) {
  Launch();
  ToHome();
  // The jar's point is read while the shelf is still shut, and the same pixel is compared before
  // and after. This relies on the shut shelf being laid out where it comes to rest.
  const Vec2 jarAt = h->ScreenPointOf(
      h->Require(std::string(kShelf) + "/AnimationHolder/Body/EmptyShelf/EmptyJar"));
  const Color32 before = PixelAt(Screen(), jarAt);
  h->TapObject("ButtonShelf");
  h->StepSeconds(0.05);
  auto* holder =
      h->Require(std::string(kShelf) + "/AnimationHolder").GetComponent<engine::RectTransform>();
  EXPECT_LT(holder->anchoredPosition().y, -500) << "on its way up from below";
  // Together with the 0.05 s above this makes 0.4 s, a little past the slide's end, so the holder
  // must already stand at its resting height.
  h->StepSeconds(0.35);
  EXPECT_NEAR(holder->anchoredPosition().y, -40, 1) << "up in about 0.3 s";
  ASSERT_TRUE(Shows((std::string(kShelf) + "/AnimationHolder/Body/EmptyShelf").c_str()));
  const auto shot = Screen();
  const Color32 glass = PixelAt(shot, jarAt);
  EXPECT_FALSE(Near(glass, before, 8)) << "the jar is drawn over the home screen";
  EXPECT_GT(glass.b, 220) << "pale glass";
  EXPECT_GT(glass.g, 200);

  // The arrow bounces.
  auto arrowY = [&] { return h->ScreenPointOf(h->Require("ArrowHolder")).y; };
  // The bounce may be going either way at this moment, so only the distance between two samples
  // counts, not its sign.
  const float y0 = arrowY();
  h->StepSeconds(0.45);
  EXPECT_GT(std::abs(arrowY() - y0), 5);
  EXPECT_EQ(Lines(R"("event":"shelf","action":"opened","count":0})"), 1) << shelfLines.size();

  // Play there starts a candy.
  h->TapObject(std::string(kShelf) + "/AnimationHolder/Body/EmptyShelf/PlayHolder/ButtonPlay");
  EXPECT_TRUE(h->StepUntilScene("Gameplay", 5));
}

TEST_F(Shelf, TheBackKeyAndTheHomeButtonCloseIt) {
  Launch();
  ToHome();
  h->TapObject("ButtonShelf");
  h->StepSeconds(0.5);
  ASSERT_TRUE(Shows(kShelf));
  EXPECT_EQ(game::MenuManager::activeMenu(), "PopUpShelf");
  h->Back();
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shows(kShelf)) << "the back key closes it";
  EXPECT_FALSE(e().quitRequested()) << "and does not leave the game";
  EXPECT_EQ(game::MenuManager::activeMenu(), "");

  h->TapObject("ButtonShelf");
  h->StepSeconds(0.5);
  ASSERT_TRUE(Shows(kShelf));
  h->TapObject(std::string(kShelf) + "/AnimationHolder/Body/ButtonHome");
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shows(kShelf)) << "the home button closes it";
  // Closing must also take the shelf's entry off the back-key stack, whichever way it was closed;
  // one left behind by either round would make the size 2.
  EXPECT_EQ(game::EscapeButtonManager::EscapeButonFunctionStack().size(), 1u)
      << "only the home screen's own back-key entry is left";
}

// ---- Pictures on the shelf ----------------------------------------------------------------

TEST_F(Shelf, ThumbnailsStandNewestFirstAndATapShowsOneLarge) {
  Launch();
  ToHome();
  const std::vector<Color32> colors = {
      {230, 40, 40, 255}, {40, 200, 60, 255}, {40, 60, 220, 255}, {240, 200, 30, 255}};
  if (!PutOnShelf(colors)) GTEST_SKIP() << "this shelf keeps no pictures yet";
  EXPECT_EQ(Lines(R"("action":"saved")"), 4);

  h->TapObject("ButtonShelf");
  h->StepSeconds(0.6);
  ASSERT_TRUE(Shows(kShelf));
  EXPECT_FALSE(Shows((std::string(kShelf) + "/AnimationHolder/Body/EmptyShelf").c_str()));
  auto shot = Screen();
  for (int i = 0; i < 4; ++i) {
    const Vec2 at = h->ScreenPointOf(h->Require(Slot(i) + "/Thumbnail"));
    // Saved last means shown first, so slot i holds colors[3 - i]: slot 0 is the yellow saved
    // last, slot 3 the red saved first.
    EXPECT_TRUE(Near(PixelAt(shot, at), colors[size_t(3 - i)], 12)) << "picture " << i;
  }

  // Forgets the sounds played so far, so that a PopUpShow found below was started by tapping the
  // picture and not by opening the shelf.
  audio().ClearStarted();
  h->TapObject("Picture0");
  h->StepSeconds(0.5);
  ASSERT_TRUE(Shows(kBigPicture));
  // The count is 4, the number of pictures on the shelf, although the first one was tapped.
  EXPECT_EQ(Lines(R"("event":"shelf","action":"shown","count":4})"), 1);
  EXPECT_GE(Started("PopUpShow"), 1) << "one of the game's own sounds";
  const Vec2 middle = h->ScreenPointOf(h->Require(std::string(kBigPicture) + "/AnimationHolder"));
  shot = Screen();
  EXPECT_TRUE(Near(PixelAt(shot, middle), colors[3], 12)) << "the newest, large";
  EXPECT_TRUE(Shows((std::string(kBigPicture) + "/AnimationHolder/Sparkles").c_str()));

  h->Tap(middle);
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shows(kBigPicture)) << "a tap goes back to the shelf";
  EXPECT_TRUE(Shows(kShelf));

  h->TapObject("Picture2");
  h->StepSeconds(0.5);
  ASSERT_TRUE(Shows(kBigPicture));
  // Slot 2 holds colors[3 - 2], the green one. The large picture opens in the same place each
  // time, so the point measured earlier still serves.
  EXPECT_TRUE(Near(PixelAt(Screen(), middle), colors[1], 12));
  h->Back();
  h->StepSeconds(0.5);
  EXPECT_FALSE(Shows(kBigPicture)) << "the back key goes back to the shelf";
  EXPECT_TRUE(Shows(kShelf));
}

TEST_F(Shelf, ThumbnailsAreMadeForWhatIsInViewAndKept) {
  Launch();
  ToHome();
  std::vector<Color32> colors;
  // Sixty fills the shelf to its limit without pushing any picture out. The values stay within a
  // byte: at i = 59 red is 236 and blue is 14.
  for (int i = 0; i < 60; ++i) colors.push_back({uint8_t(i * 4), 120, uint8_t(250 - i * 4), 255});
  if (!PutOnShelf(colors)) GTEST_SKIP() << "this shelf keeps no pictures yet";

  h->TapObject("ButtonShelf");
  // The counter only matters here as a difference: it is read straight after the tap and again one
  // frame later, to show that the work is spread over frames.
  const int first = Menu().thumbnailsMade();
  EXPECT_LE(first, 2);
  h->Step();
  EXPECT_LE(Menu().thumbnailsMade() - first, 1) << "one a frame";
  h->StepSeconds(1);
  const int inView = Menu().thumbnailsMade();
  // Three rows and a part show; with the next row, five rows of three.
  EXPECT_GE(inView, 9);
  EXPECT_LE(inView, 15);
  EXPECT_FALSE(ThumbnailShows(59));
  EXPECT_EQ(h->Find(Slot(59)), nullptr) << "a row out of view is not even built";

  // Flicked to the bottom, the last rows are made too.
  const Vec2 middle = h->ScreenPointOf(h->Require(std::string(kShelf) + "/AnimationHolder/Body"));
  // Screen y grows upwards, so each drag moves the finger 1400 pixels up in 3 frames, which
  // carries the list towards its end. Five of them are meant to pass all twenty rows.
  for (int i = 0; i < 5; ++i) h->Drag(middle - Vec2{0, 600}, middle + Vec2{0, 800}, 3);
  h->StepSeconds(1);
  EXPECT_TRUE(ThumbnailShows(59));
  const int scrolled = Menu().thumbnailsMade();
  EXPECT_GT(scrolled, inView);
  EXPECT_LT(scrolled, 60) << "the rows scrolled past in between are not all made";

  // Shut and opened again, the shelf makes none twice.
  h->Back();
  h->StepSeconds(2.1);
  h->TapObject("ButtonShelf");
  h->StepSeconds(1);
  // Equality is strict on purpose: a single thumbnail made again after reopening would raise the
  // counter.
  EXPECT_EQ(Menu().thumbnailsMade(), scrolled);
}

}  // namespace
