/*
 * Builds the state machine that an Animator steps through, by chained calls that append
 * parameters, states and transitions. Names are resolved to list indexes as each transition is
 * added, so the states and parameters it mentions must already exist. The Animator then works with
 * those indexes, both here and in its own parameter values. Contradictory or unknown definitions
 * end in Fatal while building, which lets the frame step use the indexes without checking them
 * again.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

AnimatorController& AnimatorController::AddBool(std::string name, bool initial) {
  if (FindParam(name) >= 0) Fatal("anim", "parameter '" + name + "' is defined twice");
  params_.push_back({std::move(name), ParamKind::Bool, initial});
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
  if (FindParam(name) >= 0) Fatal("anim", "parameter '" + name + "' is defined twice");
  params_.push_back({std::move(name), ParamKind::Trigger, false});
  return *this;
}

AnimatorController& AnimatorController::AddState(StateDef def) {
  if (def.layer < 0 || def.layer >= kMaxLayers)
    Fatal("anim", "state '" + def.name + "' is on layer " + std::to_string(def.layer) +
                      "; layers go from 0 to " + std::to_string(kMaxLayers - 1));
  if (def.speed < 0) Fatal("anim", "state '" + def.name + "' has a negative speed; use 0 or more");
  if (FindState(def.name, def.layer) >= 0)
    Fatal("anim",
          "state '" + def.name + "' is defined twice on layer " + std::to_string(def.layer));
  const int index = static_cast<int>(states_.size());
  // The first state added to a layer is its default until SetDefaultState names another.
  if (defaults_[def.layer] < 0) defaults_[def.layer] = index;
  // Counts up to the highest layer used: a single state on layer 2 makes three layers, and the two
  // empty ones have no default state.
  layerCount_ = std::max(layerCount_, def.layer + 1);
  states_.push_back({std::move(def), {}});
  return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view name, int layer) {
  const int s = FindState(name, layer);
  if (s < 0)
    Fatal("anim", "default state '" + std::string(name) + "' is not a state of layer " +
                      std::to_string(layer) + "; add the state first");
  defaults_[layer] = s;
  return *this;
}

AnimatorController& AnimatorController::EditStates(const std::function<void(StateDef&)>& edit) {
  for (State& state : states_) {
    // The edit works on a copy, so the fields that must not change can be compared with the
    // originals. Transitions refer to this state by index and stay within its layer, so they
    // remain valid.
    StateDef def = state.def;
    edit(def);
    if (def.name != state.def.name || def.layer != state.def.layer || def.loop != state.def.loop)
      Fatal("anim",
            "EditStates may change a state's clip and speed, not the name, layer or "
            "loop of '" +
                state.def.name + "'; build a new controller for that");
    state.def = std::move(def);
  }
  return *this;
}

AnimatorController& AnimatorController::AddTransition(TransitionDef def) {
  const bool any = def.from == kAnyState;
  int layer = def.layer;
  int from = -1;
  if (!any) {
    // A state name is searched on every layer; the transition lives on the layer it is found on.
    for (int l = 0; l < layerCount_ && from < 0; ++l)
      if ((from = FindState(def.from, l)) >= 0) layer = l;
    if (from < 0)
      Fatal("anim", "transition from unknown state '" + def.from + "'; add the state first");
  } else if (layer < 0 || layer >= kMaxLayers) {
    Fatal("anim", "any-state transition to '" + def.to + "' names layer " + std::to_string(layer));
  }
  Transition t;
  // The target is looked up on the source's layer only, so a transition cannot cross layers.
  t.to = FindState(def.to, layer);
  if (t.to < 0)
    Fatal("anim", "transition to unknown state '" + def.to + "' on layer " + std::to_string(layer) +
                      "; add the state first");
  for (const Condition& c : def.when) {
    const int p = FindParam(c.parameter);
    if (p < 0)
      Fatal("anim", "transition to '" + def.to + "' tests unknown parameter '" + c.parameter +
                        "'; add it with AddBool or AddTrigger");
    t.when.push_back({p, c.value});
  }
  t.exitTime = def.exitTime;
  t.toSelf = def.toSelf;
  if (!any && t.when.empty() && !t.exitTime)
    Fatal("anim", "transition '" + def.from + "' -> '" + def.to +
                      "' has neither conditions nor an exit time, so it would never let go");
  if (any)
    any_[layer].push_back(std::move(t));
  else
    states_[from].transitions.push_back(std::move(t));
  return *this;
}

// Returns an index into the one list shared by all layers. States are only ever appended, so an
// index stays valid.
int AnimatorController::FindState(std::string_view name, int layer) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].def.layer == layer && states_[i].def.name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParam(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
