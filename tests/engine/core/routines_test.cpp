// Routines and delayed calls: timing, cancellation, and routines that die with their object.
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

// Holds the routines and the delayed call under test. They write to log as they pass each point,
// with the frame count where timing matters, so an entry such as "w:end@3" checks order and frame
// together.
struct Runner : Component {
  std::vector<std::string> log;
  int cleanups = 0;

  Routine Wait(double seconds, std::string tag) {
    log.push_back(tag + ":begin@" + std::to_string(engine().frameCount()));
    co_await engine::Seconds(seconds);
    log.push_back(tag + ":end@" + std::to_string(engine().frameCount()));
  }
  Routine Guarded() {
    // The guard lives in the routine's own frame. Dropping a suspended routine destroys that frame
    // and its locals, so cleanups goes up even though the code after the wait does not run.
    engine::ScopeGuard guard([this] { ++cleanups; });
    co_await engine::Seconds(10);
    log.push_back("never");
  }
  Routine EveryFrame(int n) {
    for (int i = 0; i < n; ++i) {
      // Logs before it waits, so the first tick falls in the frame that starts the routine, and
      // one more wait follows the last tick.
      log.push_back("tick@" + std::to_string(engine().frameCount()));
      co_await engine::NextFrame();
    }
  }
  Routine Child() {
    co_await engine::Seconds(0.05);
    log.push_back("child");
  }
  Routine Parent() {
    // The parent stays suspended until the child has run to its end, which puts "child" before
    // "parent" in the log.
    co_await Child();
    log.push_back("parent");
  }
  Routine AtEnd() {
    co_await engine::EndOfFrame();
    log.push_back("end-of-frame@" + std::to_string(engine().frameCount()));
  }
  Routine StopsItself() {
    log.push_back("a");
    // Called while this routine is itself running, so the scheduler cannot free it on the spot;
    // the stop has to show at the next wait, which must not resume.
    StopAllRoutines();
    co_await engine::NextFrame();
    log.push_back("after-stop");
  }
  int* pings = nullptr;  // counts calls outside the component, which may be gone
  void Ping() {
    log.push_back("ping@" + std::to_string(engine().frameCount()));
    if (pings) ++*pings;
  }
  const engine::MessageTable* Messages() const override {
    // Built on the first call and shared by all Runners. It ties the name to the method, which is
    // how Invoke("Ping") finds it.
    static const auto table = engine::MessageTable().Add("Ping", &Runner::Ping);
    return &table;
  }
};

// The log must be set before the first frame is rendered, since Render writes through it without a
// check.
struct RenderMark : engine::EngineSystem {
  std::vector<std::string>* log = nullptr;
  void Render(Engine& e) override { log->push_back("render@" + std::to_string(e.frameCount())); }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    h = Harness::Bare();  // 1/60 s frames
    obj = &h->engine().CreateObject("R");
    r = &obj->AddComponent<Runner>();
  }
  std::unique_ptr<Harness> h;
  // Both pointers are borrowed from the engine inside h. They dangle once the object is destroyed
  // or h is reset, so tests that do either hold a Ref or leave them alone.
  SceneObject* obj;
  Runner* r;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitAndResumeAfterTheTime) {
  r->StartRoutine("w", r->Wait(0.05, "w"));
  // StartRoutine has already run the body up to its first wait when it returns, so the entry is
  // there before any step, in frame 0.
  EXPECT_EQ(r->log, (std::vector<std::string>{"w:begin@0"}));
  h->Step(2);
  EXPECT_EQ(r->log.size(), 1u);
  h->Step(1);  // 3 frames of 1/60 s make 0.05 s
  EXPECT_EQ(r->log.back(), "w:end@3");
}

TEST_F(Routines, NextFrameAndEndOfFrame) {
  std::vector<std::string> log;
  h->engine().AddSystem<RenderMark>().log = &log;
  r->StartRoutine(r->EveryFrame(3));
  // Tick 0 was logged at the start, steps 1 and 2 log the others, and step 3 resumes the last wait
  // and lets the loop end.
  h->Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
  r->log.clear();
  h->Step();  // the end-of-frame wait starts inside frame 4
  r->StartRoutine(r->AtEnd());
  h->Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"end-of-frame@5"}));
}

