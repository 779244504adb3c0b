// Particle effects: sparkles, sugar and glitter. A ParticleSystem emits tinted, rotated,
// scaled sprites from a shape, moves them under gravity and fades and sizes them over their
// life; the FxSystem advances every playing effect in the engine's Animate phase.
//
//   auto& sugar = jar.AddComponent<engine::ParticleSystem>(engine::ParticleDef{
//       .lifetime = {0.8f, 1.2f}, .startSpeed = {1, 2}, .startSize = 0.15f,
//       .startColor = engine::Color::Hex(0xff8fc8), .gravity = {0, -4}, .rateOverTime = 40,
//       .bursts = {{.time = 0, .count = 20}},
//       .shape = {.type = engine::EmitterShape::Cone, .radius = 0.2f, .angle = 20},
//       .sizeOverLife = {{0, 1}, {1, 0}},
//       .colorOverLife = {{0, engine::Color::White()}, {1, engine::Color::White().WithAlpha(0)}},
//       .sprite = engine::LoadPicture("art/fx/sparkle.svg")});
//   sugar.SetEmissionEnabled(false);      // no new particles; the live ones finish their life
//   sugar.SetStartColor(flavorColour);    // for particles emitted from now on
//
// Life: with playOnAwake the effect plays whenever its object becomes active; deactivating
// the object stops and clears it. Disabling the component pauses it (not simulated, not drawn).
// Randomness comes from the effect's own generator, seeded from `seed` or, when that is 0, from
// the Device at the first Play, so a headless run with a fixed --seed repeats exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/graphic.h"
#include "engine/render/picture.h"

namespace engine {

class FxSystem;

// A value picked uniformly between min and max for each particle (a single number: fixed).
struct Range {
  float min = 0;
  float max = 0;
  constexpr Range() = default;
  constexpr Range(float v) : min(v), max(v) {}
  constexpr Range(float lo, float hi) : min(lo), max(hi) {}
};

enum class EmitterShape : uint8_t {
  Point,   // from the origin, in every direction
  Circle,  // from inside the circle (or its edge), outwards from the centre
  Box,     // from inside the box, along the object's up (+y)
  Cone,    // from a base line `radius` either side of the origin, up within `angle`
};

struct ShapeDef {
  EmitterShape type = EmitterShape::Point;
  float radius = 1;       // circle radius; half the cone's base
  Vec2 box{1, 1};         // box size, centred on the origin
  float angle = 25;       // cone: degrees either side of up
  bool fromEdge = false;  // circle: emit from the rim only
};

struct Burst {
  float time = 0;  // seconds into the emission cycle (looping: below the duration)
  int count = 10;
  int cycles = 1;  // how many times, `interval` apart
  float interval = 0.1f;
};

struct SizeKey {
  float t = 0;     // 0 = birth, 1 = death
  float size = 1;  // multiplies the start size
};

struct ColorKey {
  float t = 0;
  Color color;  // multiplies the start colour
};

enum class SimulationSpace : uint8_t {
  Local,  // particles move with the object (positions in its space; its scale applies)
  World,  // particles stay where they were emitted (positions and sizes in world units)
};

struct ParticleDef {
  float duration = 5;       // seconds of one emission cycle
  bool loop = true;         // cycles again after `duration`; otherwise emission then ends
  bool playOnAwake = true;  // plays when the object becomes active
  float startDelay = 0;     // seconds from Play to the first emission
  Range lifetime = 5;       // seconds
  Range startSpeed = 5;     // units per second
  Range startSize = 1;      // units
  Range startRotation = 0;  // degrees
  Range spin = 0;           // degrees per second
  Color startColor = Color::White();
  Vec2 gravity{0, 0};       // world units per second squared
  float rateOverTime = 10;  // particles per second
  std::vector<Burst> bursts;
  bool emission = true;     // emission on; off keeps time running but emits nothing
  int maxParticles = 1000;  // emission pauses while this many are alive
  ShapeDef shape;
  SimulationSpace space = SimulationSpace::Local;
  std::vector<SizeKey> sizeOverLife;    // piecewise linear; empty = 1 throughout
  std::vector<ColorKey> colorOverLife;  // piecewise linear; empty = white throughout
  PictureRef sprite;                    // nullptr: plain squares in the particle's colour
  uint64_t seed = 0;                    // 0: drawn from the Device at the first Play
};

struct Particle {
  Vec2 position;  // in the simulation space
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;  // start size
  float rotation = 0;
  float spin = 0;
  Color color;  // start colour
};

enum class StopMode : uint8_t {
  Emitting,  // no new particles; the live ones finish, then the effect stops playing
  Clear,     // at once, particles and all
};

class ParticleSystem : public Graphic {
 public:
  ParticleSystem() { raycastTarget = false; }
  explicit ParticleSystem(ParticleDef d) : def(std::move(d)) { raycastTarget = false; }
  // A copy takes the definition and the colour; it starts unplayed with its own random seed.
  ParticleSystem(const ParticleSystem& other) : Graphic(other), def(other.def) {}

  // The settings, read as each particle is born; change them at any time.
  ParticleDef def;

  // Starts a new emission cycle (live particles stay). Does nothing while already emitting.
  void Play();
  void Stop(StopMode mode = StopMode::Emitting);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  void SetEmissionEnabled(bool on) { def.emission = on; }
  bool emissionEnabled() const { return def.emission; }
  void SetStartColor(Color c) { def.startColor = c; }
  Color startColor() const { return def.startColor; }
  // Restarts the random sequence from `seed` (0: from the Device again).
  void SetSeed(uint64_t seed);

  // Playing: emitting, or stopped with particles still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_ && def.emission; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds since Play, counted from the end of the start delay.
  float time() const { return time_; }

  // What a particle shows now, from its start values and its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Draw(DrawContext& ctx) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class FxSystem;
  void Simulate(float dt);
  void EmitOne(float age);
  void EnsureSeeded();
  uint64_t NextRandom();
  float Random01();
  float Pick(const Range& r) { return r.min + (r.max - r.min) * Random01(); }

  std::vector<Particle> particles_;
  float time_ = 0;       // emission time; negative during the start delay
  float rateCarry_ = 0;  // fraction of a particle owed by the rate
  bool playing_ = false;
  bool emitting_ = false;
  bool fresh_ = false;  // nothing of this cycle has run: bursts at 0 are still due
  bool seeded_ = false;
  uint64_t rng_ = 0;
  FxSystem* system_ = nullptr;
  int slot_ = -1;
};

// Advances every enabled particle effect once per frame. Add it to the engine before any scene
// with effects is built: engine.AddSystem<engine::FxSystem>().
class FxSystem : public EngineSystem {
 public:
  void Animate(Engine& engine, float dt) override;

 private:
  friend class ParticleSystem;
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  SlotList<ParticleSystem, &ParticleSystem::slot_> systems_;
};

}  // namespace engine
