// Scene objects: handles, lookup, hierarchy, transforms and subtree copies.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/harness.h"

namespace {
using engine::Component;
using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using testing_support::Harness;

// The fixture class is built anew for each test, and SetUp gives it its own bare harness, so
// handles, names and slots from one test cannot show up in the next.
class Objects : public ::testing::Test {
 protected:
  void SetUp() override { h = Harness::Bare(); }
  Engine& e() { return h->engine(); }
  std::unique_ptr<Harness> h;
};

// Carries one plain value and one reference, the two kinds of data a copy treats differently: the
// value comes across as it is, while the reference has to be remapped in OnCopied or the copy
// would still point into the source.
struct Tag : Component {
  int value = 0;
  Ref<SceneObject> target;  // points into the subtree, remapped on copy
  void OnCopied(const engine::CopyMap& map) override { target = map.Remap(target); }
};

TEST_F(Objects, RefsReadNullOnceTheTargetIsGone) {
  // alive, destroyed, slot reused, null: a stale handle never reaches the new occupant.
  SceneObject& a = e().CreateObject("A");
  Tag& tag = a.AddComponent<Tag>();
  Ref<SceneObject> obj(a);
  Ref<Tag> comp(tag);
  // Stays unset to the end, so that a reference which was never given a target can be compared
  // with one whose target died.
  Ref<SceneObject> none;
  EXPECT_EQ(obj.Get(), &a);
  EXPECT_EQ(comp.Get(), &tag);
  EXPECT_FALSE(none);
  e().Destroy(a);
  // Destroy only marks the object. The handles go null when a frame ends, so the step has to come
  // before the checks.
  h->Step();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  // A dead reference and an unset one both read null; WasSet is what tells them apart.
  EXPECT_TRUE(obj.WasSet());
  // The newcomers take the two freed slots; the old handles still read null.
  SceneObject& b = e().CreateObject("B");
  Tag& tagB = b.AddComponent<Tag>();
  // Compared as sets because object and component may take the freed slots in either order: with
  // slots 4 and 5 freed, the newcomers may hold 4 and 5 or 5 and 4. Without reuse, the rows below
  // would prove nothing about stale handles.
  EXPECT_EQ((std::set<uint32_t>{b.GetHandle().index, tagB.GetHandle().index}),
            (std::set<uint32_t>{obj.GetHandle().index, comp.GetHandle().index}))
      << "the slots were reused";
  struct Row {
    const char* what;
    const void* got;
    const void* expected;
  };
  const Row rows[] = {{"old object", obj.Get(), nullptr},
                      {"old component", comp.Get(), nullptr},
                      {"new object", Ref<SceneObject>(b).Get(), &b},
                      {"new component", Ref<Tag>(tagB).Get(), &tagB},
                      {"never set", none.Get(), nullptr}};
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

TEST_F(Objects, FindByNameAndPath) {
  SceneObject& canvas = e().CreateObject("Canvas");
  SceneObject& popups = e().CreateObject("PopUps", &canvas);
  SceneObject& daily = e().CreateObject("DailyReward", &popups);
  SceneObject& hidden = e().CreateObject("Hidden", &canvas);
  hidden.SetActive(false);
  // A path given to an object starts at its children and leaves out its own name, while FindPath
  // on the engine starts with the root's name.
  EXPECT_EQ(canvas.Find("PopUps/DailyReward"), &daily);
  EXPECT_EQ(canvas.Find("PopUps/Nope"), nullptr);
  EXPECT_EQ(e().FindPath("Canvas/PopUps/DailyReward"), &daily);
  EXPECT_EQ(e().Find("DailyReward"), &daily);
  EXPECT_EQ(e().Find("Hidden"), nullptr) << "find by name sees active objects only";
  EXPECT_EQ(canvas.Find("Hidden"), &hidden) << "paths reach inactive children";
}

TEST_F(Objects, ReparentKeepsWorldPosition) {
  struct Case {
    Vec2 parentPos;
    float parentRot;
    Vec2 parentScale;
  };
  // The scales are uniform because a rotated child under an uneven scale would be sheared, and no
  // local position, rotation and scale could then keep its world shape.
  for (const Case& c : {Case{{0, 0}, 0, {1, 1}}, Case{{3, -2}, 90, {1, 1}},
                        Case{{-1, 4}, 30, {2, 2}}, Case{{0.5f, 0.5f}, -135, {0.5f, 0.5f}}}) {
    SceneObject& p = e().CreateObject("P");
    p.SetLocalPosition(c.parentPos);
    p.SetLocalRotation(c.parentRot);
    p.SetLocalScale(c.parentScale);
    SceneObject& o = e().CreateObject("O");
    o.SetLocalPosition({1.5f, 2.5f});
    o.SetLocalRotation(10);
    o.SetLocalScale(3);
    // Keeping the world pose means working out new local values. Under the parent turned by 30 and
    // scaled by 2, the rotation 10 becomes -20 and the scale 3 becomes 1.5, and the world getters
    // must still give 10 and 3.
    o.SetParent(&p, true);
    EXPECT_NEAR(o.position().x, 1.5f, 1e-4);
    EXPECT_NEAR(o.position().y, 2.5f, 1e-4);
    EXPECT_NEAR(o.rotation(), 10, 1e-3);
    EXPECT_NEAR(o.lossyScale().x, 3, 1e-4);
    // With no parent, local and world values are the same, so the starting numbers must come back
    // after two conversions, give or take rounding.
    o.SetParent(nullptr, true);
    EXPECT_NEAR(o.localPosition().x, 1.5f, 1e-4);
    EXPECT_NEAR(o.localPosition().y, 2.5f, 1e-4);
  }
  SceneObject& p = e().CreateObject("Q");
  p.SetLocalPosition({10, 0});
  SceneObject& o = e().CreateObject("O2");
  o.SetParent(&p, false);
  EXPECT_EQ(o.position(), Vec2(10, 0)) << "without keepWorld the local values stay";
}

TEST_F(Objects, SiblingOrder) {
  SceneObject& p = e().CreateObject("P");
  SceneObject& a = e().CreateObject("a", &p);
  SceneObject& b = e().CreateObject("b", &p);
  SceneObject& c = e().CreateObject("c", &p);
  // The order goes from a, b, c to b, c, a.
  a.SetAsLastSibling();
  EXPECT_EQ(p.child(0), &b);
  EXPECT_EQ(p.child(2), &a);
  // Now c, b, a.
  c.SetAsFirstSibling();
  EXPECT_EQ(c.siblingIndex(), 0);
  // An index past the end is clamped to the last place: with three children, 99 becomes 2 and the
  // order is c, a, b.
  b.SetSiblingIndex(99);
  EXPECT_EQ(b.siblingIndex(), 2);
}

TEST_F(Objects, CopyTakesTheSubtreeWithItsComponents) {
  SceneObject& tmpl = e().CreateObject("_prefabDecoration");
  tmpl.SetLocalPosition({2, 3});
  SceneObject& img = e().CreateObject("Image", &tmpl);
  SceneObject& off = e().CreateObject("Off", &tmpl);
  off.SetActive(false);
  Tag& t = tmpl.AddComponent<Tag>();
  t.value = 7;
  // The target lies inside the subtree being copied, which is the case where the copy must end up
  // with a different object.
  t.target = img;
  SceneObject& holder = e().CreateObject("Holder");

  SceneObject& copy = e().Instantiate(tmpl, &holder);
  EXPECT_EQ(copy.name(), "_prefabDecoration(Clone)");
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_EQ(copy.localPosition(), Vec2(2, 3));
  // Stops the test here if a child is missing, since child(0) and child(1) are read below.
  ASSERT_EQ(copy.childCount(), 2u);
  // The copy keeps the order of the children, so index 1 is the counterpart of Off, and the
  // inactive flag comes along.
  EXPECT_FALSE(copy.child(1)->activeSelf());
  Tag* ct = copy.GetComponent<Tag>();
  ASSERT_NE(ct, nullptr);
  EXPECT_NE(ct, &t);
  EXPECT_EQ(ct->value, 7);
  EXPECT_EQ(ct->target.Get(), copy.child(0)) << "refs into the copied subtree follow the copy";
  // Remapping works on the copy's own field and leaves the source pointing at its own image.
  EXPECT_EQ(t.target.Get(), &img);
}

TEST_F(Objects, RemovedComponentGoesAtTheEndOfTheFrame) {
  SceneObject& a = e().CreateObject("A");
  Tag& t = a.AddComponent<Tag>();
  Ref<Tag> r(t);
  a.RemoveComponent(t);
  EXPECT_EQ(a.GetComponent<Tag>(), nullptr) << "a removed component is no longer found";
  // Removal hides the component from lookup at once, but the component itself lives until the
  // frame ends, so a reference still held within that frame reads it.
  EXPECT_TRUE(r);
  h->Step();
  EXPECT_FALSE(r);
  EXPECT_TRUE(a.components().empty());
}

TEST_F(Objects, ComponentsInChildren) {
  SceneObject& root = e().CreateObject("R");
  SceneObject& k = e().CreateObject("K", &root);
  SceneObject& off = e().CreateObject("Off", &root);
  off.SetActive(false);
  k.AddComponent<Tag>();
  off.AddComponent<Tag>();
  std::vector<Tag*> found;
  root.GetComponentsInChildren(found);
  EXPECT_EQ(found.size(), 1u);
  // Emptied so that the next count comes from the second call alone, whether the call appends or
  // replaces.
  found.clear();
  root.GetComponentsInChildren(found, true);
  EXPECT_EQ(found.size(), 2u);
  // The search upwards begins with the object itself: K has a Tag and its parent has none.
  EXPECT_EQ(k.GetComponentInParent<Tag>(), k.GetComponent<Tag>());
}

}  // namespace

namespace {
// Reading through a reference whose object is gone stops with a message that says so, rather
// than a crash somewhere later.
TEST(ObjectsDeathTest, ReadingThroughADeadReferenceStopsNamingIt) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a death test runs the death in a second process, which a page has not";
#else
  // Declared outside the block so that the reference outlives the object it points to.
  engine::Ref<engine::EngineObject> dead;
  {
    engine::EngineObject gone;
    dead = &gone;
  }
  EXPECT_DEATH((void)dead->GetHandle(), "weak reference was read after its object was destroyed");
  // Never being set is a different mistake from outliving the target, and gets its own message.
  engine::Ref<engine::EngineObject> unset;
  EXPECT_DEATH((void)unset->GetHandle(), "weak reference that was never set");
#endif
}
}  // namespace
