// Layout sizes and anchor points are kept between frames. Whatever changes above a piece, it
// must stand where a measurement from scratch puts it, from the first look after the change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/anim/animated_properties.h"
#include "engine/ui/button.h"
#include "engine/ui/group.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using ui_test::UiWorld;

// Canvas > Frame > Panel > Badge, beside a Holder to move things under, and a Loose piece
// under a plain object (no layout) that may gain one.
struct Tree {
  // Declared first because the constructor builds the tree in it; the pointers below are borrowed
  // from its engine.
  UiWorld w;
  SceneObject* frame;
  SceneObject* panel;
  SceneObject* badge;
  SceneObject* holder;
  SceneObject* plain;
  SceneObject* loose;
  // Stays null except in the case that copies the panel; Look measures the copy once it is set.
  SceneObject* copy = nullptr;

  Tree() {
    // Stretched between its anchors, the frame follows the canvas, and the off-centre pivots here
    // and in the panel keep a mistake in one term from being hidden by symmetry.
    frame = &engine::CreateUIObject(*w.engine, "Frame", w.canvas,
                                    {.anchorMin = {0, 0},
                                     .anchorMax = {1, 1},
                                     .pivot = {0.25f, 0.75f},
                                     .sizeDelta = {-100, -300}});
    // Anchored from 0.1 to 0.9 across the frame, so a change to the frame or to the canvas reaches
    // the panel's size and, through it, the badge.
    panel = &engine::CreateUIObject(*w.engine, "Panel", frame,
                                    {.anchorMin = {0.1f, 0.2f},
                                     .anchorMax = {0.9f, 0.6f},
                                     .pivot = {0.3f, 0.6f},
                                     .anchoredPosition = {15, -25},
                                     .sizeDelta = {-20, 10}});
    // Pinned to one corner of the panel with a fixed size, so it shows whether a kept anchor point
    // is renewed even when the piece's own size does not change.
    badge = &engine::CreateUIObject(*w.engine, "Badge", panel,
                                    engine::layout::Pin({1, 0}, {120, 80}, {-10, 15}));
    holder = &engine::CreateUIObject(*w.engine, "Holder", w.canvas,
                                     engine::layout::Pin({0, 1}, {300, 500}, {40, -60}));
    // Has no layout at first, which leaves Loose without a parent rectangle until the case that
    // adds one.
    plain = &w.engine->CreateObject("Plain", w.canvas);
    loose = &engine::CreateUIObject(*w.engine, "Loose", plain,
                                    {.anchorMin = {0, 0},
                                     .anchorMax = {1, 1},
                                     .pivot = {0.5f, 0.5f},
                                     .anchoredPosition = {5, 5},
                                     .sizeDelta = {-40, -40}});
  }
  // For pieces known to have a layout; Look tests for one before calling this.
  RectTransform& rt(SceneObject* o) { return *o->GetComponent<RectTransform>(); }
};

// What a look at the tree gives: each piece's size and its corners in the world, after the
// canvas has laid itself out as the renderer does before drawing.
std::vector<float> Look(Tree& t) {
  t.w.canvas->GetComponent<engine::Canvas>()->Refresh();
  std::vector<float> out;
  // The order is fixed and the copy comes last, so an index means the same piece in both looks
  // after a change.
  std::vector<SceneObject*> pieces = {t.frame, t.panel, t.badge, t.holder, t.loose};
  if (t.copy) {
    pieces.push_back(t.copy);
    // The badge is the panel's only child, so child 0 of the copy is the copied badge.
    pieces.push_back(t.copy->child(0));
  }
  for (SceneObject* o : pieces) {
    // A case may take a piece's layout away, and such a piece has nothing to measure.
    if (!o->GetComponent<RectTransform>()) continue;
    RectTransform& rt = t.rt(o);
    const Vec2 size = rt.size();
    const engine::Rect r = rt.rect();
    // Corners are taken to world space so that a moved or scaled ancestor shows up even where the
    // local size stays the same.
    const Vec2 lo = o->TransformPoint(r.min());
    const Vec2 hi = o->TransformPoint(r.min() + Vec2{r.w, r.h});
    // Six numbers for each piece; the failure message below divides by six to name the piece.
    out.insert(out.end(), {size.x, size.y, lo.x, lo.y, hi.x, hi.y});
  }
  return out;
}

struct Change {
  const char* name;
  std::function<void(Tree&)> apply;
};

class LayoutAfterChange : public ::testing::TestWithParam<Change> {};

