// State machines for animators: states by name on layers, bool and trigger parameters, and
// transitions on conditions and exit time. A controller is a definition, shared by every
// animator that uses it (a button's press look is defined once for all buttons).
//
//   auto curtain = engine::AnimatorController::Make();
//   curtain->AddBool("bClose")
//       .AddState({.name = "Opened", .clip = openClip})        // the first state is the default
//       .AddState({.name = "Closed", .clip = closeClip})
//       .AddTransition({.from = "Opened", .to = "Closed", .when = {{"bClose"}}})
//       .AddTransition({.from = "Closed", .to = "Opened", .when = {{"bClose", false}}});
//
// Transitions are immediate (no cross-fade). States, then parameters, must exist before a
// transition names them; a wrong name in a builder aborts with the name and the fix.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

// `from` of a transition that may leave any state of its layer.
inline constexpr const char* kAnyState = "*";

struct StateDef {
  std::string name;
  ClipRef clip;       // nullptr: a state that animates nothing (it lasts no time)
  float speed = 1;    // multiplies the animator's speed; 0 or more
  bool loop = false;  // plays the clip again from its start when it ends
  int layer = 0;      // 0..kMaxLayers-1; later layers write over earlier ones
};

// A bool parameter equal to `value`, or a trigger that is set (`value` is ignored).
struct Condition {
  std::string parameter;
  bool value = true;
};

struct TransitionDef {
  std::string from;  // a state name, or kAnyState
  std::string to;
  std::vector<Condition> when;  // all must hold; set triggers among them are consumed
  // Normalized time of `from` (1 = the end of its clip) before which the transition waits.
  // In a looping state an exit time below 1 is met once in every loop.
  std::optional<float> exitTime;
  int layer = 0;        // only for kAnyState; otherwise the layer of `from`
  bool toSelf = false;  // kAnyState only: may restart the state it is already in
};

class AnimatorController {
 public:
  static constexpr int kMaxLayers = 8;
  static std::shared_ptr<AnimatorController> Make() {
    return std::make_shared<AnimatorController>();
  }

  AnimatorController& AddBool(std::string name, bool initial = false);
  AnimatorController& AddTrigger(std::string name);
  // The first state added to a layer is its default until SetDefaultState names another.
  AnimatorController& AddState(StateDef def);
  AnimatorController& SetDefaultState(std::string_view name, int layer = 0);
  AnimatorController& AddTransition(TransitionDef def);
  // Changes every state's definition in place (its clip, speed); names, layers and loops must
  // stay as they are. For a fresh copy that no animator plays yet:
  //   auto calm = std::make_shared<AnimatorController>(*shared); calm->EditStates(...);
  AnimatorController& EditStates(const std::function<void(StateDef&)>& edit);

  // ---- Read by animators ----------------------------------------------------------------
  enum class ParamKind : uint8_t { Bool, Trigger };
  struct Param {
    std::string name;
    ParamKind kind;
    bool initial;
  };
  struct CompiledCondition {
    int param;
    bool value;
  };
  struct Transition {
    int to;
    std::vector<CompiledCondition> when;
    std::optional<float> exitTime;
    bool toSelf;
  };
  struct State {
    StateDef def;
    std::vector<Transition> transitions;  // leaving this state, in the order added
  };

  int layerCount() const { return layerCount_; }
  int defaultState(int layer) const { return layer < layerCount_ ? defaults_[layer] : -1; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& anyStateTransitions(int layer) const { return any_[layer]; }
  const std::vector<Param>& params() const { return params_; }
  // -1 when there is none by that name.
  int FindState(std::string_view name, int layer) const;
  int FindParam(std::string_view name) const;

 private:
  std::vector<State> states_;
  std::vector<Param> params_;
  std::vector<Transition> any_[kMaxLayers];
  int defaults_[kMaxLayers] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int layerCount_ = 0;
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
