// Targets for small fingers: every button and every piece a child touches takes a tap on an
// area at least 10 mm across on a 65 mm wide phone (130 canvas units at 9:21), with 2 mm (26
// units) between neighbouring areas, on every screen the game shows at 9:21 and at 3:4: home,
// each step of the workshop, decorating with every group's row, eating, the end menu, the shelf
// and a picture shown large, the grown-up gate's keypad and every page of the parents' panel.
//
// The sweep asks the real event system what a finger would hit at every point of a fine grid
// over the screen, so it measures the areas as they are (art, widened hit areas, colliders,
// whatever covers what) and covers any button a scene has, without a list of names.
//
// What counts as a target: whatever a press there goes to that answers a press, a click or a
// drag and takes taps now (a button that is not interactable does not count). Not judged:
// - a backdrop, 30 % of the screen or more (a dimmed ground that closes a pop-up, a scroll
//   view's ground, the candy to bite): it lies behind the buttons, a tap anywhere on it is meant;
// - a piece the child put on the candy or among the toys: it is a thing the child moved there,
//   at the size the child made it, over and beside other pieces, not a button the game laid
//   out. The frame's handles on the chosen piece are buttons and are judged, though not against
//   the pieces they lie on;
// - a tile partly scrolled out of its row: it shows only a part of itself there, and is judged
//   where it stands whole in view (each test scrolls its rows so that every tile does once).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/shelf/shelf_store.h"
#include "game/ui/language.h"
#include "game/ui/parents_words.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using testing_support::HarnessDef;
using testing_support::WorkshopTest;

constexpr float kMinSide = 130;  // canvas units
constexpr float kMinGap = 26;
// A target this much of the screen or more is a backdrop (a tap anywhere, a scroll view), not
// a button; it is not measured against the others.
constexpr float kBackdropShare = 0.3f;
static_assert(kMinSide >= 130 && kMinGap >= 26, "10 mm and 2 mm on a 65 mm phone at 9:21");

template <class I>
bool Takes(engine::Component& c, engine::PointerTrigger::Kind kind) {
  if (!c.isActiveAndEnabled() || !engine::ComponentCast<I>(&c)) return false;
  if (auto* t = engine::ComponentCast<engine::PointerTrigger>(&c)) return t->Handles(kind);
  return true;
}

// What a press at this point goes to, as the event system finds it: the first object up from
// the hit with a down, click or drag handler; null when that is a button that takes no taps.
engine::SceneObject* TargetOf(engine::SceneObject* hit) {
  using Kind = engine::PointerTrigger::Kind;
  for (engine::SceneObject* o = hit; o; o = o->parent()) {
    bool takes = false;
    for (auto& c : o->components())
      takes = takes || Takes<engine::PointerDownHandler>(*c, Kind::Down) ||
              Takes<engine::PointerClickHandler>(*c, Kind::Click) ||
              Takes<engine::BeginDragHandler>(*c, Kind::BeginDrag) ||
              Takes<engine::DragHandler>(*c, Kind::Drag);
    if (!takes) continue;
    if (auto* b = o->GetComponent<engine::Button>(); b && !b->IsInteractable()) return nullptr;
    return o;
  }
  return nullptr;
}

// An object's rectangle in world units.
engine::Rect WorldRect(const engine::SceneObject& o) {
  const auto* rt = o.GetComponent<engine::RectTransform>();
  const engine::Rect r = rt ? rt->rect() : engine::Rect{};
  const engine::Vec2 a = o.TransformPoint(r.min()), b = o.TransformPoint(r.max());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Whether the target stands whole inside the view of the scroll view it is in (if any).
bool WholeInView(const engine::SceneObject& t) {
  for (const engine::SceneObject* p = t.parent(); p; p = p->parent()) {
    if (!p->GetComponent<engine::ScrollView>()) continue;
    const engine::Rect r = WorldRect(t), v = WorldRect(*p);
    const float slack = 0.001f * v.w;
    return r.x >= v.x - slack && r.y >= v.y - slack && r.x + r.w <= v.x + v.w + slack &&
           r.y + r.h <= v.y + v.h + slack;
  }
  return true;
}

std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name();
  for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}
std::string PathOfChild(const engine::SceneObject& o, size_t i) {
  return PathOf(*o.child(i));
}

