#include "game/ui/calm_motion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"

namespace game {
namespace {
using engine::ClipProperty;
using engine::Curve;
using engine::Ease;
using engine::Keyframe;

// The hints show a child how to sweep the stick and where the switch is: their movement is
// the message, so it stays.
constexpr std::string_view kHints[] = {"tutorial", "MachineTutorial"};
// Longer stretches are slow drifts already; they keep their pace.
constexpr float kLongestArrival = 1.5f;
constexpr float kEpsilon = 1e-4f;

bool IsMovement(ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
    case ClipProperty::Scale:
    case ClipProperty::Rotation:
    case ClipProperty::AnchoredPosition:
    case ClipProperty::SizeDelta:
      return true;
    default:
      return false;
  }
}

bool IsHint(const engine::AnimationClip& clip) {
  return std::find(std::begin(kHints), std::end(kHints), clip.name()) != std::end(kHints);
}

float Travel(const Curve& c) {
  auto [lo, hi] = std::minmax_element(
      c.keys.begin(), c.keys.end(),
      [](const Keyframe& a, const Keyframe& b) { return a.value[0] < b.value[0]; });
  return hi->value[0] - lo->value[0];
}

bool IsSpin(const Curve& c) {
  return c.property == ClipProperty::Rotation && Travel(c) >= 360 - kEpsilon;
}

bool Differs(const Keyframe& a, const Keyframe& b, int n) {
  for (int k = 0; k < n; ++k)
    if (std::abs(a.value[k] - b.value[k]) > kEpsilon) return true;
  return false;
}

// A spin at a quarter of its pace; one of whole turns stays whole (at least one), so the pose
// it ends in is the one the next clip starts from.
void SlowSpin(Curve& c) {
  const float from = c.keys.front().value[0];
  const float travel = c.keys.back().value[0] - from;
  float factor = kCalmSpin;
  const float turns = std::abs(travel) / 360;
  if (turns >= 1 && std::abs(turns - std::round(turns)) < kEpsilon)
    factor = std::max(1.0f, std::round(turns * kCalmSpin)) / turns;
  for (Keyframe& k : c.keys) k.value[0] = from + (k.value[0] - from) * factor;
}

// A key where the movement turns back at once (no pause) is held between its neighbours:
// the overshoot of a landing, each swing of a wobble, the top of a pulse.
void HoldTurns(Curve& c, int n) {
  for (size_t i = 1; i + 1 < c.keys.size(); ++i)
    for (int k = 0; k < n; ++k) {
      const float a = c.keys[i - 1].value[k], next = c.keys[i + 1].value[k];
      float& b = c.keys[i].value[k];
      b = std::clamp(b, std::min(a, next), std::max(a, next));
    }
}

// Each stretch of movement becomes a short smooth ease ending where the stretch ended.
void ShortenArrivals(Curve& c, int n) {
  std::vector<Keyframe> out{c.keys.front()};
  for (size_t i = 1; i < c.keys.size(); ++i) {
    const Keyframe& prev = c.keys[i - 1];
    Keyframe key = c.keys[i];
    const float span = key.time - prev.time;
    if (key.ease != Ease::Step && Differs(prev, key, n) && span > kCalmEase &&
        span <= kLongestArrival) {
      Keyframe hold = prev;
      hold.time = key.time - kCalmEase;
      hold.ease = Ease::Linear;
      out.push_back(hold);
      key.ease = Ease::Smooth;
    } else if (key.ease == Ease::In && Differs(prev, key, n)) {
      key.ease = Ease::Smooth;  // no hard stop at the end
    }
    out.push_back(key);
  }
  c.keys = std::move(out);
}

bool HasSpin(const engine::AnimationClip& clip) {
  return std::any_of(clip.curves().begin(), clip.curves().end(), IsSpin);
}

}  // namespace

engine::ClipRef CalmClip(const engine::AnimationClip& clip) {
  auto calm = engine::AnimationClip::Make(clip.name(), clip.length());
  for (Curve c : clip.curves()) {
    if (IsMovement(c.property) && !IsHint(clip)) {
      const int n = engine::ValueSize(c.property);
      if (IsSpin(c)) {
        SlowSpin(c);
      } else {
        HoldTurns(c, n);
        ShortenArrivals(c, n);
      }
    }
    calm->AppendCurve(std::move(c));
  }
  for (const engine::ClipEvent& ev : clip.events()) calm->Event(ev.time, ev.method, ev.arg);
  return calm;
}

engine::ControllerRef CalmController(const engine::ControllerRef& lively) {
  if (!lively || lively->FindParam("bCalm") >= 0) return lively;
  auto calm = std::make_shared<engine::AnimatorController>(*lively);
  calm->EditStates([](engine::StateDef& state) {
    if (!state.clip || IsHint(*state.clip)) return;
    const bool spins = HasSpin(*state.clip);
    if (state.loop && spins) {
      // A loop keeps its seam: the whole state runs slower instead.
      state.speed *= kCalmSpin;
      return;
    }
    state.clip = CalmClip(*state.clip);
  });
  return calm;
}

void CalmParticles(engine::ParticleDef& def) {
  constexpr float s = kCalmParticleSpeed;
  def.rateOverTime *= kCalmParticleRate;
  for (engine::Burst& b : def.bursts)
    b.count = std::max(1, static_cast<int>(std::lround(b.count * kCalmParticleRate)));
  // Half the speed for twice the life, and a quarter of the pull: the same paths, slower.
  def.startSpeed = {def.startSpeed.min * s, def.startSpeed.max * s};
  def.lifetime = {def.lifetime.min / s, def.lifetime.max / s};
  def.gravity = def.gravity * (s * s);
  def.spin = {def.spin.min * kCalmSpin, def.spin.max * kCalmSpin};
}

void CalmNewObjects(engine::Engine& e, const std::vector<const engine::SceneObject*>& before) {
  // Many animators share one controller (every button's press): one calm copy each.
  std::map<const engine::AnimatorController*, engine::ControllerRef> made;
  for (const auto& root : e.roots()) {
    if (std::find(before.begin(), before.end(), root.get()) != before.end()) continue;
    std::vector<engine::Animator*> animators;
    root->GetComponentsInChildren(animators, /*includeInactive=*/true);
    for (engine::Animator* a : animators) {
      const engine::ControllerRef& lively = a->controller();
      if (!lively) continue;
      auto [it, fresh] = made.try_emplace(lively.get());
      if (fresh) it->second = CalmController(lively);
      if (it->second != lively) a->SetController(it->second);
    }
    std::vector<engine::ParticleSystem*> effects;
    root->GetComponentsInChildren(effects, /*includeInactive=*/true);
    for (engine::ParticleSystem* fx : effects) CalmParticles(fx->def);
  }
}

}  // namespace game
