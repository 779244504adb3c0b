/*
 * Drives animators frame by frame at a fixed step and checks the states, clocks, poses and events
 * that result. The state tests build a controller from clips, hand it to the fixture's Make,
 * advance whole frames, then compare x or the recorded events with values worked out from the
 * elapsed time. Tests that need a hierarchy build their own objects, and the ease test samples a
 * curve with no engine at all.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphic.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/group.h"

namespace engine {
namespace {

// Frame time exact in binary, so crossings land where the test says.
constexpr double kDt = 0.125;

// Records the animation events that reach its object.
class Recorder : public Component {
 public:
  // In order of arrival; a Ping is stored as "ping", a Note as the text its event carries.
  std::vector<std::string> heard;
  const MessageTable* Messages() const override {
    static const MessageTable table =
        MessageTable().Add("Note", &Recorder::Note).Add("Ping", &Recorder::Ping);
    return &table;
  }
  void Note(const std::string& what) { heard.push_back(what); }
  void Ping() { heard.push_back("ping"); }
};

// A graphic that draws nothing, to carry a colour.
class Swatch : public Graphic {
 public:
  void Draw(DrawContext&) override {}
};

// Moves x from 0 to 10 over one second.
ClipRef Slide(std::string name = "Slide") {
  // With linear keys x is ten times the state's time, so x reveals the clock: one 0.125 s frame
  // moves it by 1.25.
  auto clip = AnimationClip::Make(std::move(name));
  clip->Position("", {{0, {0, 0}}, {1, {10, 0}}});
  return clip;
}

// Owns the engine, with the animation system added before a test makes its first animator. obj_
// and recorder_ point into the engine's scene and follow the latest Make.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : engine_(EngineDef{.fixedFrameTime = kDt}) {
    engine_.AddSystem<AnimationSystem>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame();
  }
  // A second call leaves the earlier object running in the scene but redirects obj_, recorder_ and
  // X() to the new one, which lets a test loop over cases without mixing up their events.
  Animator& Make(ControllerRef ctl, bool enabled = true) {
    obj_ = &engine_.CreateObject("Machine");
    recorder_ = &obj_->AddComponent<Recorder>();
    return obj_->AddComponentWith<Animator>([&](Animator& a) {
      a.SetController(std::move(ctl));
      a.SetEnabled(enabled);
    });
  }
  float X() const { return obj_->localPosition().x; }

  Engine engine_;
  SceneObject* obj_ = nullptr;
  Recorder* recorder_ = nullptr;
};

// Two states switched by "bClose", as the curtain uses them.
ControllerRef Curtain() {
  // A single key is a constant pose, so entering "Closed" puts x at -5 at once. A condition
  // written without a value expects true.
  auto closed = AnimationClip::Make("Close");
  closed->Position("", {{0, {-5, 0}}});
  auto ctl = AnimatorController::Make();
  ctl->AddBool("bClose")
      .AddState({.name = "Opened", .clip = Slide("Open")})
      .AddState({.name = "Closed", .clip = closed})
      .AddTransition({.from = "Opened", .to = "Closed", .when = {{"bClose"}}})
      .AddTransition({.from = "Closed", .to = "Opened", .when = {{"bClose", false}}});
  return ctl;
}

// While disabled, the animator enters no state and writes no pose, however many frames pass. Its
// clock starts on enabling: two frames make 0.25 s, hence x = 2.5.
TEST_F(AnimatorTest, DefaultStateStartsWhenFirstEnabled) {
  Animator& anim = Make(Curtain(), /*enabled=*/false);
  Frames(3);
  EXPECT_EQ(anim.currentState(), "");
  EXPECT_EQ(X(), 0);
  anim.SetEnabled(true);
  Frames(2);
  EXPECT_EQ(anim.currentState(), "Opened");
  EXPECT_FLOAT_EQ(X(), 2.5f);
}

