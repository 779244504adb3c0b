// Reduced motion for what the scene builders made: their clips and particle effects, calmed as
// a scene is built, so no builder needs a second, calm copy of its animations.
//
// A calm clip keeps its length, its events and every curve that is not a movement (opacity,
// colours, pictures, flags), so the steps of the game keep their times. Movements change:
// - a key where the movement turns back without a pause (a bounce past the goal, a wobble, a
//   shake, a pulse) is held at the goal, so arrivals land without overshoot and wobbles vanish;
// - an arrival (one stretch of movement up to a second or so) becomes a short smooth ease that
//   ends when the original ended;
// - a spin (a turn of a full circle or more) turns at a quarter of its pace (a looping spin by
//   its state's speed, so it still loops seamlessly).
// Hints that show the child what to do keep their movement. Controllers with a bool "bCalm"
// (the curtain) know a calm way of their own and are left to it.
//
// Particles: fewer, slower and spinning less, along the same paths.
#pragma once

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"

namespace engine {
class Engine;
class SceneObject;
struct ParticleDef;
}  // namespace engine

namespace game {

// Seconds of the short ease an arrival becomes.
inline constexpr float kCalmEase = 0.4f;
// Pace of a spin, of the particles' speed and of their number, against the lively game.
inline constexpr float kCalmSpin = 0.25f;
inline constexpr float kCalmParticleSpeed = 0.5f;
inline constexpr float kCalmParticleRate = 0.35f;

engine::ClipRef CalmClip(const engine::AnimationClip& clip);
// A calm copy of the controller (its hints and a "bCalm" controller as they are).
engine::ControllerRef CalmController(const engine::ControllerRef& lively);
void CalmParticles(engine::ParticleDef& def);

// Calms the animators and particle effects under every root of the engine that is not in
// `before` (the roots a scene build has just made; taken as the build began).
void CalmNewObjects(engine::Engine& engine, const std::vector<const engine::SceneObject*>& before);

}  // namespace game