// Compares a look that may use kept measurements with one that cannot. No frame runs after the
// change, so anything stale would show in the second look.
TEST_P(LayoutAfterChange, MatchesAFreshMeasurement) {
  Tree t;
  // This look is needed for more than the comparison at the end: it fills the kept measurements
  // that the change must then make invalid.
  const std::vector<float> before = Look(t);
  GetParam().apply(t);
  const std::vector<float> seen = Look(t);
  // Forgets every kept measurement, as a tree built this way from the start would be.
  engine::tree_stamps::MoveAll();
  const std::vector<float> fresh = Look(t);
  ASSERT_EQ(seen.size(), fresh.size());
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_NEAR(seen[i], fresh[i], 1e-3f) << "value " << i << " (piece " << i / 6 << ")";
  // Without this, a change that had no effect would pass, as stale and fresh values would agree. A
  // copy also counts, since it makes the list longer.
  EXPECT_NE(before, fresh) << "the change should move something";
}

// Each case changes the tree in one way, mostly at the panel or above it, so the pieces below have
// to notice a change they did not make themselves.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAfterChange,
    ::testing::Values(
        Change{"ParentSizeDelta",
               [](Tree& t) {
                 t.rt(t.panel).SetSizeDelta({60, -40});
               }},
        Change{"GrandparentSizeDelta",
               [](Tree& t) {
                 t.rt(t.frame).SetSizeDelta({-400, 0});
               }},
        Change{"SetSize",
               [](Tree& t) {
                 t.rt(t.panel).SetSize({500, 260});
               }},
        Change{"Anchors",
               [](Tree& t) {
                 t.rt(t.panel).SetAnchors({0, 0.5f}, {0.5f, 1});
               }},
        Change{"AnchorMin",
               [](Tree& t) {
                 t.rt(t.panel).SetAnchorMin({0.4f, 0});
               }},
        Change{"AnchorMax",
               [](Tree& t) {
                 t.rt(t.frame).SetAnchorMax({0.7f, 0.8f});
               }},
        Change{"Pivot",
               [](Tree& t) {
                 t.rt(t.panel).SetPivot({1, 0});
               }},
        Change{"OffsetMin",
               [](Tree& t) {
                 t.rt(t.panel).SetOffsetMin({-30, -70});
               }},
        Change{"OffsetMax",
               [](Tree& t) {
                 t.rt(t.panel).SetOffsetMax({90, 45});
               }},
        Change{"AnimatedSizeDelta",
               [](Tree& t) {
                 // Goes in the way an animation clip sets the property, which has to renew the
                 // measurements just as SetSizeDelta does.
                 t.rt(t.panel).SetAnimated(engine::ClipProperty::SizeDelta, {250, 120, 0, 0});
               }},
        Change{"Scale",
               [](Tree& t) {
                 // Scale belongs to the object and not to its layout, so the sizes may stay while
                 // the world corners move.
                 t.panel->SetLocalScale({1.5f, 0.5f});
               }},
        Change{"NewParentKeepingWorld", [](Tree& t) { t.panel->SetParent(t.holder, true); }},
        Change{"NewParentKeepingLocal", [](Tree& t) { t.panel->SetParent(t.holder, false); }},
        Change{"CanvasResized", [](Tree& t) { t.w.screen->SetSize(1440, 1920); }},
        Change{
            "ParentGainsALayout",
            [](Tree& t) {
              // Loose has been measured without a parent rectangle by now and must switch to this
              // one, although nothing on Loose itself changes.
              t.plain->AddComponent<RectTransform>(engine::layout::Pin({0.5f, 0.5f}, {600, 400}));
            }},
        Change{"ParentLosesItsLayout", [](Tree& t) { t.frame->RemoveComponent(t.rt(t.frame)); }},
        Change{"CopiedUnderAnotherParent",
               [](Tree& t) { t.copy = &t.w.engine->Instantiate(*t.panel, t.holder); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A button keeps the answer of the groups above it between frames; a child sees its disabled
// tint, and its taps do nothing, once a change that makes it so has taken effect.
struct GroupChange {
  const char* name;
  // Gets the objects of the outer and inner groups, which are both above the button, then that of
  // the locked group beside them, then the button.
  std::function<void(SceneObject& outer, SceneObject& inner, SceneObject& other, engine::Button&)>
      apply;
  // Decides three expectations at once: what IsInteractable returns, whether the tint is white or
  // the disabled one, and whether the tap counts.
  bool takesClicks;
};

class ButtonAfterGroupChange : public ::testing::TestWithParam<GroupChange> {};

TEST_P(ButtonAfterGroupChange, LooksAndClicksAsItsGroupsNowSay) {
  UiWorld w;
  auto& outer = engine::CreateUIObject(*w.engine, "Outer", w.canvas, engine::layout::Stretch());
  auto& inner = engine::CreateUIObject(*w.engine, "Inner", &outer, engine::layout::Stretch());
  auto& other = engine::CreateUIObject(*w.engine, "Other", w.canvas, engine::layout::Stretch());
  outer.AddComponent<engine::Group>();
  inner.AddComponent<engine::Group>();
  auto& locked = other.AddComponent<engine::Group>();
  // Locked from the start but not above the button, so it must have no effect until the button is
  // moved under it.
  locked.SetInteractable(false);
  auto& img = w.AddImage("Play", {0, 0}, {300, 300}, &inner);
  auto& button = img.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  // Lets the button settle on an open answer first, so that the change has a kept answer to
  // overturn; the tint check that follows confirms this start.
  w.Step(2);
  ASSERT_EQ(img.stateTint(), engine::Color::White());

  GetParam().apply(outer, inner, other, button);
  w.Step(2);  // a removed component is gone at the end of the frame
  const bool takes = GetParam().takesClicks;
  EXPECT_EQ(button.IsInteractable(), takes);
  EXPECT_EQ(img.stateTint(), takes ? engine::Color::White() : button.disabledTint);
  w.input->PressPointer(w.Px({0, 0}));
  w.Step();
  w.input->ReleasePointer(w.Px({0, 0}));
  w.Step();
  EXPECT_EQ(clicks, takes ? 1 : 0);
}

// The object must already have a group, since the result is dereferenced.
engine::Group& GroupOn(SceneObject& o) {
  return *o.GetComponent<engine::Group>();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonAfterGroupChange,
    ::testing::Values(
        GroupChange{"OuterLocked",
                    [](SceneObject& o, SceneObject&, SceneObject&, engine::Button&) {
                      GroupOn(o).SetInteractable(false);
                    },
                    false},
        GroupChange{"LockedThenUnlocked",
                    [](SceneObject& o, SceneObject&, SceneObject&, engine::Button&) {
                      GroupOn(o).SetInteractable(false);
                      // Both changes fall in the same frame, so only the last state may count and
                      // the button must not stay locked.
                      GroupOn(o).SetInteractable(true);
                    },
                    true},
        GroupChange{"InnerStartsAfreshUnderALockedOuter",
                    [](SceneObject& o, SceneObject& i, SceneObject&, engine::Button& b) {
                      // The button is asked right after the lock, so it has seen the locked state
                      // before the next change opens it again.
                      GroupOn(o).SetInteractable(false);
                      (void)b.IsInteractable();
                      // Inner now stops the search upwards, so the lock on Outer no longer reaches
                      // the button.
                      GroupOn(i).SetIgnoreParentGroups(true);
                    },
                    true},
        GroupChange{"LockedGroupDisabled",
                    [](SceneObject& o, SceneObject&, SceneObject&, engine::Button& b) {
                      GroupOn(o).SetInteractable(false);
                      (void)b.IsInteractable();
                      // A disabled group has no say, even though it is still marked as not
                      // interactable.
                      GroupOn(o).SetEnabled(false);
                    },
                    true},
        GroupChange{"LockedGroupDisabledWhileHidden",
                    [](SceneObject& o, SceneObject&, SceneObject&, engine::Button& b) {
                      GroupOn(o).SetInteractable(false);
                      (void)b.IsInteractable();
                      o.SetActive(false);
                      // The group is switched off while its object is inactive, so once the object
                      // is shown again the button must not fall back on the locked answer.
                      GroupOn(o).SetEnabled(false);
                      o.SetActive(true);
                    },
                    true},
        GroupChange{"LockedGroupAdded",
                    [](SceneObject&, SceneObject&, SceneObject&, engine::Button& b) {
                      // A group on the button's own object counts just like one above it.
                      b.gameObject().AddComponent<engine::Group>().SetInteractable(false);
                    },
                    false},
        GroupChange{"LockedGroupRemoved",
                    [](SceneObject& o, SceneObject&, SceneObject&, engine::Button& b) {
                      GroupOn(o).SetInteractable(false);
                      (void)b.IsInteractable();
                      o.RemoveComponent(GroupOn(o));
                    },
                    true},
        GroupChange{"MovedUnderALockedGroup",
                    [](SceneObject&, SceneObject&, SceneObject& other, engine::Button& b) {
                      // No group changes here, only the button's place in the tree, so the new
                      // parent alone has to make the kept answer invalid.
                      b.gameObject().SetParent(&other, true);
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
