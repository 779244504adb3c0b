// Sections: set-up and life · parameters and Play · the frame step · events · pose · system.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/render/graphic.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

using Transition = AnimatorController::Transition;

// Exit-time transitions taken in one frame; a chain of empty states cannot spin forever.
constexpr int kMaxHopsPerFrame = 8;
// A very long frame over a very short looping clip fires at most this many loops of events.
constexpr int kMaxLoopsPerFrame = 256;

// Needs static storage because currentState returns a reference to it. The other queries recognise
// the lack of a state by this name being empty.
const std::string kNoState;

}  // namespace

// ---- Set-up and life --------------------------------------------------------------------

Animator::Animator(const Animator& other)
    : Component(other),
      keepStateWhenDeactivated(other.keepStateWhenDeactivated),
      controller_(other.controller_),
      speed_(other.speed_) {}

// Clearing running_ drops the old run, and the new epoch tells a step already in progress to stop
// before it touches layers_ again. bindings_ goes too, since it is keyed by clip address and a
// later clip could reuse one. An inactive animator keeps its stale layers_ until EnsureRunning
// rebuilds them, which is why the queries test running_ before reading them.
void Animator::SetController(ControllerRef controller) {
  controller_ = std::move(controller);
  running_ = false;
  resetPending_ = false;
  ++epoch_;
  bindings_.clear();
  if (isActiveAndEnabled()) EnsureRunning();
}

void Animator::OnEnable() {
  system_ = engine().GetSystem<AnimationSystem>();
  if (!system_)
    Fatal("anim", "an Animator on '" + gameObject().name() +
                      "' was enabled without an AnimationSystem; add one with "
                      "engine.AddSystem<engine::AnimationSystem>() before building scenes");
  system_->Add(*this);
  EnsureRunning();
}

// Only marks the reset; EnsureRunning carries it out later. Until then the queries test
// resetPending_ and answer as if nothing had run.
void Animator::OnDisable() {
  if (system_) system_->Remove(*this);
  // Still enabled means the object went inactive (or is being destroyed), not SetEnabled.
  if (enabled() && !keepStateWhenDeactivated) resetPending_ = true;
}

// Runs on enabling, on each step and before each setter, so it does nothing when already running.
// Handling a pending reset here, before a setter writes, lets a value set on a deactivated object
// survive: the later OnEnable finds running_ true and rebuilds nothing.
void Animator::EnsureRunning() {
  if (resetPending_) {
    resetPending_ = false;
    running_ = false;
  }
  if (running_ || !controller_) return;
  running_ = true;
  // The assign below puts the serials back to 0, so a serial alone could look unchanged to a step
  // in progress. The epoch is what reveals the restart.
  ++epoch_;
  const AnimatorController& ctl = *controller_;
  layers_.assign(ctl.layerCount(), LayerRun{});
  for (int l = 0; l < ctl.layerCount(); ++l) layers_[l].state = ctl.defaultState(l);
  params_.clear();
  // params_ runs parallel to the controller's parameter list, so an index from FindParam fits
  // both.
  for (const auto& p : ctl.params()) params_.push_back(p.initial ? 1 : 0);
}

// The key, not the message, decides what counts as a repeat, so a wrong name used every frame logs
// once per action. The list is not copied with the animator, so a copy logs on its own account.
void Animator::Warn(const std::string& key, const std::string& line) const {
  for (const std::string& w : warned_)
    if (w == key) return;
  warned_.push_back(key);
  Log("anim", line);
}

// ---- Parameters and Play ----------------------------------------------------------------

int Animator::ParamIndex(std::string_view name, bool wantTrigger, const char* action) const {
  const int p = controller_ ? controller_->FindParam(name) : -1;
  const auto want =
      wantTrigger ? AnimatorController::ParamKind::Trigger : AnimatorController::ParamKind::Bool;
  // A parameter of the other kind counts as missing. Without a controller p is -1, and testing
  // that first keeps the null pointer from being dereferenced.
  if (p >= 0 && controller_->params()[p].kind == want) return p;
  const std::string what = wantTrigger ? "trigger" : "bool";
  Warn(std::string(action) + ":" + std::string(name),
       "'" + gameObject().name() + "' cannot " + action + " '" + std::string(name) +
           "': its state machine has no " + what + " by that name");
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  EnsureRunning();
  if (int p = ParamIndex(name, false, "set bool"); p >= 0) params_[p] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const int p = ParamIndex(name, false, "read bool");
  if (p < 0) return false;
  // Here params_ is empty or left over from an earlier run, so the answer is the initial value
  // that EnsureRunning would load.
  if (!running_ || resetPending_) return controller_->params()[p].initial;
  return params_[p] != 0;
}