struct Area {
  std::string path;
  int cells = 0;
  std::vector<std::pair<int, int>> own;                                // the cells that reach it
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;  // coarse cells
  // The area's extent in canvas units from the screen's lower-left corner, found to a pixel
  // along its middle row and column.
  float left = 0, right = 0, bottom = 0, top = 0;
  bool piece = false;         // a piece the child put on the candy or among the toys
  bool scrollView = false;    // the ground of a scroll view, between its tiles
  bool partlyInView = false;  // a tile partly scrolled out of its row's view
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

// Every target on screen, found on a coarse grid, then measured to a pixel.
struct HitMap {
  int columns = 0, rows = 0;
  float unitsPerPixel = 1;
  std::map<const engine::SceneObject*, Area> areas;

  bool Backdrop(const Area& a) const {
    return a.scrollView || float(a.cells) >= kBackdropShare * float(columns) * float(rows);
  }
  static float Gap(const Area& a, const Area& b) {
    const float dx = std::max({0.0f, b.left - a.right, a.left - b.right});
    const float dy = std::max({0.0f, b.bottom - a.top, a.bottom - b.top});
    return std::hypot(dx, dy);
  }
};

// What a press at each of the points goes to. The points are asked for together, as one walk
// over the scene answers them all: a point at a time, the sweeps took minutes.
std::vector<engine::SceneObject*> TargetsAt(engine::Engine& engine,
                                            const std::vector<engine::Vec2>& points) {
  std::vector<engine::SceneObject*> hits =
      engine.GetSystem<engine::EventSystem>()->RaycastTop(engine, points);
  for (auto& hit : hits) hit = TargetOf(hit);
  return hits;
}

HitMap SweepScreen(engine::Engine& engine, float cellUnits, bool measure = true) {
  const engine::Vec2 size = engine.GetSystem<engine::Screen>()->size();
  const float unitsPerPixel = 1920.0f / size.y;
  const float cell = cellUnits / unitsPerPixel;  // pixels
  HitMap s;
  s.unitsPerPixel = unitsPerPixel;
  s.columns = int(size.x / cell);
  s.rows = int(size.y / cell);
  std::vector<engine::Vec2> centres;
  centres.reserve(size_t(s.columns) * size_t(s.rows));
  for (int y = 0; y < s.rows; ++y)
    for (int x = 0; x < s.columns; ++x)
      centres.push_back({(float(x) + 0.5f) * cell, (float(y) + 0.5f) * cell});
  const std::vector<engine::SceneObject*> targets = TargetsAt(engine, centres);
  for (int y = 0; y < s.rows; ++y)
    for (int x = 0; x < s.columns; ++x) {
      engine::SceneObject* t = targets[size_t(y) * size_t(s.columns) + size_t(x)];
      if (!t) continue;
      Area& a = s.areas[t];
      if (a.path.empty()) {
        a.path = PathOf(*t);
        a.piece = a.path.find("DecorationsHolder/") != std::string::npos &&
                  t->name().rfind("_prefabDecoration", 0) == 0;
        a.partlyInView = !WholeInView(*t);
        a.scrollView = t->GetComponent<engine::ScrollView>() != nullptr;
      }
      ++a.cells;
      a.own.push_back({x, y});
      a.x0 = std::min(a.x0, x), a.x1 = std::max(a.x1, x);
      a.y0 = std::min(a.y0, y), a.y1 = std::max(a.y1, y);
    }
  if (!measure) return s;
  for (auto& entry : s.areas) {
    // Named apart: the web build's clang cannot capture a structured binding in a lambda.
    auto* const t = entry.first;
    Area& a = entry.second;
    // Walks a pixel at a time from the cell nearest the middle to where the target ends.
    const float mx = float(a.x0 + a.x1) * 0.5f, my = float(a.y0 + a.y1) * 0.5f;
    auto middle = *std::min_element(a.own.begin(), a.own.end(), [&](auto p, auto q) {
      return std::hypot(p.first - mx, p.second - my) < std::hypot(q.first - mx, q.second - my);
    });
    const float cx = (float(middle.first) + 0.5f) * cell;
    const float cy = (float(middle.second) + 0.5f) * cell;
    auto edge = [&](float px, float py, float dx, float dy) {
      // Every pixel of the way to the screen's edge, asked at once; the walk stops at the first
      // that is not the target's.
      std::vector<engine::Vec2> line;
      for (float x = px + dx, y = py + dy;
           line.size() < 4000 && x >= 0 && y >= 0 && x <= size.x && y <= size.y; x += dx, y += dy)
        line.push_back({x, y});
      const std::vector<engine::SceneObject*> along = TargetsAt(engine, line);
      for (size_t i = 0; i < along.size() && along[i] == t; ++i) px += dx, py += dy;
      return (dx != 0 ? px + dx * 0.5f : py + dy * 0.5f);
    };
    a.left = edge(cx, cy, -1, 0) * unitsPerPixel;
    a.right = edge(cx, cy, 1, 0) * unitsPerPixel;
    a.bottom = edge(cx, cy, 0, -1) * unitsPerPixel;
    a.top = edge(cx, cy, 0, 1) * unitsPerPixel;
  }
  return s;
}

// What is wrong with a screen's targets, one line each; empty when all is well.
std::vector<std::string> Problems(const HitMap& s, const std::string& where) {
  std::vector<std::string> out;
  std::vector<const Area*> judged;
  for (auto& entry : s.areas) {
    const Area& a = entry.second;
    if (std::getenv("TOUCH_DUMP"))
      std::printf("dump %s: %s %.0f x %.0f at %.0f,%.0f%s\n", where.c_str(), a.path.c_str(),
                  a.width(), a.height(), a.left, a.bottom, a.partlyInView ? " (part in view)" : "");
    if (s.Backdrop(a) || a.piece) continue;
    judged.push_back(&a);
    // A pixel's worth of slack: the walk finds an edge to within one.
    if (!a.partlyInView &&
        (a.width() + s.unitsPerPixel < kMinSide || a.height() + s.unitsPerPixel < kMinSide)) {
      std::ostringstream line;
      line << where << ": " << a.path << " takes taps on " << std::lround(a.width()) << " x "
           << std::lround(a.height()) << " units";
      out.push_back(line.str());
    }
  }
  // In the order of their names, so that a pair is named the same way on every run.
  std::sort(judged.begin(), judged.end(),
            [](const Area* a, const Area* b) { return a->path < b->path; });
  for (size_t i = 0; i < judged.size(); ++i)
    for (size_t j = i + 1; j < judged.size(); ++j) {
      const float gap = HitMap::Gap(*judged[i], *judged[j]);
      if (gap + s.unitsPerPixel < kMinGap) {
        std::ostringstream line;
        line << where << ": " << judged[i]->path << " and " << judged[j]->path << " are "
             << std::lround(gap) << " units apart";
        out.push_back(line.str());
      }
    }
  return out;
}

class TouchTargets : public WorkshopTest,
                     public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  HarnessDef Screen(std::vector<std::string> args = {}) const {
    return {.width = GetParam().first, .height = GetParam().second, .extraArgs = std::move(args)};
  }
  void LaunchAt(std::vector<std::string> args = {}) { Launch(Screen(std::move(args))); }
  // The targets and where they are, coarsely: what tells one screen from the next.
  std::string Signature() {
    const HitMap quick = SweepScreen(e(), 48, false);
    std::string sig = e().activeSceneName() + "|";
    for (auto& [o, a] : quick.areas)
      sig += a.path + ":" + std::to_string(a.x0) + "," + std::to_string(a.y0) + ";";
    return sig;
  }
  // Waits until the screen keeps still (the same targets in the same places for half a
  // second, so a button flying in is measured where it lands), then measures it, once for
  // each screen seen.
  void SweepWhenStill(double maxSeconds = 3, double still = 0.5) {
    std::string last = Signature();
    double stillSince = e().time();
    const double end = e().time() + maxSeconds;
    while (e().time() < end && e().time() - stillSince < still) {
      h->StepSeconds(0.1);
      if (std::string sig = Signature(); sig != last) {
        last = std::move(sig);
        stillSince = e().time();
      }
    }
    if (e().time() - stillSince < still || !swept.insert(last).second) return;
    // Cells of 12 units find every target a finger could use; the walk then measures it.
    const HitMap s = SweepScreen(e(), 12);
    std::string where = e().activeSceneName();
    if (auto* g = e().FindObjectOfType<game::Gameplay>(true))
      where += " phase " + std::to_string(g->GamePhase);
    if (!game::MenuManager::activeMenu().empty()) where += " " + game::MenuManager::activeMenu();
    for (auto& [o, a] : s.areas) {
      seen.insert(a.path);
      if (!a.partlyInView) whole.insert(a.path);
    }
    for (auto& p : Problems(s, where)) problems.insert(p);
  }
  void Report() {
    for (auto& p : problems) ADD_FAILURE() << p;
    EXPECT_FALSE(seen.empty());
    if (std::getenv("TOUCH_DUMP"))
      for (auto& s : seen) std::printf("measured %s\n", s.c_str());
  }
  // Whether a target whose path holds `fragment` was measured (whole in view, for a tile).
  bool Measured(const std::string& fragment) const {
    return std::any_of(whole.begin(), whole.end(),
                       [&](const std::string& s) { return s.find(fragment) != std::string::npos; });
  }
  void ExpectMeasured(std::initializer_list<std::string> fragments) const {
    for (const std::string& f : fragments) EXPECT_TRUE(Measured(f)) << f << " was not measured";
  }
  // With CANDY_SHOTS set, keeps a picture of the screen as measured, to look at.
  void Shot(const std::string& name) {
    const char* shots = std::getenv("CANDY_SHOTS");
    if (!shots) return;
    const std::string path = std::string(shots) + "/touch-" + name + "-" +
                             std::to_string(GetParam().first) + "x" +
                             std::to_string(GetParam().second) + ".png";
    EXPECT_TRUE(e().GetSystem<engine::RenderSystem>()->SaveScreenshot(e(), path)) << path;
  }
  void Tap(const std::string& path) {
    h->TapObject(path);
    h->Step();
  }
  void SweepTheRoad(std::vector<std::string> args);
  std::set<std::string> swept, seen, whole, problems;
};