TEST_F(Routines, ChildRoutineRunsInline) {
  r->StartRoutine(r->Parent());
  // 0.1 s is six frames; the child's 0.05 s takes three of them.
  h->StepSeconds(0.1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(Routines, StopByNameAndStopAll) {
  r->StartRoutine("a", r->Wait(0.1, "a"));
  r->StartRoutine("b", r->Wait(0.1, "b"));
  r->StopRoutine("a");
  EXPECT_FALSE(r->IsRoutineRunning("a"));
  EXPECT_TRUE(r->IsRoutineRunning("b"));
  h->StepSeconds(0.2);
  // The wait of 0.1 s is six frames of 1/60 s. Routine a, begun first, left no end entry.
  EXPECT_EQ(r->log.back(), "b:end@6");
  r->StartRoutine("c", r->Wait(0.1, "c"));
  r->StartRoutine(r->Guarded());
  r->StopAllRoutines();
  EXPECT_EQ(r->cleanups, 1) << "scope guards run when a waiting routine is stopped";
  h->StepSeconds(0.2);
  // The 0.2 s above made twelve frames, so c began in frame 12. That entry is still the last one
  // after another 0.2 s, twice what c would have needed.
  EXPECT_EQ(r->log.back(), "c:begin@12");
}

TEST_F(Routines, ARoutineMayStopItself) {
  r->StartRoutine(r->StopsItself());
  h->Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"a"}));
}

TEST_F(Routines, EndWhenTheObjectIsDestroyedWhileWaiting) {
  r->StartRoutine(r->Guarded());
  Ref<Runner> ref(r);
  h->engine().Destroy(*obj);
  h->Step();
  EXPECT_FALSE(ref);
  // Checks that the scheduler has let go of the routine, not merely that it skips it.
  EXPECT_EQ(h->engine().scheduler().routineCount(), 0u);
  // Longer than the 10 s wait in Guarded, so a routine left behind would come due here.
  h->StepSeconds(11);  // nothing left to resume into freed memory
}

TEST_F(Routines, EndWhenTheObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
  r->StartRoutine("a", r->Wait(0.05, "a"));
  r->SetEnabled(false);
  h->StepSeconds(0.1);
  // Disabling the component does not touch the wait, which ends in frame 3 as usual.
  EXPECT_EQ(r->log.back(), "a:end@3");
  r->StartRoutine(r->Guarded());
  obj->SetActive(false);
  // Checked without a step: deactivating the object ends its routines, and runs their guards,
  // within the call.
  EXPECT_EQ(r->cleanups, 1);
  r->StartRoutine("late", r->Wait(0.05, "late"));
  EXPECT_FALSE(r->IsRoutineRunning("late")) << "an inactive object starts no routine";
}

TEST_F(Routines, DelayedCallsByNameWithCancel) {
  r->Invoke("Ping", 0.05);
  // A second call under the same name is kept beside the first. They fall due in frames 3 and 6,
  // so after three steps one has run and one is still waiting for CancelInvoke.
  r->Invoke("Ping", 0.1);
  h->Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"ping@3"}));
  EXPECT_TRUE(r->IsInvoking("Ping"));
  r->CancelInvoke("Ping");
  h->StepSeconds(0.2);
  EXPECT_EQ(r->log.size(), 1u);
}

// Destroys an object from its Update in a chosen frame, as a game controller would.
struct Destroyer : Component {
  // Must be set before the chosen frame comes, because Update uses it without a check.
  SceneObject* target = nullptr;
  uint64_t atFrame = 0;
  void Update() override {
    if (engine().frameCount() == atFrame) engine().Destroy(*target);
  }
};

TEST_F(Routines, DelayedCallDiesWithItsObject) {
  // One call falls due in frame 3 (0.05 s of 1/60 s frames), one long after the test. An
  // object destroyed earlier is gone by frame 3; one destroyed in that frame's updates is only
  // marked until the frame ends. Neither call may run, nor stay waiting, once it is destroyed.
  struct Case {
    const char* when;
    int destroyInFrame;  // -1: never; 0: before the first frame
    // What is left after 0.2 s: the pings that ran, and the calls still pending. For a target that
    // lives, the pending one is the 100 s call.
    int calls, waiting;
  } cases[] = {{"never destroyed", -1, 1, 1},
               {"destroyed before the first frame", 0, 0, 0},
               {"destroyed in the frame the call falls due", 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    h.reset();  // one engine at a time
    h = Harness::Bare();
    SceneObject& target = h->engine().CreateObject("Target");
    auto& runner = target.AddComponent<Runner>();
    int pings = 0;
    // The count is kept outside the component, so it can be read after the target has been
    // destroyed.
    runner.pings = &pings;
    runner.Invoke("Ping", 0.05);
    runner.Invoke("Ping", 100);
    if (c.destroyInFrame == 0) {
      h->engine().Destroy(target);
    } else if (c.destroyInFrame > 0) {
      // Sits on an object of its own, so it is not part of what it destroys.
      auto& d = h->engine().CreateObject("Destroyer").AddComponent<Destroyer>();
      d.target = &target;
      d.atFrame = uint64_t(c.destroyInFrame);
    }
    // Twelve frames, well past frame 3 and far short of the 100 s call.
    h->StepSeconds(0.2);
    EXPECT_EQ(pings, c.calls);
    int waiting = 0;
    h->engine().scheduler().ForEachPendingOwner([&](auto) { ++waiting; });
    EXPECT_EQ(waiting, c.waiting);
  }
}

}  // namespace