void Animator::SetTrigger(std::string_view name) {
  EnsureRunning();
  if (int p = ParamIndex(name, true, "set trigger"); p >= 0) params_[p] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  EnsureRunning();
  if (int p = ParamIndex(name, true, "reset trigger"); p >= 0) params_[p] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int p = ParamIndex(name, true, "read trigger");
  return p >= 0 && running_ && !resetPending_ && params_[p] != 0;
}

void Animator::SetSpeed(float speed) {
  // Written as a negation so that NaN, which fails every such comparison, is rejected along with
  // negative numbers.
  if (!(speed >= 0))
    Fatal("anim", "Animator speed on '" + gameObject().name() +
                      "' must be 0 or more (0 freezes); it was " + std::to_string(speed));
  speed_ = speed;
}

void Animator::Play(std::string_view state, int layer) {
  EnsureRunning();
  // EnsureRunning has sized layers_ by now. A layer out of range leaves s at -1, so the indexing
  // further down is reached only with a valid layer.
  const int s = controller_ && layer >= 0 && layer < static_cast<int>(layers_.size())
                    ? controller_->FindState(state, layer)
                    : -1;
  if (s < 0) {
    Warn("play:" + std::to_string(layer) + ":" + std::string(state),
         "'" + gameObject().name() + "' has no state '" + std::string(state) + "' on layer " +
             std::to_string(layer) + "; Play ignored");
    return;
  }
  LayerRun& run = layers_[layer];
  // The serial rises even when the same state is replayed, so FireEvents or ApplyPose in progress
  // on this layer notices and leaves. The epoch stays as it is: after a Play from an event
  // handler, Advance still writes the new state's first pose and goes on to the other layers.
  run = {s, 0, true, run.serial + 1};
}

const std::string& Animator::currentState(int layer) const {
  if (!running_ || resetPending_ || layer < 0 || layer >= static_cast<int>(layers_.size()) ||
      layers_[layer].state < 0)
    return kNoState;
  return controller_->states()[layers_[layer].state].def.name;
}

bool Animator::IsInState(std::string_view state, int layer) const {
  return !currentState(layer).empty() && currentState(layer) == state;
}

float Animator::stateTime(int layer) const {
  if (currentState(layer).empty()) return 0;
  return layers_[layer].time;
}

float Animator::StateLength(int state) const {
  const ClipRef& clip = controller_->states()[state].def.clip;
  return clip ? clip->length() : 0.0f;
}

float Animator::normalizedTime(int layer) const {
  if (currentState(layer).empty()) return 0;
  const float len = StateLength(layers_[layer].state);
  // A state with no clip, or one of zero length, counts as finished. Otherwise the result is not
  // capped: 3 seconds into a 2 second clip gives 1.5.
  return len > 0 ? layers_[layer].time / len : 1.0f;
}

// ---- The frame step ---------------------------------------------------------------------

bool Animator::ConditionsHold(const Transition& t) const {
  for (const auto& c : t.when) {
    const bool isTrigger =
        controller_->params()[c.param].kind == AnimatorController::ParamKind::Trigger;
    const bool on = params_[c.param] != 0;
    // A trigger only has to be set; c.value matters for bools alone. An empty condition list
    // holds.
    if (isTrigger ? !on : on != c.value) return false;
  }
  return true;
}

namespace {
// Whether an exit time is met once per loop (below 1 in a looping state) or once for good.
bool ExitRepeats(const Transition& t, bool loop, float len) {
  // Reads exitTime without a test, so callers check first that it is set. In a looping 2 second
  // state, exit time 0.25 comes round at 0.5, 2.5 and 4.5, while 1.5 is met once, from 3 seconds
  // on.
  return loop && len > 0 && *t.exitTime < 1.0f;
}
}  // namespace

const Transition* Animator::ReadyTransition(int layer) const {
  const LayerRun& run = layers_[layer];
  const auto& st = controller_->states()[run.state];
  const float len = StateLength(run.state);
  // In a 2 second clip that does not loop, exit time 0.5 is met from 1 second on. A condition that
  // turns true at 1.7 can therefore still release the transition at the start of the next step.
  auto ready = [&](const Transition& t) {
    if (!ConditionsHold(t)) return false;
    if (!t.exitTime) return true;
    // A repeating exit time is only met as it is crossed (ExitInWindow).
    return !ExitRepeats(t, st.def.loop, len) && run.time >= *t.exitTime * len;
  };
  // Without the test on t.to, an any-state transition whose bool stays true would re-enter its own
  // target each frame and hold it at its start.
  for (const Transition& t : controller_->anyStateTransitions(layer))
    if ((t.toSelf || t.to != run.state) && ready(t)) return &t;
  for (const Transition& t : st.transitions)
    if (ready(t)) return &t;
  return nullptr;
}

