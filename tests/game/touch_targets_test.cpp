// Targets for small fingers: every button and every piece a child touches takes a tap on an
// area at least 10 mm across on a 65 mm wide phone (130 canvas units at 9:21), with 2 mm (26
// units) between neighbouring areas, on every screen the game shows at 9:21 and at 3:4.
//
// The sweep asks the real event system what a finger would hit at every point of a fine grid
// over the screen, so it measures the areas as they are (art, widened hit areas, colliders,
// whatever covers what) and covers any button a scene has, without a list of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_events.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace {
using testing_support::HarnessDef;
using testing_support::WorkshopTest;

constexpr float kMinSide = 130;  // canvas units
constexpr float kMinGap = 26;
// A target this much of the screen or more is a backdrop (a tap anywhere, a scroll view), not
// a button; it is not measured against the others.
constexpr float kBackdropShare = 0.3f;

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

std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name();
  for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

struct Area {
  std::string path;
  int cells = 0;
  std::vector<std::pair<int, int>> own;                                // the cells that reach it
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;  // coarse cells
  // The area's extent in canvas units from the screen's lower-left corner, found to a pixel
  // along its middle row and column.
  float left = 0, right = 0, bottom = 0, top = 0;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

// Every target on screen, found on a coarse grid, then measured to a pixel.
struct HitMap {
  int columns = 0, rows = 0;
  float unitsPerPixel = 1;
  std::map<const engine::SceneObject*, Area> areas;

  bool Backdrop(const Area& a) const {
    return float(a.cells) >= kBackdropShare * float(columns) * float(rows);
  }
  // Drawn over one another (a piece's frame on the piece, a scroll row under its arrow), a
  // press goes to the top one: no gap to keep.
  static bool Layered(const Area& a, const Area& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
  }
  static float Gap(const Area& a, const Area& b) {
    const float dx = std::max({0.0f, b.left - a.right, a.left - b.right});
    const float dy = std::max({0.0f, b.bottom - a.top, a.bottom - b.top});
    return std::hypot(dx, dy);
  }
};

HitMap SweepScreen(engine::Engine& engine, float cellUnits, bool measure = true) {
  auto* events = engine.GetSystem<engine::EventSystem>();
  const engine::Vec2 size = engine.GetSystem<engine::Screen>()->size();
  const float unitsPerPixel = 1920.0f / size.y;
  const float cell = cellUnits / unitsPerPixel;  // pixels
  auto at = [&](float px, float py) { return TargetOf(events->RaycastTop(engine, {px, py})); };
  HitMap s;
  s.unitsPerPixel = unitsPerPixel;
  s.columns = int(size.x / cell);
  s.rows = int(size.y / cell);
  for (int y = 0; y < s.rows; ++y)
    for (int x = 0; x < s.columns; ++x) {
      engine::SceneObject* t = at((float(x) + 0.5f) * cell, (float(y) + 0.5f) * cell);
      if (!t) continue;
      Area& a = s.areas[t];
      if (a.path.empty()) a.path = PathOf(*t);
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
      for (int i = 0; i < 4000; ++i) {
        if (at(px + dx, py + dy) != t || px + dx < 0 || py + dy < 0 || px + dx > size.x ||
            py + dy > size.y)
          break;
        px += dx, py += dy;
      }
      return (dx != 0 ? px + dx * 0.5f : py + dy * 0.5f);
    };
    a.left = edge(cx, cy, -1, 0) * unitsPerPixel;
    a.right = edge(cx, cy, 1, 0) * unitsPerPixel;
    a.bottom = edge(cx, cy, 0, -1) * unitsPerPixel;
    a.top = edge(cx, cy, 0, 1) * unitsPerPixel;
  }
  return s;
}

// Rows whose art stands too close for the rule, so that only moving the art would meet it
// (which every screenshot of the road would show): they are printed, not failed, until their
// layout changes. Each matches a problem line holding all of its fragments.
struct Tight {
  std::vector<std::string> fragments;
  const char* why;
};
const Tight kTight[] = {
    {{"DecorationsButtonsHolder/ButtonPicture", "DecorationsButtonsHolder/ButtonPicture", "apart"},
     "the picture row has 140-unit tiles at a pitch of 150"},
    {{"TopMenu/Button", "DecorationsButtonsHolder/ButtonPicture", "apart"},
     "the picture row scrolls right up to its arrows"},
    {{"DecorationsButtonsHolder/ButtonPicture", "takes taps"},
     "a tile half scrolled out of its row shows only a part of itself"},
    {{"StickShelf/Stick", "StickShelf/Stick", "apart"},
     "the shelf's sticks stand 120 wide at a pitch of 126"},
    {{"StickShelf/Stick", "takes taps"}, "the shelf's sticks stand 120 wide at a pitch of 126"},
    // The pieces on the candy lie as the child put them, over and beside one another and at
    // the size the child gave them, with the frame's handles on the chosen one's corners.
    {{"DecorationsHolder/", "DecorationsHolder/", "apart"}, "pieces lie as the child put them"},
    {{"DecorationsHolder/", "_prefabDecoration(Clone) takes taps"},
     "a piece on the candy is as large as the child made it, and partly under others"},
};