TEST_P(TouchTargets, EveryButtonOfTheHomeScreenAndWhatItOpens) {
  LaunchAt();
  ToHome();
  SweepWhenStill();
  // Whatever each target opens, one level down, and back: a new button is covered as it comes.
  const HitMap home = SweepScreen(e(), 24, false);
  std::vector<std::string> paths;
  for (auto& [o, a] : home.areas)
    if (!home.Backdrop(a)) paths.push_back(a.path);
  for (const std::string& path : paths) {
    if (e().activeSceneName() != "HomeScene") {
      LaunchAt();
      ToHome();
    }
    engine::SceneObject* target = h->Find(path);
    if (!target || path.find("Play") != std::string::npos) continue;  // Play is the road's
    h->TapObject(path);
    SweepWhenStill();
    h->Back();
    h->StepSeconds(1.2);
  }
  Report();
  EXPECT_GE(seen.size(), paths.size());
}

// The workshop's screens by hand, each measured while it waits for its tap (the robot does not
// wait long enough to be measured): the four choices, the switch, the stick, then decorating
// with every group's row scrolled from end to end, a piece with its frame, and the eating
// scene's first tap.
TEST_P(TouchTargets, EveryChoiceOfTheWorkshopAndEveryRowOfDecorating) {
  LaunchWorkshop(Screen());
  SweepWhenStill();
  ChooseShape(2);
  ASSERT_LT(StepUntil([&] { return h->Find("StickShelf") && !h->Find("ShapeScreen"); }, 6), 6);
  SweepWhenStill();
  Shot("sticks");
  TapAt(StickItem(7));
  ASSERT_LT(StepUntil([&] { return h->Find("FlavorShelf") && !h->Find("StickScreen"); }, 8), 8);
  SweepWhenStill();
  TapAt(FlavorItem(6));
  auto* sw = gp().ButtonMachineOn.Get();
  ASSERT_LT(StepUntil([&] { return sw->enabled(); }, 25), 25);
  SweepWhenStill();
  TapAt(sw->gameObject());
  WaitForStick();
  SweepWhenStill();
  SweepUntilFull();
  ASSERT_LT(StepUntil([&] { return phase() == 10; }, 8), 8);

  const std::string menu = "Canvas/DecorationsMenu/";
  const std::string row = menu + "UIHeaderHolder/TopMenu/";
  engine::SceneObject& buttons = h->Require(row + "Scroll/DecorationsButtonsHolder");
  // Each group's row, from its start to its end by the right arrow held a little at a time,
  // measured wherever it stops; every tile of it must have stood whole in view once.
  auto everyTile = [&](int group) {
    const char* strip = group > 3 ? "Decorations2" : "Decorations1";
    Tap(menu + "UIFooterHolder1/" + strip + "/ButtonDecoration" + std::to_string(group));
    h->StepSeconds(0.8);
    auto* scroll = h->Require(row + "Scroll").GetComponent<engine::ScrollView>();
    const engine::Vec2 arrow = h->ScreenPointOf(h->Require(row + "ButtonRight"));
    for (int i = 0; i < 40; ++i) {
      SweepWhenStill();
      if (i == 1) Shot("row-scrolled-" + std::to_string(group));
      if (scroll->normalizedPosition() >= 1 || buttons.childCount() <= 3) break;
      h->Press(arrow);
      h->StepSeconds(0.2);
      h->Release(arrow);
      h->Step();
    }
    for (size_t i = 0; i < buttons.childCount(); ++i)
      EXPECT_TRUE(Measured("/" + buttons.child(i)->name()))
          << "group " << group << ": " << buttons.child(i)->name() << " never stood whole in view";
    // Back to the start, where a child picks from, and a picture chosen: a piece with its frame
    // or a new bag, bow, toy or background.
    for (int i = 0; i < 40 && scroll->normalizedPosition() > 0; ++i) {
      const engine::Vec2 left = h->ScreenPointOf(h->Require(row + "ButtonLeft"));
      h->Press(left);
      h->StepSeconds(0.2);
      h->Release(left);
      h->Step();
    }
    h->StepSeconds(0.6);
    Tap(PathOfChild(buttons, 0));
    h->StepSeconds(0.8);
    SweepWhenStill();
  };
  for (int group = 1; group <= 3; ++group) everyTile(group);
  Tap("Canvas/ButtonNext");
  ASSERT_LT(StepUntil([&] { return phase() == 11; }, 4), 4);
  h->StepSeconds(1);
  for (int group = 4; group <= 7; ++group) everyTile(group);
  Tap("Canvas/ButtonNext");
  ASSERT_TRUE(h->StepUntilScene("Gameplay2", 15));
  SweepWhenStill(6);
  Report();
  for (const char* name : {"Shape", "StickShelf/Stick", "FlavorShelf/", "ButtonMachineOn",
                           "StickHolder", "ButtonDecoration7", "ButtonLeft", "ButtonRight",
                           "Frame/ButtonDelete", "Frame/ButtonScale", "ButtonNext"})
    EXPECT_TRUE(
        std::any_of(seen.begin(), seen.end(),
                    [&](const std::string& s) { return s.find(name) != std::string::npos; }))
        << name << " was not measured";
}