const Transition* Animator::ExitInWindow(int layer, float from, float to, float& at) const {
  const LayerRun& run = layers_[layer];
  const auto& st = controller_->states()[run.state];
  const float len = StateLength(run.state);
  const Transition* best = nullptr;
  auto consider = [&](const Transition& t) {
    if (!t.exitTime || !ConditionsHold(t)) return;
    float c = *t.exitTime * len;
    if (ExitRepeats(t, st.def.loop, len)) {
      // The first crossing (exitTime + k) * len after `from`.
      const float k = std::max(0.0f, std::floor(from / len - *t.exitTime) + 1.0f);
      // With len 2, exit time 0.25 and from 1, k is floor(0.5 - 0.25) + 1 = 1 and the crossing
      // lies at 2.5. From 0 gives floor(-0.25) + 1 = 0, so 0.5.
      c = (*t.exitTime + k) * len;
    }
    // The window is open at its start, so a crossing met at the end of one step is not met again
    // in the next. The strict c < at gives a tie to the transition considered first, which puts
    // any-state ones ahead.
    if (c > from && c <= to && (!best || c < at)) {
      best = &t;
      at = c;
    }
  };
  for (const Transition& t : controller_->anyStateTransitions(layer))
    if (t.toSelf || t.to != run.state) consider(t);
  for (const Transition& t : st.transitions) consider(t);
  return best;
}

void Animator::Enter(int layer, const Transition& t) {
  // Taking the transition uses up the triggers it tests. Layers step in index order, so when two
  // could answer the same trigger in one frame, the lower layer gets it.
  for (const auto& c : t.when)
    if (controller_->params()[c.param].kind == AnimatorController::ParamKind::Trigger)
      params_[c.param] = 0;
  LayerRun& run = layers_[layer];
  run = {t.to, 0, true, run.serial + 1};
}

void Animator::Advance(float dt) {
  EnsureRunning();
  if (!running_) return;
  // A handler may replace the controller mid-step; keep the one being stepped alive.
  const ControllerRef keep = controller_;
  // Read after EnsureRunning, which may itself bump the epoch.
  const uint64_t epoch = epoch_;
  const float scaled = speed_ > 0 ? dt * speed_ : 0.0f;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    if (layers_[l].state < 0) continue;
    if (scaled > 0) AdvanceLayer(l, scaled);
    if (epoch_ != epoch || !isActiveAndEnabled()) return;
    // Layers write in index order, so where two animate the same property the higher layer's value
    // stays.
    ApplyPose(l);
    if (epoch_ != epoch || !isActiveAndEnabled()) return;
  }
}

void Animator::AdvanceLayer(int layer, float dt) {
  const uint64_t epoch = epoch_;
  // This transition is taken before time moves and costs none of it, so the new state receives the
  // whole of dt.
  if (const Transition* t = ReadyTransition(layer)) Enter(layer, *t);
  float remaining = dt;
  for (int hop = 0; hop < kMaxHopsPerFrame; ++hop) {
    LayerRun& run = layers_[layer];
    const float stateSpeed = controller_->states()[run.state].def.speed;
    const float from = run.time;
    const float to = from + remaining * stateSpeed;
    float at = 0;
    const Transition* exit = ExitInWindow(layer, from, to, at);
    const float until = exit ? at : to;
    // Set before the handlers run. Written afterwards, it would overwrite the 0 that a handler's
    // Play puts there, or the earlier moment FireEvents goes back to.
    run.time = until;
    if (!FireEvents(layer, from, until)) return;
    if (epoch_ != epoch) return;
    if (!exit) return;
    // With 0.1 seconds left at state speed 2, going from 0.9 to an exit at 1.0 costs 0.1 / 2 =
    // 0.05 and leaves 0.05 for the next state.
    remaining -= stateSpeed > 0 ? (at - from) / stateSpeed : remaining;
    Enter(layer, *exit);
    // With no time left the new state stays fresh, so its events at 0 fire in the next step.
    if (remaining <= 0) return;
  }
}

// ---- Events -----------------------------------------------------------------------------