TEST_F(AnimatorTest, BoolSwitchesStatesBothWays) {
  Animator& anim = Make(Curtain());
  Frames(1);
  anim.SetBool("bClose", true);
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Closed");
  EXPECT_FLOAT_EQ(X(), -5);
  anim.SetBool("bClose", false);
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Opened");
  // The frame that takes the transition also advances the new state, so its clock reads one step,
  // not zero.
  EXPECT_FLOAT_EQ(anim.stateTime(), kDt);
}

// A trigger set and reset between frames leaves no trace. The second one is seen on the first of
// three frames, which already counts toward "Open", giving 0.375 s. As the transition starts from
// any state, a trigger left set would restart "Open" each frame and hold its time at 0.125 s.
TEST_F(AnimatorTest, TriggerIsConsumedByItsTransitionAndCanBeReset) {
  auto ctl = AnimatorController::Make();
  ctl->AddTrigger("tOpen")
      .AddState({.name = "Idle"})
      .AddState({.name = "Open", .clip = Slide()})
      .AddTransition({.from = kAnyState, .to = "Open", .when = {{"tOpen"}}});
  Animator& anim = Make(ctl);

  anim.SetTrigger("tOpen");
  anim.ResetTrigger("tOpen");
  Frames(2);
  EXPECT_EQ(anim.currentState(), "Idle");

  anim.SetTrigger("tOpen");
  Frames(3);
  EXPECT_EQ(anim.currentState(), "Open");
  EXPECT_FALSE(anim.IsTriggerSet("tOpen"));
  // Consumed: the any-state transition did not restart the state on later frames.
  EXPECT_FLOAT_EQ(anim.stateTime(), 3 * kDt);
}

TEST_F(AnimatorTest, ExitTimeHandsTheRestOfTheFrameToTheNextState) {
  auto ctl = AnimatorController::Make();
  ctl->AddState({.name = "Arrive", .clip = Slide()})
      .AddState({.name = "Idle", .clip = Slide(), .loop = true})
      .AddTransition({.from = "Arrive", .to = "Idle", .exitTime = 1.0f});
  Animator& anim = Make(ctl);
  // Three steps of 0.375 s overshoot the one-second clip, and the value is exact in binary, so the
  // remainder is exactly 0.125 s.
  engine_.SetFixedFrameTime(0.375);
  Frames(2);
  EXPECT_EQ(anim.currentState(), "Arrive");
  Frames(1);  // 1.125 s: the end came 0.125 s ago
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_FLOAT_EQ(anim.stateTime(), 0.125f);
  // "Idle" plays the same slide, so 1.25 shows that the remainder moved the pose as well as the
  // clock.
  EXPECT_FLOAT_EQ(X(), 1.25f);
}

TEST_F(AnimatorTest, SpeedZeroFreezesPoseEventsAndTransitions) {
  auto ctl = AnimatorController::Make();
  auto clip = AnimationClip::Make("Run");
  clip->Position("", {{0, {0, 0}}, {1, {10, 0}}}).Event(0.5f, "Ping");
  ctl->AddState({.name = "Run", .clip = clip})
      .AddState({.name = "Next"})
      .AddTransition({.from = "Run", .to = "Next", .exitTime = 1.0f});
  Animator& anim = Make(ctl);
  Frames(2);
  anim.SetSpeed(0);
  // Twenty frames are 2.5 s, enough to pass both the event at 0.5 s and the exit at 1 s if the
  // clock ran.
  Frames(20);
  EXPECT_FLOAT_EQ(X(), 2.5f);
  EXPECT_TRUE(recorder_->heard.empty());
  EXPECT_EQ(anim.currentState(), "Run");
  anim.SetSpeed(1);
  // From 0.25 s two frames land exactly on 0.5 s; an event fires when its time is reached, not
  // only when it is passed.
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(recorder_->heard.size(), 1u);
}

