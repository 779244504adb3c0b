// Sections: play and stop · simulation · emission · drawing · system.
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"

namespace engine {
namespace {

// Reads a curve at t, held flat beyond its ends; keys must be in ascending t. With values 1 at t 0
// and 3 at t 0.5, t 0.25 gives 2. Two keys at the same t make a hard step: the first value holds
// at that t, the second just after it.
template <class Key, class V, class Get, class Lerp>
V Piecewise(const std::vector<Key>& keys, float t, V fallback, Get get, Lerp lerp) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().t) return get(keys.front());
  if (t >= keys.back().t) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      return lerp(get(keys[i - 1]), get(keys[i]), span > 0 ? (t - keys[i - 1].t) / span : 1.0f);
    }
  return get(keys.back());
}

}  // namespace

// ---- Play and stop ------------------------------------------------------------------------

void ParticleSystem::OnEnable() {
  system_ = engine().GetSystem<FxSystem>();
  if (!system_)
    Fatal("fx", "a ParticleSystem on '" + gameObject().name() +
                    "' was enabled without an FxSystem; add one with "
                    "engine.AddSystem<engine::FxSystem>() before building scenes");
  system_->Add(*this);
  // Disabling only the component keeps its particles and playing_. Without the playing_ test,
  // enabling it again would restart an effect that had stopped emitting and was just fading out.
  if (def.playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() {
  if (system_) system_->Remove(*this);
  // Still enabled means the object went inactive: nothing lingers for its next appearance.
  if (enabled()) Stop(StopMode::Clear);
}

void ParticleSystem::Play() {
  if (isPlaying() && emitting_) return;
  EnsureSeeded();
  playing_ = true;
  emitting_ = true;
  fresh_ = true;
  // A start delay is negative time: with 0.5 the clock starts at -0.5, and nothing is born until
  // it reaches 0. Particles left from an earlier run stay.
  time_ = -def.startDelay;
  rateCarry_ = 0;
}

void ParticleSystem::Stop(StopMode mode) {
  emitting_ = false;
  if (mode == StopMode::Clear) {
    particles_.clear();
    playing_ = false;
  } else if (particles_.empty()) {
    // With particles still in flight playing_ stays true, and Simulate clears it once the last one
    // has died.
    playing_ = false;
  }
}

void ParticleSystem::SetSeed(uint64_t seed) {
  def.seed = seed;
  seeded_ = false;
  EnsureSeeded();
}

void ParticleSystem::EnsureSeeded() {
  if (seeded_) return;
  seeded_ = true;
  uint64_t seed = def.seed;
  // Seed 0 means "pick one". Without a Device it comes from the object's name, so objects of the
  // same name get the same sequence; | 1 keeps it from being 0.
  if (seed == 0) {
    Device* device = gameObject().engine().GetSystem<Device>();
    seed = device ? static_cast<uint64_t>(device->Range(1, INT_MAX))
                  : std::hash<std::string>{}(gameObject().name()) | 1;
  }
  rng_ = seed;
}

// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
uint64_t ParticleSystem::NextRandom() {
  uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

float ParticleSystem::Random01() {
  // The top 24 bits fill a float's precision exactly, and 16777216 is 2^24, so the result lies in
  // [0, 1) and never rounds up to 1.
  return static_cast<float>(NextRandom() >> 40) * (1.0f / 16777216.0f);
}

// ---- Simulation ---------------------------------------------------------------------------

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
  return p.color * Piecewise(
                       def.colorOverLife, t, Color::White(),
                       [](const ColorKey& k) { return k.color; }, Color::Lerp);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
  return p.size * Piecewise(
                      def.sizeOverLife, t, 1.0f, [](const SizeKey& k) { return k.size; },
                      [](float a, float b, float u) { return a + (b - a) * u; });
}

void ParticleSystem::Simulate(float dt) {
  if (!IsAlive()) return;
  Vec2 gravity = def.gravity;
  if (def.space == SimulationSpace::Local)
    gravity = gameObject().WorldMatrix().Inverse().ApplyVector(gravity);
  // Existing particles move before new ones are born, because EmitOne already advances a newborn
  // by its age; the other order would move it twice.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Removing the dead before emission frees their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_ && emitting_) {
    const float from = time_;
    const float to = time_ + dt;
    time_ = to;
    // Windows are open at the start and closed at the end, so a burst at time 0 would be missed
    // when the clock starts there. With a delay of 0.5 and a first step of 0.5, the window (-0.5,
    // 0] catches it, and clearing fresh_ keeps the next window from firing it again.
    const bool inclusive = fresh_ && from >= 0;
    if (to >= 0) fresh_ = false;  // the first window that reaches 0 uses it up
    if (def.emission) {
      // Rate: particles born evenly over the part of the frame inside the cycle, each aged by
      // the time since its birth so a stream does not clump into frame-sized bunches.
      const float a = std::max(from, 0.0f);
      const float b = def.loop ? to : std::min(to, def.duration);
      if (b > a && def.rateOverTime > 0) {
        // The fraction is carried over: rate 50 over 0.03 s gives 1.5, so one particle now and 0.5
        // kept; the next such frame reaches 2 and emits two.
        rateCarry_ += def.rateOverTime * (b - a);
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne(to - (a + (b - a) * (i + 1) / static_cast<float>(n)));
      }
      // Bursts: each fires once as the cycle's time crosses it, every cycle when looping.
      auto due = [&](float at) { return (at > from && at <= to) || (inclusive && at == from); };
      const float len = def.duration;
      const bool cycles = def.loop && len > 0;
      int k0 = 0, k1 = 0;
      if (cycles) {
        k0 = static_cast<int>(std::floor(std::max(from, 0.0f) / len));
        // A long frame can span many short cycles; the cap limits the work to 17 of them, and
        // bursts of later ones are dropped.
        k1 = std::min(static_cast<int>(std::floor(std::max(to, 0.0f) / len)), k0 + 16);
      }
      for (int k = k0; k <= k1; ++k)
        for (const Burst& burst : def.bursts)
          for (int c = 0; c < burst.cycles; ++c) {
            const float inCycle = burst.time + static_cast<float>(c) * burst.interval;
            // When looping, a burst at exactly len would fall on the start of the next cycle, so
            // it is left out. A single run has no next cycle and still fires it.
            if (cycles ? inCycle >= len : inCycle > len) continue;
            const float at = inCycle + static_cast<float>(k) * len;
            if (due(at))
              for (int i = 0; i < burst.count; ++i) EmitOne(to - at);
          }
    }
    if (!def.loop && to >= def.duration) emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

// ---- Emission -----------------------------------------------------------------------------

void ParticleSystem::Emit(int count) {
  // Emit works without Play, so the generator may not be seeded yet. It leaves emitting_ alone: on
  // a stopped effect, playing_ lasts only until these particles die.
  EnsureSeeded();
  for (int i = 0; i < count; ++i) EmitOne(0);
  if (count > 0) playing_ = true;
}

// Adds one particle born age seconds ago, or none when the effect is full.
void ParticleSystem::EmitOne(float age) {
  if (static_cast<int>(particles_.size()) >= def.maxParticles) return;
  Particle p;
  // The floor keeps the age / lifetime divisions away from zero.
  p.lifetime = std::max(Pick(def.lifetime), 1e-4f);
  if (age >= p.lifetime) return;  // born and gone within the same frame
  const ShapeDef& s = def.shape;
  Vec2 pos{}, dir{0, 1};
  switch (s.type) {
    case EmitterShape::Point: {
      const float a = Random01() * 2 * kPi;
      dir = {std::cos(a), std::sin(a)};
      break;
    }
    case EmitterShape::Circle: {
      const float a = Random01() * 2 * kPi;
      // Area grows with the square of the radius, so the root spreads points evenly: a draw of
      // 0.25 gives half the radius, which encloses a quarter of the area. Without it they would
      // crowd the centre.
      const float r = s.fromEdge ? s.radius : s.radius * std::sqrt(Random01());
      dir = {std::cos(a), std::sin(a)};
      pos = dir * r;
      break;
    }
    case EmitterShape::Box:
      pos = {(Random01() - 0.5f) * s.box.x, (Random01() - 0.5f) * s.box.y};
      break;
    case EmitterShape::Cone: {
      pos = {(Random01() * 2 - 1) * s.radius, 0};
      // The angle is a half-width: 30 spreads directions from -30 to 30 degrees around straight
      // up, and 0 gives (0, 1).
      const float a = (Random01() * 2 - 1) * s.angle * kDegToRad;
      dir = {-std::sin(a), std::cos(a)};
      break;
    }
  }
  const float speed = Pick(def.startSpeed);
  p.size = Pick(def.startSize);
  p.rotation = Pick(def.startRotation);
  p.spin = Pick(def.spin);
  p.color = def.startColor;
  // World particles are placed once, at birth, and do not follow the object afterwards.
  // Normalizing the direction keeps the object's scale out of the speed, though it still stretches
  // the emitter shape.
  if (def.space == SimulationSpace::World) {
    const Affine m = gameObject().WorldMatrix();
    pos = m.Apply(pos);
    dir = m.ApplyVector(dir).Normalized();
    p.rotation += gameObject().rotation();
  }
  p.velocity = dir * speed;
  // Catch up on the time since its birth within this frame.
  Vec2 gravity = def.gravity;
  if (def.space == SimulationSpace::Local)
    gravity = gameObject().WorldMatrix().Inverse().ApplyVector(gravity);
  // Velocity before position, the same order as in Simulate.
  p.velocity += gravity * age;
  p.position = pos + p.velocity * age;
  p.rotation += p.spin * age;
  p.age = age;
  particles_.push_back(p);
}

// ---- Drawing ------------------------------------------------------------------------------

void ParticleSystem::Draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  const Affine space = def.space == SimulationSpace::Local ? gameObject().WorldMatrix() : Affine{};
  const Texture* texture = nullptr;
  if (def.sprite && def.sprite->ok()) {
    // One raster for the whole effect, at the size of its largest particle.
    float largest = 0;
    // Sizes change over life, so the largest is measured anew on each draw.
    for (const Particle& p : particles_) largest = std::max(largest, SizeOf(p));
    texture = def.sprite->TextureFor(ctx.PixelSize(space, {largest, largest}));
    // Its raster is still being made: the effect shows from the next frame, never as squares.
    if (!texture) return;
  }
  for (const Particle& p : particles_) {
    const float size = SizeOf(p);
    if (size <= 0) continue;
    const Affine m = space * Affine::Compose(p.position, p.rotation, {1, 1});
    ctx.DrawQuad(texture, m, Rect::AroundPivot({size, size}, {0.5f, 0.5f}), ColorOf(p) * color_);
  }
}

// ---- System -------------------------------------------------------------------------------

void FxSystem::Add(ParticleSystem& p) {
  systems_.Add(p);
}

void FxSystem::Remove(ParticleSystem& p) {
  systems_.Remove(p);
}

void FxSystem::Animate(Engine&, float dt) {
  systems_.ForEach([dt](ParticleSystem& p) { p.Simulate(dt); });
  // Only after the walk, since closing holes shifts the entries ForEach is stepping through.
  systems_.Compact();
}

}  // namespace engine
