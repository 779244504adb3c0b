// The frame order and the component life cycle, including objects made and destroyed while a
// frame runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "tests/support/harness.h"

namespace {
using engine::Component;
using engine::Engine;
using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using testing_support::Harness;

// The probes below all append to this one log, and the tests compare it whole, so a missing, extra
// or misplaced call fails. SetUp empties it, and tests empty it again when calls made while
// setting up should not count.
std::vector<std::string> gCalls;

// Set the tag in the AddComponentWith callback, which runs before Awake; set later, Awake and
// OnEnable would already have been logged under "r".
struct Recorder : Component {
  std::string tag = "r";
  // Runs after the Update entry is logged, so whatever the hook causes shows up behind it. Left
  // empty, it is skipped.
  std::function<void(Recorder&)> onUpdate;
  void Awake() override { gCalls.push_back(tag + ".Awake"); }
  void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
  void Start() override { gCalls.push_back(tag + ".Start"); }
  void Update() override {
    gCalls.push_back(tag + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
};

// Records the engine's own phases, so their order relative to components can be checked.
struct PhaseProbe : engine::EngineSystem {
  void ProcessInput(Engine&) override { gCalls.push_back("input"); }
  void FixedStep(Engine&, float) override { gCalls.push_back("physics"); }
  void Animate(Engine&, float) override { gCalls.push_back("animate"); }
  void Render(Engine&) override { gCalls.push_back("render"); }
};
// Stands where the UI's event system does: in ProcessInput, added after Input.
struct EventsProbe : engine::EngineSystem {
  void ProcessInput(Engine&) override { gCalls.push_back("events"); }
};

struct StartProbe : Component {
  void Start() override { gCalls.push_back("Start"); }
};
struct DestroyProbe : Component {
  void OnDestroy() override { gCalls.push_back("destroy"); }
};

// In its first Update it lines up one of each thing a frame runs, so that the next frame shows
// every step; in its second it asks for a destroy and a scene load.
struct FrameProbe : Component {
  int updates = 0;
  // The test fills this before the second frame, when Update dereferences it.
  Ref<SceneObject> victim;
  void Update() override {
    gCalls.push_back("Update");
    // The count is raised before the test, so the first Update sees 1 and the second 2; from the
    // third on neither branch runs.
    if (++updates == 1) {
      engine().CreateObject("Late").AddComponent<StartProbe>();
      StartRoutine(Steps());
      // 0.01 s is shorter than the fixture's 0.02 s frame, so the call is due by the next frame.
      // It is made by name, which is why Messages lists Ping.
      Invoke("Ping", 0.01);
    } else if (updates == 2) {
      engine().Destroy(*victim);
      engine().LoadScene("Next");
    }
  }
  // The first wait carries the routine over into the next frame, the second holds it until that
  // frame has rendered, so one routine leaves a mark at two places in the order.
  Routine Steps() {
    co_await engine::NextFrame();
    gCalls.push_back("routine");
    co_await engine::EndOfFrame();
    gCalls.push_back("end-of-frame routine");
  }
  void Ping() { gCalls.push_back("delayed call"); }
  const engine::MessageTable* Messages() const override {
    // Built once and shared by every instance; being static, it is still there after the returned
    // pointer leaves this call.
    static const auto table = engine::MessageTable().Add("Ping", &FrameProbe::Ping);
    return &table;
  }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    // The frame is as long as a physics step, 0.02 s, so each Step holds exactly one "physics"
    // entry.
    h = Harness::Bare({.frameTime = 0.02});
  }
  Engine& e() { return h->engine(); }
  std::unique_ptr<Harness> h;
};

TEST_F(Lifecycle, FrameRunsPhasesInOrder) {
  e().AddSystem<PhaseProbe>();
  auto& r = e().CreateObject("A").AddComponentWith<Recorder>([](Recorder& c) { c.tag = "a"; });
  (void)r;
  // Drops the Awake and OnEnable that adding the component logged, leaving only what the frame
  // itself does.
  gCalls.clear();
  h->Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"input", "physics", "a.Start", "a.Update", "animate",
                                              "render"}));
}

TEST_F(Lifecycle, FrameRunsAllNineStepsInOrder) {
  e().AddSystem<PhaseProbe>();
  e().AddSystem<EventsProbe>();
  e().RegisterScene("Next", [](Engine&) { gCalls.push_back("scene load"); });
  auto& probe = e().CreateObject("Probe").AddComponent<FrameProbe>();
  SceneObject& victim = e().CreateObject("Victim");
  victim.AddComponent<DestroyProbe>();
  probe.victim = Ref<SceneObject>(&victim);
  h->Step();  // lines everything up
  gCalls.clear();
  h->Step();
  // "Start" comes from the object made in the previous frame's Update. Destroy and LoadScene are
  // both called during "Update", yet take effect only after the end-of-frame routine, the destroy
  // before the load.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"input", "events", "physics", "Start", "Update",
                                              "routine", "delayed call", "animate", "render",
                                              "end-of-frame routine", "destroy", "scene load"}));
}