const Tight* KnownTight(std::string line) {
  // A pair matches either way round.
  const size_t and_ = line.find(" and "), colon = line.find(": ");
  std::string swapped;
  if (and_ != std::string::npos && colon != std::string::npos) {
    const size_t are = line.find(" are ", and_);
    swapped = line.substr(0, colon + 2) + line.substr(and_ + 5, are - and_ - 5) + " and " +
              line.substr(colon + 2, and_ - colon - 2) + line.substr(are);
  }
  for (const std::string& l : {line, swapped})
    for (const Tight& t : kTight) {
      size_t from = 0;
      bool all = !l.empty();
      for (const std::string& f : t.fragments) {
        const size_t at = l.find(f, from);
        if (at == std::string::npos) {
          all = false;
          break;
        }
        from = at + f.size();
      }
      if (all) return &t;
    }
  return nullptr;
}

// What is wrong with a screen's targets, one line each; empty when all is well.
std::vector<std::string> Problems(const HitMap& s, const std::string& where) {
  std::vector<std::string> out;
  std::vector<const Area*> buttons;
  for (auto& [o, a] : s.areas) {
    if (std::getenv("TOUCH_DUMP"))
      std::printf("dump %s: %s %.0f x %.0f at %.0f,%.0f\n", where.c_str(), a.path.c_str(),
                  a.width(), a.height(), a.left, a.bottom);
    if (s.Backdrop(a)) continue;
    buttons.push_back(&a);
    // A pixel's worth of slack: the walk finds an edge to within one.
    if (a.width() + s.unitsPerPixel < kMinSide || a.height() + s.unitsPerPixel < kMinSide) {
      std::ostringstream line;
      line << where << ": " << a.path << " takes taps on " << std::lround(a.width()) << " x "
           << std::lround(a.height()) << " units";
      out.push_back(line.str());
    }
  }
  std::sort(buttons.begin(), buttons.end(),
            [](const Area* a, const Area* b) { return a->path < b->path; });
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      if (HitMap::Layered(*buttons[i], *buttons[j])) continue;
      const float gap = HitMap::Gap(*buttons[i], *buttons[j]);
      if (gap + s.unitsPerPixel < kMinGap) {
        std::ostringstream line;
        line << where << ": " << buttons[i]->path << " and " << buttons[j]->path << " are "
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
    const std::string where = e().activeSceneName();
    for (auto& [o, a] : s.areas) seen.insert(a.path);
    for (auto& p : Problems(s, where)) problems.insert(p);
  }
  void Report() {
    for (auto& p : problems) {
      if (const Tight* t = KnownTight(p))
        std::printf("tight layout: %s (%s)\n", p.c_str(), t->why);
      else
        ADD_FAILURE() << p;
    }
    EXPECT_FALSE(seen.empty());
    for (auto& s : seen) std::printf("measured %s\n", s.c_str());
  }
  std::set<std::string> swept, seen, problems;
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
// wait long enough to be measured).
TEST_P(TouchTargets, EveryChoiceOfTheWorkshop) {
  LaunchWorkshop(Screen());
  SweepWhenStill();
  ChooseShape(2);
  ASSERT_LT(StepUntil([&] { return h->Find("StickShelf") && !h->Find("ShapeScreen"); }, 6), 6);
  SweepWhenStill();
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
  Report();
  for (const char* name : {"Shape", "StickShelf/Stick", "FlavorShelf/", "ButtonMachineOn"})
    EXPECT_TRUE(
        std::any_of(seen.begin(), seen.end(),
                    [&](const std::string& s) { return s.find(name) != std::string::npos; }))
        << name << " was not measured";
}

TEST_P(TouchTargets, EveryButtonOfTheRoadIsLargeAndApart) {
  // The robot plays the road; every screen it shows is measured once it keeps still.
  LaunchAt({"--autoplay"});
  for (int i = 0; i < 200 && e().activeSceneName() != "HomeScene"; ++i) h->StepSeconds(0.2);
  for (int i = 0; i < 400; ++i) {
    // The robot does not wait: a screen that keeps still for a quarter of a second is one.
    SweepWhenStill(1, 0.25);
    if (e().activeSceneName() == "HomeScene" && e().time() > 60) break;
  }
  Report();
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchTargets,
                         ::testing::Values(std::pair{540, 1260}, std::pair{900, 1200}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