// The state's clock pauses at 0.5 s and resumes from there: one more frame gives 0.625 s and x =
// 6.25, overwriting the position set in between.
TEST_F(AnimatorTest, DisabledHoldsItsPoseAndContinuesWhereItStood) {
  Animator& anim = Make(Curtain());
  Frames(4);
  anim.SetEnabled(false);
  obj_->SetLocalPosition({7, 7});  // someone else moves it meanwhile: the animator keeps off
  Frames(10);
  EXPECT_EQ(obj_->localPosition(), Vec2(7, 7));
  anim.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Opened");
  EXPECT_FLOAT_EQ(anim.stateTime(), 5 * kDt);
  EXPECT_FLOAT_EQ(X(), 6.25f);
}

TEST_F(AnimatorTest, DeactivatedObjectStartsAfreshUnlessAskedToKeep) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    Animator& anim = Make(Curtain());
    anim.keepStateWhenDeactivated = keep;
    Frames(1);
    anim.SetBool("bClose", true);
    Frames(1);
    obj_->SetActive(false);
    obj_->SetActive(true);
    // No frame runs after reactivation, so the state must already be in place when SetActive
    // returns. Without keeping, the parameters fall back too; a surviving bClose would close the
    // curtain again on the next frame.
    EXPECT_EQ(anim.currentState(), keep ? "Closed" : "Opened");
    EXPECT_EQ(anim.GetBool("bClose"), keep);
  }
}

TEST_F(AnimatorTest, PlayStartsTheStateFromItsStart) {
  auto ctl = AnimatorController::Make();
  auto clip = AnimationClip::Make("ScaleUp");
  clip->Position("", {{0, {0, 0}}, {1, {10, 0}}}).Event(0, "Note", std::string("start"));
  ctl->AddState({.name = "Idle"}).AddState({.name = "ScaleUp", .clip = clip});
  Animator& anim = Make(ctl);
  anim.Play("ScaleUp");
  Frames(4);
  anim.Play("ScaleUp");  // again, mid-way: back to its first frame
  Frames(1);
  EXPECT_FLOAT_EQ(anim.stateTime(), kDt);
  EXPECT_FLOAT_EQ(X(), 1.25f);
  // The event at time 0 fires on each entry, including a replay of the state that is already
  // current.
  EXPECT_EQ(recorder_->heard, (std::vector<std::string>{"start", "start"}));

  anim.Play("NoSuchState");  // logged, ignored
  EXPECT_EQ(anim.currentState(), "ScaleUp");
}