// A few pictures on the shelf, written through the store as the eating scene does; false when
// this shelf keeps none.
bool FillShelf(engine::Engine& e, int count) {
  game::ShelfStore& shelf = game::ShelfOf(e);
  for (int i = 0; i < count; ++i) {
    game::ShelfImage img{.width = 48, .height = 64};
    for (int p = 0; p < 48 * 64; ++p)
      img.rgba.insert(img.rgba.end(), {255, static_cast<uint8_t>(120 + 12 * i), 200, 255});
    shelf.Save(std::move(img));
  }
  int saved = 0;
  for (int spins = 0; spins < 5000 && saved < count; ++spins) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& w : shelf.Poll()) {
      if (!w.saved) return false;
      ++saved;
    }
  }
  return saved == count;
}

// The home screen's pop-ups with something in them: the shelf with pictures and one shown
// large, the gate's keypad, and every page of the parents' panel behind it: the switches and
// the language, the shelf's pictures over two pages with one chosen, the question before a
// deletion, the bin with its restore list.
TEST_P(TouchTargets, EveryPageOfTheShelfAndBehindTheGate) {
  LaunchAt();
  ToHome();
  h->StepSeconds(0.6);
  // Seven: three rows on the shelf, two pages in the panel.
  const bool filled = FillShelf(e(), 7);
  if (!filled) std::printf("the shelf keeps no pictures here: its lists are measured empty\n");
  const std::string shelf = "Canvas/PopUps/PopUpShelf/AnimationHolder/Body/";
  Tap("ButtonShelf");
  SweepWhenStill();
  Shot("shelf");
  if (filled) {
    Tap(shelf + "Shelves/Rows/Row0/Picture0");
    SweepWhenStill();
    Tap("Canvas/PopUps/PopUpShelfPicture/Backdrop");
    SweepWhenStill();
  }
  Tap(shelf + "ButtonHome");
  h->StepSeconds(1);

  const std::string gate = "Canvas/PopUps/PopUpGate/AnimationHolder/Body/";
  const std::string panel = "Canvas/PopUps/PopUpParents/AnimationHolder/Body/";
  Tap("ButtonPrivacy");
  SweepWhenStill();
  // A grown-up reads the words and finds each number's word among zero to nine.
  const std::string words =
      h->Require(gate + "TextRiddle/Face").GetComponent<engine::Text>()->text();
  const auto& table = game::NumberWords(game::CurrentLanguage(e()));
  for (size_t at = 0; at < words.size();) {
    const size_t end = std::min(words.find(", ", at), words.size());
    const auto it = std::find(table.begin(), table.end(), words.substr(at, end - at));
    ASSERT_NE(it, table.end()) << words;
    Tap(gate + "Keypad/Key" + std::to_string(it - table.begin()));
    at = end + 2;
  }
  h->StepSeconds(0.5);
  ASSERT_TRUE(h->Require("Canvas/PopUps/PopUpParents").activeInHierarchy());
  SweepWhenStill();
  Tap(panel + "ButtonLanguage");
  SweepWhenStill();
  if (filled) {
    Tap(panel + "Thumb1");
    SweepWhenStill();
    Tap(panel + "ButtonPage");
    SweepWhenStill();
    Tap(panel + "Thumb0");
    Tap(panel + "ShelfButtons/ButtonDelete");
    SweepWhenStill();
    Tap(panel + "Confirm/ButtonYes");
    h->StepSeconds(0.5);
  }
  Tap(panel + "ShelfButtons/ButtonDeleteAll");
  SweepWhenStill();
  if (h->Require(panel + "Confirm").activeInHierarchy()) Tap(panel + "Confirm/ButtonNo");
  Tap(panel + "ShelfButtons/ButtonBin");
  SweepWhenStill();
  if (filled) {
    Tap(panel + "Thumb0");
    SweepWhenStill();
  }
  Report();
  ExpectMeasured({gate + "Keypad/Key0", gate + "Keypad/Key9", gate + "Keypad/KeyErase",
                  gate + "ButtonClose", panel + "ButtonSounds", panel + "ButtonMusic",
                  panel + "ButtonLessMotion", panel + "ButtonPatterns", panel + "ButtonEasyTouch",
                  panel + "ButtonLanguage", panel + "ShelfButtons/ButtonBin",
                  panel + "BinButtons/ButtonShelf", panel + "ButtonPrivacyPage",
                  panel + "ButtonClose", shelf + "ButtonHome"});
  if (filled)
    ExpectMeasured({shelf + "Shelves/Rows/Row0/Picture0", shelf + "Shelves/Rows/Row2/Picture6",
                    panel + "Thumb3", panel + "ButtonPage", panel + "ShelfButtons/ButtonDelete",
                    panel + "Confirm/ButtonYes", panel + "Confirm/ButtonNo",
                    panel + "BinButtons/ButtonRestore"});
}