bool Animator::FireEvents(int layer, float from, float to) {
  LayerRun& run = layers_[layer];
  // Read and cleared before any handler runs, so an event at 0 does not fire again when play
  // continues after a handler switched the animator off.
  const bool inclusive = run.fresh;
  run.fresh = false;
  const ClipRef clip = controller_->states()[run.state].def.clip;  // a copy: handlers may drop it
  if (!clip || clip->events().empty()) return true;
  const bool loop = controller_->states()[run.state].def.loop && clip->length() > 0;
  const float len = clip->length();
  const uint32_t serial = run.serial;
  const uint64_t epoch = epoch_;

  auto due = [&](float at) { return (at > from && at <= to) || (inclusive && at == from); };
  int k0 = 0, k1 = 0;
  if (loop) {
    k0 = static_cast<int>(std::floor(from / len));
    k1 = static_cast<int>(std::floor(to / len));
    // Raising k0 drops the oldest loops of an overlong window and keeps the latest ones.
    k0 = std::max(k0, k1 - kMaxLoopsPerFrame);
  }
  for (int k = k0; k <= k1; ++k) {
    for (const ClipEvent& ev : clip->events()) {
      // With len 1 and the window (0.9, 2.2], k runs from 0 to 2. An event at 0.5 is tried at 0.5,
      // 1.5 and 2.5, and only 1.5 is due.
      const float at = ev.time + static_cast<float>(k) * len;
      if (!due(at)) continue;
      SendMessage(gameObject(), ev.method, ev.arg, true);
      // The epoch is compared first because a new controller may have fewer layers, which would
      // put layers_[layer] out of range.
      if (epoch_ != epoch || layers_[layer].serial != serial) return false;
      if (!isActiveAndEnabled()) {
        // Switched off by the handler: continue right after this event when enabled again.
        layers_[layer].time = at;
        return false;
      }
    }
  }
  return true;
}

// ---- Pose -------------------------------------------------------------------------------

std::vector<Animator::Binding>& Animator::BindingsFor(const AnimationClip& clip) {
  for (ClipBindings& b : bindings_)
    if (b.clip == &clip) return b.bindings;
  // Holds one empty Binding per curve, in curve order, since ApplyPose uses one index for both.
  // The returned reference lasts only until another clip is added, as push_back may move the
  // entries.
  bindings_.push_back({&clip, std::vector<Binding>(clip.curves().size())});
  return bindings_.back().bindings;
}

namespace {

bool OnObjectOnly(ClipProperty p) {
  return p == ClipProperty::Position || p == ClipProperty::Scale || p == ClipProperty::Rotation ||
         p == ClipProperty::Active;
}

// Takes the first component that says it animates p. The holder and the result are the same
// component: Resolve keeps the holder in a Ref it can test later, and the interface as a plain
// pointer.
AnimatedProperties* PropertiesFor(const SceneObject& o, ClipProperty p, Component*& holder) {
  for (const auto& c : o.components())
    if (auto* props = dynamic_cast<AnimatedProperties*>(c.get()); props && props->Animates(p)) {
      holder = c.get();
      return props;
    }
  return nullptr;
}

const char* Lacks(ClipProperty p) {
  switch (p) {
    case ClipProperty::Opacity:
      return "which has no Group";
    case ClipProperty::Color:
      return "which has no image or other graphic";
    case ClipProperty::AnchoredPosition:
    case ClipProperty::SizeDelta:
      return "which has no rect layout";
    case ClipProperty::Enabled:
      return "which has no component of the curve's type";
    case ClipProperty::Picture:
      return "which has no image or sprite";
    default:
      return "which cannot take it";
  }
}

}  // namespace

SceneObject* Animator::Resolve(Binding& b, const Curve& curve, const AnimationClip& clip) {
  const bool wantsComponent = !OnObjectOnly(curve.property);
  // The stored target is used while its references hold. Otherwise the lookup runs again each
  // frame, so a target that appears later is picked up, although its absence is logged once.
  if (SceneObject* o = b.object.Get())
    if (!wantsComponent || b.component) return o;
  SceneObject* o = curve.path.empty() ? &gameObject() : gameObject().Find(curve.path);
  auto report = [&](const std::string& why) {
    if (b.reported) return;
    b.reported = true;
    Log("anim", "clip '" + clip.name() + "' on '" + gameObject().name() + "' animates the " +
                    PropertyName(curve.property) + " of '" + curve.path + "', " + why +
                    "; the curve is skipped");
  };
  if (!o) {
    report("which was not found");
    return nullptr;
  }
  Component* c = nullptr;
  AnimatedProperties* props = nullptr;
  switch (curve.property) {
    case ClipProperty::Color:
      c = o->GetComponent<Graphic>();
      break;
    case ClipProperty::Enabled:
      for (const auto& each : o->components())
        if (curve.isComponent && curve.isComponent(*each)) {
          c = each.get();
          break;
        }
      break;
    case ClipProperty::Picture:
      // A SpriteRenderer is preferred, and props then stays null, which tells ApplyPose to call
      // the renderer directly.
      c = o->GetComponent<SpriteRenderer>();
      if (!c) props = PropertiesFor(*o, curve.property, c);
      break;
    default:
      if (wantsComponent) props = PropertiesFor(*o, curve.property, c);
      break;
  }
  if (wantsComponent && !c) return report(Lacks(curve.property)), nullptr;
  // Stored only once everything needed was found, so ApplyPose can cast the component or use props
  // without further tests.
  b.object = o;
  b.component = c;
  b.props = props;
  return o;
}