TEST_F(AnimatorTest, EventsFireOnceAsTheirTimeIsCrossed) {
  struct Case {
    const char* name;
    bool loop;
    double frameTime;
    // Counts the entering frame too, which is why the loop below runs one fewer after its own
    // Frame call.
    int frames;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"small steps, once", false, 0.125, 20, {"a", "end"}},
      {"one big step past both", false, 5.0, 1, {"a", "end"}},
      // At a wrap the end of one pass and the start of the next are both crossed.
      {"loop wraps, in order", true, 0.125, 15, {"a", "end", "zero", "a"}},
      {"big step over three loops",
       true,
       3.0,
       1,
       {"a", "end", "zero", "a", "end", "zero", "a", "end", "zero"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AnimationClip::Make("Events");
    // Added out of time order on purpose: "zero" comes last here yet must be heard first.
    clip->Event(0.5f, "Note", std::string("a"))
        .Event(1.0f, "Note", std::string("end"))
        .Event(0.0f, "Note", std::string("zero"));
    auto ctl = AnimatorController::Make();
    ctl->AddState({.name = "S", .clip = clip, .loop = c.loop});
    // The state is entered on the first frame, which fires "zero" once; count from there.
    Make(ctl);
    engine_.SetFixedFrameTime(c.frameTime);
    engine_.Frame();
    Frames(c.frames - 1);
    // Stops the test before front() and erase() touch an empty vector.
    ASSERT_FALSE(recorder_->heard.empty());
    EXPECT_EQ(recorder_->heard.front(), "zero");
    recorder_->heard.erase(recorder_->heard.begin());
    EXPECT_EQ(recorder_->heard, c.heard);
  }
}

// A handler that switches the state: the old state's later events must not fire.
class Switcher : public Component {
 public:
  const MessageTable* Messages() const override {
    static const MessageTable table = MessageTable().Add("Switch", &Switcher::Switch);
    return &table;
  }
  // Runs while the animator is still delivering the frame's events, so Play has to work from
  // inside that delivery.
  void Switch() { GetComponent<Animator>()->Play("Other"); }
};

// One step of 1 s spans both events. Switch at 0.25 s moves to "Other", so Ping at 0.5 s is
// dropped; the recorder on the same object would have heard it.
TEST_F(AnimatorTest, HandlerThatPlaysAnotherStateCutsTheOldStateShort) {
  auto clip = AnimationClip::Make("First");
  clip->Event(0.25f, "Switch").Event(0.5f, "Ping");
  auto ctl = AnimatorController::Make();
  ctl->AddState({.name = "First", .clip = clip}).AddState({.name = "Other"});
  Animator& anim = Make(ctl);
  obj_->AddComponent<Switcher>();
  engine_.SetFixedFrameTime(1.0);
  Frames(1);
  EXPECT_EQ(anim.currentState(), "Other");
  EXPECT_TRUE(recorder_->heard.empty());
}

// Paths start below the animator's object, so "Panel/Icon" is a grandchild of the root. At 0.5 s
// the blended curves stand halfway (scale 1, 180 degrees, alpha 0.5), while the active flag waits
// for its key at 0.75 s. The missing target must not stop the other curves.
TEST_F(AnimatorTest, CurvesReachDescendantsByPath) {
  SceneObject& root = engine_.CreateObject("PopUp");
  SceneObject& panel = engine_.CreateObject("Panel", &root);
  SceneObject& icon = engine_.CreateObject("Icon", &panel);
  SceneObject& hint = engine_.CreateObject("Hint", &panel);
  Group& group = panel.AddComponent<Group>();
  Swatch& swatch = icon.AddComponent<Swatch>();

  auto clip = AnimationClip::Make("Show");
  clip->Scale("Panel", {{0, {0, 0}}, {1, {2, 2}}})
      .Rotation("Panel/Icon", {{0, 0}, {1, 360}})
      .Opacity("Panel", {{0, 0}, {1, 1}})
      .Tint("Panel/Icon", {{0, Color::White()}, {1, Color::Clear()}})
      .Active("Panel/Hint", {{0, false}, {0.75f, true}})
      .Position("Panel/Missing", {{0, {1, 1}}});
  auto ctl = AnimatorController::Make();
  ctl->AddState({.name = "Show", .clip = clip});

  std::vector<std::string> lines;
  // The sink writes into the local vector, so the old one is put back before the lines are
  // counted.
  LogSink old = SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  root.AddComponent<Animator>(ctl);
  Frames(4);  // 0.5 s
  EXPECT_EQ(panel.localScale(), Vec2(1, 1));
  EXPECT_FLOAT_EQ(icon.localRotation(), 180);
  EXPECT_FLOAT_EQ(group.alpha(), 0.5f);
  EXPECT_FLOAT_EQ(swatch.color().a, 0.5f);
  EXPECT_FALSE(hint.activeSelf());
  Frames(2);  // 0.75 s
  EXPECT_TRUE(hint.activeSelf());
  SetLogSink(old);

  int missing = 0;
  for (auto& l : lines) missing += l.find("'Panel/Missing'") != std::string::npos;
  EXPECT_EQ(missing, 1) << "a missing target is reported once, not every frame";
}

TEST_F(AnimatorTest, EnabledAndPictureCurvesStepAtTheirKeys) {
  SceneObject& lamp = engine_.CreateObject("Lamp");
  SceneObject& bulb = engine_.CreateObject("Bulb", &lamp);
  Swatch& glow = bulb.AddComponent<Swatch>();
  Recorder& other = bulb.AddComponent<Recorder>();
  SpriteRenderer& sprite = bulb.AddComponent<SpriteRenderer>();
  auto off = std::make_shared<Picture>(Picture::Kind::File, "off.svg");
  auto on = std::make_shared<Picture>(Picture::Kind::File, "on.svg");

  auto clip = AnimationClip::Make("Blink");
  // The linear ease on the middle key must make no difference: flags and pictures change only when
  // a key is reached. A null picture is a real key, which clears the sprite.
  clip->Enabled<Swatch>("Bulb", {{0, false}, {0.5f, true, Ease::Linear}, {1, false}})
      .Pictures("Bulb", {{0, off}, {0.25f, on}, {0.75f, nullptr}});
  auto ctl = AnimatorController::Make();
  ctl->AddState({.name = "Blink", .clip = clip});
  lamp.AddComponent<Animator>(ctl);

  struct Step {
    int frames;  // 0.125 s each
    bool glowing;
    const Picture* picture;
  };
  // Frame 2 lands on 0.25 s (picture on), frame 4 on 0.5 s (glow on), frame 6 on 0.75 s (picture
  // cleared) and frame 8 on 1 s (glow off).
  const Step steps[] = {{1, false, off.get()}, {1, false, on.get()}, {1, false, on.get()},
                        {1, true, on.get()},   {1, true, on.get()},  {1, true, nullptr},
                        {2, false, nullptr}};
  float at = 0;
  for (const Step& s : steps) {
    Frames(s.frames);
    at += s.frames * static_cast<float>(kDt);
    EXPECT_EQ(glow.enabled(), s.glowing) << "at " << at << " s: a flag has no in-between";
    EXPECT_EQ(sprite.picture().get(), s.picture) << "at " << at << " s";
  }
  EXPECT_TRUE(other.enabled()) << "only the component of the curve's type is switched";
}

TEST_F(AnimatorTest, CopyAnimatesItsOwnSubtree) {
  SceneObject& item = engine_.CreateObject("Item");
  SceneObject& part = engine_.CreateObject("Part", &item);
  auto clip = AnimationClip::Make("Wiggle");
  clip->Position("Part", {{0, {0, 0}}, {1, {8, 0}}});
  auto ctl = AnimatorController::Make();
  ctl->AddState({.name = "Wiggle", .clip = clip});
  item.AddComponent<Animator>(ctl);
  Frames(2);
  SceneObject& copy = engine_.Instantiate(item);
  // Moves the copied part off the curve, so the value read later can come only from the copy's own
  // animator. Two frames from a fresh start give 2; a copy that carried on from the original's
  // 0.25 s would give 4.
  copy.Find("Part")->SetLocalPosition({-1, 0});
  Frames(2);
  EXPECT_FLOAT_EQ(copy.Find("Part")->localPosition().x, 2) << "the copy starts afresh";
  EXPECT_FLOAT_EQ(part.localPosition().x, 4) << "and leaves the original's subtree alone";
}

// The ease on a key shapes the segment that leads to it. With keys 0 and 10 one second apart, the
// result is ten times the eased progress: Smooth at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625,
// hence 1.5625. Times outside the keys hold the nearest key's value.
TEST(AnimationClipTest, EasesShapeTheWayIntoAKey) {
  struct Case {
    Ease ease;
    float at;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 2.5f}, {Ease::Smooth, 0.25f, 1.5625f}, {Ease::Smooth, 0.5f, 5.0f},
      {Ease::In, 0.5f, 2.5f},      {Ease::Out, 0.5f, 7.5f},        {Ease::Step, 0.99f, 0.0f},
      {Ease::Step, 1.0f, 10.0f},   {Ease::Linear, -1.0f, 0.0f},    {Ease::Linear, 9.0f, 10.0f},
  };
  for (const Case& c : cases) {
    AnimationClip clip("c");
    // A rotation has one number per key, so element 0 of the sample is the whole value.
    clip.Rotation("", {{0, 0}, {1, 10, c.ease}});
    EXPECT_FLOAT_EQ(Sample(clip.curves()[0], c.at)[0], c.expected)
        << "ease " << int(c.ease) << " at " << c.at;
  }
}

}  // namespace
}  // namespace engine