// The robot plays the road; every screen it shows is measured once it keeps still. With easy
// touch the hanging stick and the pieces take taps instead of drags: the same targets, judged
// alike.
void TouchTargets::SweepTheRoad(std::vector<std::string> args) {
  LaunchAt(std::move(args));
  for (int i = 0; i < 200 && e().activeSceneName() != "HomeScene"; ++i) h->StepSeconds(0.2);
  for (int i = 0; i < 400; ++i) {
    // The robot does not wait: a screen that keeps still for a quarter of a second is one.
    SweepWhenStill(1, 0.25);
    if (e().activeSceneName() == "HomeScene" && e().time() > 60) break;
  }
  Report();
  ExpectMeasured({"ButtonDecoration", "EndMenu/AnimationHolder/Body/ButtonReplay",
                  "EndMenu/AnimationHolder/Body/ButtonHome"});
}

TEST_P(TouchTargets, EveryButtonOfTheRoadIsLargeAndApart) {
  SweepTheRoad({"--autoplay"});
}

TEST_P(TouchTargets, EveryButtonOfTheEasyTouchRoadIsLargeAndApart) {
  SweepTheRoad({"--autoplay", "--easy-touch"});
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchTargets,
                         ::testing::Values(std::pair{540, 1260}, std::pair{900, 1200}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