void Animator::ApplyPose(int layer) {
  const LayerRun& run = layers_[layer];
  const ClipRef clip = controller_->states()[run.state].def.clip;
  if (!clip || clip->curves().empty()) return;
  const float len = clip->length();
  const bool loop = controller_->states()[run.state].def.loop && len > 0;
  // At 5 seconds, a looping 2 second clip is sampled at 1, while one that does not loop holds its
  // end at 2.
  const float t = loop ? std::fmod(run.time, len) : std::min(run.time, len);
  const uint64_t epoch = epoch_;
  const uint32_t serial = run.serial;
  std::vector<Binding>& bindings = BindingsFor(*clip);
  for (size_t i = 0; i < clip->curves().size(); ++i) {
    const Curve& curve = clip->curves()[i];
    SceneObject* o = Resolve(bindings[i], curve, *clip);
    if (!o) continue;
    const std::array<float, 4> v = Sample(curve, t);
    Component* c = bindings[i].component.Get();
    AnimatedProperties* props = bindings[i].props;
    // Waking or sleeping objects and components runs their callbacks, which may change this
    // animator.
    auto changed = [&] {
      // When this is true the remaining curves belong to a pose that is no longer current, so the
      // callers return instead of going on.
      return epoch_ != epoch || layers_[layer].serial != serial || !isActiveAndEnabled();
    };
    switch (curve.property) {
      case ClipProperty::Position:
        o->SetLocalPosition({v[0], v[1]});
        break;
      case ClipProperty::Scale:
        o->SetLocalScale(Vec2{v[0], v[1]});
        break;
      case ClipProperty::Rotation:
        o->SetLocalRotation(v[0]);
        break;
      case ClipProperty::Color:
        static_cast<Graphic*>(c)->SetColor({v[0], v[1], v[2], v[3]});
        break;
      case ClipProperty::Active:
        // Acts only on a difference, so the callbacks run when the value changes and not on each
        // frame.
        if (o->activeSelf() != (v[0] > 0.5f)) {
          o->SetActive(v[0] > 0.5f);
          if (changed()) return;
        }
        break;
      case ClipProperty::Enabled:
        if (c->enabled() != (v[0] > 0.5f)) {
          c->SetEnabled(v[0] > 0.5f);
          if (changed()) return;
        }
        break;
      case ClipProperty::Picture: {
        // Rounds to the nearest index, so 1.6 picks picture 2; an index past the end shows the
        // last picture.
        const auto index = static_cast<size_t>(v[0] + 0.5f);
        const PictureRef& picture = curve.pictures[std::min(index, curve.pictures.size() - 1)];
        if (props)
          props->SetAnimatedPicture(picture);
        else
          static_cast<SpriteRenderer*>(c)->SetPicture(picture);
        break;
      }
      case ClipProperty::Opacity:
      case ClipProperty::AnchoredPosition:
      case ClipProperty::SizeDelta:
        // Resolve finds these properties only through AnimatedProperties, so props is set here.
        props->SetAnimated(curve.property, v);
        break;
    }
  }
}

// ---- System -----------------------------------------------------------------------------

void AnimationSystem::Add(Animator& a) {
  animators_.Add(a);
}

void AnimationSystem::Remove(Animator& a) {
  animators_.Remove(a);
}

// dt is passed on unscaled; each animator applies its own speed in Advance.
void AnimationSystem::Animate(Engine&, float dt) {
  // Animators woken by an event in this pass start moving next frame.
  animators_.ForEach([dt](Animator& a) { a.Advance(dt); });
  // Waits until the pass is over, because handlers can disable animators and so call Remove while
  // the list is being walked.
  animators_.Compact();
}

}  // namespace engine
