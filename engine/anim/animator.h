// Animator: plays an AnimatorController's states on its object, advanced by the
// AnimationSystem in the engine's Animate phase (after Update and routines, before drawing).
//
//   auto& anim = curtainObject.AddComponent<engine::Animator>(curtainController);
//   anim.SetBool("bClose", true);          // the transition happens in this frame's Animate
//   anim.Play("ScaleUp");                  // from its start, on layer 0
//   anim.SetSpeed(0);                      // frozen on the current frame
//   anim.SetEnabled(false);                // holds its pose; enabling again continues
//
// Life: the default state of each layer starts when the animator is first enabled on an active
// object. Disabling the component holds the pose and the place in the clip; deactivating its
// object resets it (states and parameters) for the next activation, unless
// keepStateWhenDeactivated. Parameters and Play may be set while disabled; they take effect
// when it runs.
//
// Each frame, per layer: transitions whose conditions hold are taken; time moves by
// dt * speed() * the state's speed; exit-time transitions are taken at the exact moment they
// are met (the rest of the frame's time goes to the next state); every event whose time was
// crossed fires once, in time order, also when a long frame jumps past several or the clip
// wraps; then the pose of the current state is written. Properties a state does not animate
// keep whatever value they have. Events call SendMessage on the animator's object and log when
// nothing answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animated_properties.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

class AnimationSystem;

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(ControllerRef controller) : controller_(std::move(controller)) {}
  // A copy takes the controller, speed and flags; it starts afresh, bound to its own subtree.
  Animator(const Animator& other);

  // Replaces the state machine; the animator starts afresh with it.
  void SetController(ControllerRef controller);
  const ControllerRef& controller() const { return controller_; }

  // Plays `state` of `layer` from its start (also the state already playing). An unknown
  // name logs once and changes nothing.
  void Play(std::string_view state, int layer = 0);

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Playback speed of every layer (default 1). 0 freezes on the current frame: no time
  // passes, no transitions or events, the pose stays. Below 0 is a mistake and aborts.
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  // Keep states and parameters when the object is deactivated (default false: reset).
  bool keepStateWhenDeactivated = false;

  // ---- State of play --------------------------------------------------------------------
  // Name of the layer's current state; empty before the animator first runs.
  const std::string& currentState(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  // Seconds of clip time played in the current state (grows past the end; loops included).
  float stateTime(int layer = 0) const;
  // stateTime over the clip's length: 1 = the end of the first pass.
  float normalizedTime(int layer = 0) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  struct Binding {
    Ref<SceneObject> object;
    Ref<Component> component;  // the component that holds the value, for all but transforms
    AnimatedProperties* props = nullptr;  // `component` when it is reached through that
    bool reported = false;                // the missing target has been logged
  };
  struct ClipBindings {
    const AnimationClip* clip;
    std::vector<Binding> bindings;  // one per curve
  };
  struct LayerRun {
    int state = -1;
    float time = 0;
    bool fresh = true;    // nothing of this state has played yet: events at 0 are still due
    uint32_t serial = 0;  // bumped on every entry, so a step sees a handler's Play
  };

  // Called by the AnimationSystem once per frame while enabled and active.
  void Advance(float dt);
  void EnsureRunning();
  void AdvanceLayer(int layer, float dt);
  // The first transition that may be taken now (conditions hold, exit time passed), or -1.
  // Any-state transitions come first, then the state's own, in the order added.
  const AnimatorController::Transition* ReadyTransition(int layer) const;
  // The first exit-time transition met in (from, to] of state time; `at` gets the moment.
  const AnimatorController::Transition* ExitInWindow(int layer, float from, float to,
                                                     float& at) const;
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void Enter(int layer, const AnimatorController::Transition& t);
  // Fires the events in (from, to] of the current state (or [0, to] when fresh). Returns false
  // when a handler changed the animator so that this layer's step must end.
  bool FireEvents(int layer, float from, float to);
  void ApplyPose(int layer);
  std::vector<Binding>& BindingsFor(const AnimationClip& clip);
  SceneObject* Resolve(Binding& b, const Curve& curve, const AnimationClip& clip);
  float StateLength(int state) const;
  int ParamIndex(std::string_view name, bool wantTrigger, const char* action) const;
  void Warn(const std::string& key, const std::string& line) const;

  ControllerRef controller_;
  float speed_ = 1;
  bool running_ = false;       // runtime set up (default states chosen, parameters set)
  bool resetPending_ = false;  // the object was deactivated: start afresh next time
  uint64_t epoch_ = 0;         // bumped by Play and restarts, so a step can see it changed
  std::vector<LayerRun> layers_;
  std::vector<char> params_;
  std::vector<ClipBindings> bindings_;
  mutable std::vector<std::string> warned_;
  AnimationSystem* system_ = nullptr;
  int slot_ = -1;  // index in the system's list while running
};

// Advances every running animator once per frame. Add it to the engine before any scene with
// animators is built: engine.AddSystem<engine::AnimationSystem>().
class AnimationSystem : public EngineSystem {
 public:
  void Animate(Engine& engine, float dt) override;

 private:
  friend class Animator;
  void Add(Animator& a);
  void Remove(Animator& a);

  SlotList<Animator, &Animator::slot_> animators_;
};

}  // namespace engine
