/*
 * Checks which object the event system finds under the pointer and which events that object then
 * gets. The raycast tests lay images over each other in a UiWorld, step it so the layout is
 * current, and query RaycastTop or RaycastAll directly, some with FakeColliders registered as a
 * second source of hits. The sequence and button tests drive the input instead: they press, move
 * or release, step after each action so that it is handled in its own frame, and then compare a
 * shared log, a click count or a tint. Points are given in canvas units and turned into screen
 * pixels by Px.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/raycast.h"
#include "engine/ui/button.h"
#include "engine/ui/group.h"
#include "engine/ui/pointer_events.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::Vec2;
using ui_test::UiWorld;

// Writes "<object>:<event>" for every pointer event its object gets.
class Recorder : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
 public:
  // Borrowed, and must be set before the first event arrives, because Put writes through it
  // without a check.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const engine::PointerEvent&) override { Put("down"); }
  void OnPointerUp(const engine::PointerEvent&) override { Put("up"); }
  void OnPointerClick(const engine::PointerEvent&) override { Put("click"); }
  void OnPointerEnter(const engine::PointerEvent&) override { Put("enter"); }
  void OnPointerExit(const engine::PointerEvent&) override { Put("exit"); }
  void OnBeginDrag(const engine::PointerEvent&) override { Put("begin"); }
  void OnDrag(const engine::PointerEvent&) override { Put("drag"); }
  void OnEndDrag(const engine::PointerEvent&) override { Put("end"); }

 private:
  // The object's name goes into the entry, so recorders on several objects can share one log and
  // still be told apart.
  void Put(const char* what) { log->push_back(gameObject().name() + ":" + what); }
};

// Refuses every point, so its object is never hit although its image stays enabled and a raycast
// target.
class NoCorners : public engine::Component, public engine::HitFilter {
 public:
  bool AcceptsHit(Vec2, Vec2) const override { return false; }
};

// A stand-in for 2D colliders: reports one object wherever the pointer is.
class FakeColliders : public engine::RaycastSource {
 public:
  // Borrowed; has to be set before the first raycast, since Raycast dereferences it.
  engine::SceneObject* object = nullptr;
  void Raycast(const engine::RaycastQuery& q, std::vector<engine::RaycastHit>& out) override {
    // The query's point is ignored. The hit carries the object's drawing order, which is what lets
    // it be sorted among the UI hits; an object for which the query gives no order reports
    // nothing.
    if (auto order = q.OrderOf(*object)) out.push_back({object, *order});
  }
};

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits or underscores. The setup changes the two-image scene before its first frame,
// and expectTop is "(nothing)" where no hit is expected.
struct RaycastCase {
  const char* name;
  std::function<void(UiWorld&)> setup;
  const char* expectTop;
};

class RaycastOrder : public ::testing::TestWithParam<RaycastCase> {};

// Back and Front both cover the queried point, and Front is added later, so an untouched scene
// answers Front. A case that expects Back therefore shows that its setup took Front out of the
// running or put Back above it.
TEST_P(RaycastOrder, TopMostTargetUnderThePointer) {
  UiWorld w;
  w.AddImage("Back", {0, 0}, {600, 600});
  w.AddImage("Front", {0, 0}, {200, 200});
  GetParam().setup(w);
  w.Step();
  engine::SceneObject* top = w.events->RaycastTop(*w.engine, w.Px({0, 0}));
  // A miss gives a null pointer, which is turned into a text here so that it can be compared like
  // any other name.
  EXPECT_EQ(top ? top->name() : "(nothing)", GetParam().expectTop);
}

// The path is looked up below the canvas and must exist, as the result is dereferenced at once.
engine::SceneObject& Obj(UiWorld& w, const char* path) {
  return *w.canvas->Find(path);
}

// Covers the whole canvas with an image of clear colour, created last and so above what is already
// there. Being invisible does not stop it from taking hits; only the group's flag does. The group
// is returned so that a test can flip the flag later.
engine::Group& BlockAll(UiWorld& w, bool blocking) {
  auto& block = engine::CreateUIObject(*w.engine, "BlockAll", w.canvas, engine::layout::Stretch());
  block.AddComponent<engine::Image>().SetColor(engine::Color::Clear());
  auto& g = block.AddComponent<engine::Group>();
  g.SetBlocksRaycasts(blocking);
  return g;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastOrder,
    ::testing::Values(
        RaycastCase{"LastSiblingIsOnTop", [](UiWorld&) {}, "Front"},
        RaycastCase{"SiblingOrderDecides", [](UiWorld& w) { Obj(w, "Back").SetAsLastSibling(); },
                    "Back"},
        RaycastCase{"NoPointerHitsFlag",
                    [](UiWorld& w) {
                      // The image stays enabled here; only its flag for pointer hits is cleared.
                      Obj(w, "Front").GetComponent<engine::Image>()->raycastTarget = false;
                    },
                    "Back"},
        RaycastCase{
            "DisabledImage",
            [](UiWorld& w) { Obj(w, "Front").GetComponent<engine::Image>()->SetEnabled(false); },
            "Back"},
        RaycastCase{"InactiveObject", [](UiWorld& w) { Obj(w, "Front").SetActive(false); }, "Back"},
        RaycastCase{"GroupWithoutHitBlocking",
                    [](UiWorld& w) {
                      // The group sits on Front itself, so Back, which is outside it, still takes
                      // hits.
                      Obj(w, "Front").AddComponent<engine::Group>().SetBlocksRaycasts(false);
                    },
                    "Back"},
        RaycastCase{"HitFilterRefuses",
                    [](UiWorld& w) { Obj(w, "Front").AddComponent<NoCorners>(); }, "Back"},
        RaycastCase{"TransparentBlockerSwallows", [](UiWorld& w) { BlockAll(w, true); },
                    "BlockAll"},
        RaycastCase{"BlockerSwitchedOff", [](UiWorld& w) { BlockAll(w, false); }, "Front"},
        RaycastCase{"HigherCanvasOrderWins",
                    [](UiWorld& w) {
                      auto& over = engine::CreateCanvas(*w.engine, "Over", {.sortOrder = 5});
                      w.AddImage("Overlay", {0, 0}, {50, 50}, &over);
                      // First among its siblings, the new canvas has hierarchy order against it,
                      // so Overlay can win only through sortOrder.
                      over.SetAsFirstSibling();
                    },
                    "Overlay"},
        RaycastCase{
            "OutsideEverything",
            [](UiWorld& w) {
              Obj(w, "Front").SetActive(false);
              // Back is 600 wide and reaches 300 to each side of its centre. Moved by 400 it spans
              // 100 to 700, which leaves the queried point at 0 uncovered.
              Obj(w, "Back").GetComponent<engine::RectTransform>()->SetAnchoredPosition({400, 0});
            },
            "(nothing)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, CollidersJoinAtTheirObjectsDrawingOrder) {
  UiWorld w;
  FakeColliders colliders;
  w.events->AddRaycastSource(&colliders);
  auto& piece = engine::CreateUIObject(*w.engine, "Piece", w.canvas);
  colliders.object = &piece;
  // Back is created after Piece and would lie above it, so it is moved to the bottom of the
  // sibling order.
  w.AddImage("Back", {0, 0}, {600, 600}).gameObject().SetAsFirstSibling();
  w.Step();
  EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({0, 0}))->name(), "Piece");
  auto& block = BlockAll(w, true);
  EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({0, 0}))->name(), "BlockAll");
  // No frame runs between this change and the next query, so the flag has to count immediately.
  block.SetBlocksRaycasts(false);
  EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({0, 0}))->name(), "Piece");
  // The collider source is a local that is destroyed before the world, so it is unregistered while
  // both still exist.
  w.events->RemoveRaycastSource(&colliders);
}

// Asked together, each point gets what it would get alone: its own hits in their order, the
// colliders' among them, a filter refusing only where its object is.
TEST(Raycast, ManyPointsAtOnceEachGetTheirOwnHits) {
  UiWorld w;
  FakeColliders colliders;
  w.events->AddRaycastSource(&colliders);
  // Created before the images, so it is the lowest in drawing order and comes last in every
  // expected list.
  auto& piece = engine::CreateUIObject(*w.engine, "Piece", w.canvas);
  colliders.object = &piece;
  w.AddImage("Back", {0, 0}, {600, 600});
  w.AddImage("Front", {0, 0}, {200, 200});
  // Covers 220 to 280 on top of Back, so the point at 250 would report it first if the filter were
  // not asked.
  w.AddImage("Refusing", {250, 0}, {60, 60}).gameObject().AddComponent<NoCorners>();
  w.Step();
  struct Case {
    Vec2 at;
    std::vector<std::string> hits;  // top-most first
  };
  // Front reaches 100 from the centre and Back 300, so 150 misses Front and 400 misses both,
  // leaving only the collider, which answers everywhere. The first point is repeated after others
  // to show that neither duplicates nor earlier points disturb a result.
  const std::vector<Case> cases = {
      {{0, 0}, {"Front", "Back", "Piece"}},
      {{150, 0}, {"Back", "Piece"}},
      {{250, 0}, {"Back", "Piece"}},
      {{0, 0}, {"Front", "Back", "Piece"}},
      {{400, 0}, {"Piece"}},
  };
  std::vector<Vec2> points;
  for (const Case& c : cases) points.push_back(w.Px(c.at));
  const auto all = w.events->RaycastAll(*w.engine, points);
  const auto top = w.events->RaycastTop(*w.engine, points);
  // Results are matched to points by index, so the sizes must agree before the loop reads them.
  ASSERT_EQ(all.size(), cases.size());
  ASSERT_EQ(top.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> names;
    for (auto& h : all[i]) names.push_back(h.object.Get()->name());
    EXPECT_EQ(names, cases[i].hits) << cases[i].at.x;
    // front() needs a non-empty list, which holds because Piece is expected at every point.
    EXPECT_EQ(top[i] ? top[i]->name() : "", cases[i].hits.front()) << cases[i].at.x;
  }
  EXPECT_TRUE(w.events->RaycastAll(*w.engine, std::vector<Vec2>{}).empty());
  w.events->RemoveRaycastSource(&colliders);
}

// A 100-unit piece whose hit area reaches 20 further left and 10 less far right, on a canvas
// scaled by half (the margins are in the piece's own units, so they scale with it).
TEST(Raycast, HitMarginsMoveTheEdgesOfTheHitAreaNotOfTheArt) {
  UiWorld w;
  auto& piece = w.AddImage("Piece", {0, 0}, {100, 100});
  // A positive margin moves its edge outwards and a negative one inwards. The piece spans -50 to
  // 50, so the hit area is -70 to 40 across, and after the scale of one half -35 to 20. Up and
  // down have no margin and end at 25 either way.
  piece.hitMargins = {.left = 20, .bottom = 0, .right = -10, .top = 0};
  piece.gameObject().SetLocalScale({0.5f, 0.5f});
  w.Step();
  // The points come in pairs one unit to each side of an edge: -34 and -36 around -35, 19 and 21
  // around 20, 24 and 26 around 25.
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {
      {0, 0, true},   {-34, 0, true}, {-36, 0, false}, {19, 0, true},
      {21, 0, false}, {0, 24, true},  {0, 26, false},  {0, -26, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(w.events->RaycastTop(*w.engine, w.Px({c.x, c.y})) != nullptr, c.hit)
        << c.x << ", " << c.y;
  EXPECT_EQ(piece.size().x, 100) << "the art keeps its size";
}

// Gives each test a 200-unit target at the centre that records into log. The frame run in the
// constructor has the target laid out before the first press.
class PointerSequence : public ::testing::Test {
 protected:
  PointerSequence() {
    target = &w.AddImage("Target", {0, 0}, {200, 200}).gameObject();
    target->AddComponent<Recorder>().log = &log;
    w.Step();
  }
  UiWorld w;
  engine::SceneObject* target;
  std::vector<std::string> log;
};

// The finger never moves, so the closing exit comes from lifting it, and the click falls between
// up and exit.
TEST_F(PointerSequence, TapIsEnterDownUpClickExit) {
  w.input->PressPointer(w.Px({10, 10}));
  w.Step();
  w.input->ReleasePointer(w.Px({10, 10}));
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Target:enter", "Target:down", "Target:up",
                                           "Target:click", "Target:exit"}));
}

TEST_F(PointerSequence, SlidingOffAndReleasingOutsideExitsWithoutClick) {
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  // The target ends 100 units from its centre, so this single move both leaves it and starts the
  // drag: exit, begin and drag all come in one frame.
  w.input->MovePointer(w.Px({0, 400}));
  w.Step();
  w.input->ReleasePointer(w.Px({0, 400}));
  w.Step();
  EXPECT_EQ(log,
            (std::vector<std::string>{"Target:enter", "Target:down", "Target:exit", "Target:begin",
                                      "Target:drag", "Target:up", "Target:end"}));
}

TEST_F(PointerSequence, DragEventsGoToThePressedObjectWhereverTheFingerIs) {
  auto& other = w.AddImage("Other", {0, 500}, {300, 300}).gameObject();
  other.AddComponent<Recorder>().log = &log;
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  // Drops the enter and down of the press, leaving only what the moves and the release cause.
  log.clear();
  // At 50 the finger is still on Target, at 300 it is over neither object, and at 500 it is inside
  // Other, which spans 350 to 650. Target gets a drag for each stop and its exit at the second.
  for (float y : {50.f, 300.f, 500.f}) {
    w.input->MovePointer(w.Px({0, y}));
    w.Step();
  }
  w.input->ReleasePointer(w.Px({0, 500}));
  w.Step();
  std::vector<std::string> mine, others;
  // rfind with position 0 tests for a prefix. Splitting the log checks the order within each
  // object but leaves the order between the two open.
  for (auto& s : log) (s.rfind("Target:", 0) == 0 ? mine : others).push_back(s);
  EXPECT_EQ(mine,
            (std::vector<std::string>{"Target:begin", "Target:drag", "Target:exit", "Target:drag",
                                      "Target:drag", "Target:up", "Target:end"}));
  EXPECT_EQ(others, (std::vector<std::string>{"Other:enter", "Other:exit"}))
      << "the object under the finger sees it pass, nothing more";
}

TEST_F(PointerSequence, HandlersAreFoundThroughTheParents) {
  // Child lies on top of Target and has no handlers of its own, so the press lands on it and must
  // be passed up to Target.
  auto& child = w.AddImage("Child", {0, 0}, {50, 50}, target).gameObject();
  (void)child;
  w.Step();
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  ASSERT_NE(w.events->pressedObject(), nullptr);
  EXPECT_EQ(w.events->pressedObject()->name(), "Target");
}

// The setup gets the button and the object of the group above it; clicks is the count expected
// after one tap.
struct ClickCase {
  const char* name;
  std::function<void(engine::Button&, engine::SceneObject& holder)> setup;
  int clicks;
};

class ButtonClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClicks, ClickNeedsAnInteractableButton) {
  UiWorld w;
  auto& holder = engine::CreateUIObject(*w.engine, "Holder", w.canvas, engine::layout::Stretch());
  holder.AddComponent<engine::Group>();
  auto& img = w.AddImage("Play", {0, 0}, {300, 300}, &holder);
  auto& button = img.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  // Runs after the counting listener is added, so a case that removes all listeners removes that
  // one too.
  GetParam().setup(button, holder);
  w.Step();
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  w.input->ReleasePointer(w.Px({0, 0}));
  w.Step();
  EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(
        ClickCase{"Plain", [](engine::Button&, engine::SceneObject&) {}, 1},
        ClickCase{"NotInteractable",
                  [](engine::Button& b, engine::SceneObject&) { b.SetInteractable(false); }, 0},
        ClickCase{"ComponentDisabled",
                  [](engine::Button& b, engine::SceneObject&) { b.SetEnabled(false); }, 0},
        ClickCase{"GroupNotInteractable",
                  [](engine::Button&, engine::SceneObject& h) {
                    h.GetComponent<engine::Group>()->SetInteractable(false);
                  },
                  0},
        ClickCase{"ListenerRemovedAndAnotherAdded",
                  [](engine::Button& b, engine::SceneObject&) {
                    b.RemoveAllListeners();
                    // With the counter gone, zero clicks would not show whether this listener ran,
                    // so it reports a failure itself if it is called.
                    int id = b.AddListener([] { ADD_FAILURE() << "removed listener ran"; });
                    b.RemoveListener(id);
                  },
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonLook, PressedTintOnlyWhileTheFingerIsOnIt) {
  UiWorld w;
  auto& img = w.AddImage("Play", {0, 0}, {300, 300});
  auto& button = img.gameObject().AddComponent<engine::Button>();
  w.Step();
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  EXPECT_EQ(img.stateTint(), button.pressedTint);
  // The button ends 150 units from its centre, so at 600 the finger is off it but still down, and
  // the pressed tint must already be gone.
  w.input->MovePointer(w.Px({0, 600}));
  w.Step();
  EXPECT_EQ(img.stateTint(), engine::Color::White());
  w.input->ReleasePointer(w.Px({0, 600}));
  w.Step();
  button.SetInteractable(false);
  // Read without a frame in between: the disabled tint has to be applied by the change itself.
  EXPECT_EQ(img.stateTint(), button.disabledTint);
}

}  // namespace