TEST_F(Lifecycle, AwakeAndEnableRunInsideTheCallThatActivates) {
  SceneObject& parent = e().CreateObject("P");
  parent.SetActive(false);
  SceneObject& child = e().CreateObject("C", &parent);
  child.AddComponentWith<Recorder>([](Recorder& c) { c.tag = "c"; });
  EXPECT_TRUE(gCalls.empty()) << "an object under an inactive parent must not wake";
  parent.SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  // Switching the parent off and on repeats OnDisable and OnEnable on the child, but Awake runs
  // only once in a component's life.
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  // The child's own flag was never touched; only its parent's state kept it from being active.
  EXPECT_TRUE(child.activeSelf());
}

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsNextFrame) {
  SceneObject& a = e().CreateObject("A");
  a.AddComponentWith<Recorder>([&](Recorder& c) {
    c.tag = "a";
    c.onUpdate = [&](Recorder& self) {
      // The frame count already reads 1 during the first frame's Update, so exactly one component
      // is added.
      if (self.engine().frameCount() == 1)
        self.gameObject().AddComponentWith<Recorder>([](Recorder& n) { n.tag = "n"; });
    };
  });
  h->Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                              "n.Awake", "n.OnEnable"}));
  gCalls.clear();
  h->Step();
  // Starts run ahead of all updates: the new component starts before the older "a" updates, and
  // then updates after it in the order they were added.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"n.Start", "a.Update", "n.Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndStopsStartAndUpdate) {
  SceneObject& a = e().CreateObject("A");
  SceneObject& b = e().CreateObject("B", &a);
  b.AddComponentWith<Recorder>([](Recorder& c) { c.tag = "b"; });
  engine::Ref<SceneObject> ra(a), rb(b);
  e().Destroy(a);
  EXPECT_TRUE(ra) << "destroy waits for the end of the frame";
  gCalls.clear();
  h->Step();
  // The component was awake and enabled, so it still gets OnDisable and OnDestroy, but no Start or
  // Update, although the destroy came before its first frame. Destroying the parent was enough to
  // reach it.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb) << "the whole subtree goes";
}

TEST_F(Lifecycle, DestroyDuringUpdateOfAnotherComponent) {
  // A killer destroys its victim from its Update, updating before or after it, in the frame
  // both start or a later one: the victim is not updated once destroyed, ends with the frame,
  // and the killer carries on.
  struct Case {
    const char* what;
    bool killerFirst;
    // Counted from 1, as frameCount reads during Update; in frame 1 the two Starts are part of the
    // expected calls.
    uint64_t frame;
    std::vector<std::string> thatFrame;
  } cases[] = {
      {"victim first, as both start",
       false,
       1,
       {"v.Start", "k.Start", "v.Update", "k.Update", "v.OnDisable", "v.OnDestroy"}},
      {"killer first, as both start",
       true,
       1,
       {"k.Start", "v.Start", "k.Update", "v.OnDisable", "v.OnDestroy"}},
      {"victim first, later", false, 3, {"v.Update", "k.Update", "v.OnDisable", "v.OnDestroy"}},
      {"killer first, later", true, 3, {"k.Update", "v.OnDisable", "v.OnDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning straight away would build the new harness while the old one was still alive.
    h.reset();  // one engine at a time
    h = Harness::Bare({.frameTime = 0.02});
    auto victim = [&] {
      e().CreateObject("V").AddComponentWith<Recorder>([](Recorder& r) { r.tag = "v"; });
    };
    auto killer = [&] {
      e().CreateObject("K").AddComponentWith<Recorder>([&](Recorder& r) {
        r.tag = "k";
        // The hook runs every frame but acts in the chosen one only, so the later frames show a
        // plain killer update.
        r.onUpdate = [frame = c.frame](Recorder& self) {
          if (self.engine().frameCount() != frame) return;
          if (auto* v = self.engine().Find("V")) self.engine().Destroy(*v);
        };
      });
    };
    if (c.killerFirst) {
      killer();
      victim();
    } else {
      victim();
      killer();
    }
    // Runs the frames before the kill: none for frame 1, two for frame 3. The clear that follows
    // then leaves the kill frame alone in the log.
    h->Step(int(c.frame) - 1);
    gCalls.clear();
    h->Step();
    EXPECT_EQ(gCalls, c.thatFrame);
    EXPECT_EQ(e().Find("V"), nullptr);
    gCalls.clear();
    h->Step();
    // The killer updates once and the victim adds nothing, so no call to it was left over for the
    // next frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"k.Update"}));
  }
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdateButKeepsStart) {
  auto& r = e().CreateObject("A").AddComponentWith<Recorder>([](Recorder& c) {
    c.tag = "a";
    // Disabled before it wakes: Awake runs all the same, while OnEnable and Start wait until it is
    // enabled.
    c.SetEnabled(false);
  });
  h->Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake"}));
  r.SetEnabled(true);
  h->Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  // Once started, disabling stops its updates, and enabling again starts nothing twice.
  gCalls.clear();
  r.SetEnabled(false);
  // Two frames pass without an entry, so the log goes straight from OnDisable to OnEnable.
  h->Step(2);
  r.SetEnabled(true);
  h->Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

TEST_F(Lifecycle, FixedStepsFollowElapsedTime) {
  auto& probe = e().AddSystem<PhaseProbe>();
  (void)probe;
  // Frames are now shorter than a physics step, so some frames run none and the time left over has
  // to carry on to the next.
  e().SetFixedFrameTime(1.0 / 60.0);
  gCalls.clear();
  h->Step(60);
  // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps.
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "physics"), 50) << "0.02 s steps";
}

TEST_F(Lifecycle, MeasuredFrameTimeIsClampedAfterAStall) {
  // With a fixed frame time of 0 the engine goes by the time passed to Frame, cut to at most 0.1
  // s.
  Engine clock({.fixedFrameTime = 0, .maxFrameTime = 0.1});
  clock.Frame(5.0);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 0.1f);
  clock.Frame(0.016);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 0.016f);
  // The clock adds up the clamped times, 0.1 + 0.016 = 0.116, so the rest of the 5 s stall is
  // dropped and not made up later.
  EXPECT_NEAR(clock.time(), 0.116, 1e-9);
}

}  // namespace
