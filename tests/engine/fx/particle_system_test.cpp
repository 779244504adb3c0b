/*
 * Checks how a particle system emits, ages, stops, repeats and draws its particles. Fixed frame
 * times turn rates and lifetimes into exact counts: a test adds a system to a new object, runs a
 * number of frames, and compares the live particles with what the elapsed time must have produced.
 * The seed checks build a whole engine for each run and compare the resulting particles, and the
 * drawing check renders one still particle and reads pixels inside and outside its quad.
 */
#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so frame times add up without rounding. At 8 particles
// a second it also gives one particle a frame, and eight frames make a second.
constexpr double kDt = 0.125;

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : engine_(EngineDef{.fixedFrameTime = kDt}) { engine_.AddSystem<FxSystem>(); }
  // Each call adds another object to the same engine. Systems made earlier stay there and keep
  // running, while obj_ moves on to the newest, so a test that loops over cases must look at the
  // returned system.
  ParticleSystem& Make(ParticleDef def) {
    obj_ = &engine_.CreateObject("Sparkles");
    return obj_->AddComponent<ParticleSystem>(std::move(def));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame();
  }
  Engine engine_;
  // Borrowed from the engine, and null until Make is called.
  SceneObject* obj_ = nullptr;
};

// A steady stream: 8 a second, each living one second.
ParticleDef Stream() {
  return {.lifetime = 1, .startSpeed = 1, .rateOverTime = 8, .seed = 7};
}

TEST_F(ParticleTest, EmissionOffLetsLiveParticlesFinish) {
  ParticleSystem& ps = Make(Stream());
  Frames(4);
  const int live = ps.particleCount();
  // Four frames of 0.125 s at 8 a second.
  EXPECT_EQ(live, 4);
  ps.SetEmissionEnabled(false);
  Frames(1);
  EXPECT_EQ(ps.particleCount(), live) << "no new particles, none gone yet";
  // The youngest particle came out in frame 4 and lives eight frames, so by frame 13 all have run
  // out.
  Frames(8);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isPlaying()) << "switching emission off is not stopping";
  ps.SetEmissionEnabled(true);
  Frames(2);
  EXPECT_EQ(ps.particleCount(), 2);
}

TEST_F(ParticleTest, StopEmittingFinishesAndStopClearEndsAtOnce) {
  for (StopMode mode : {StopMode::Emitting, StopMode::Clear}) {
    SCOPED_TRACE(int(mode));
    ParticleSystem& ps = Make(Stream());
    Frames(4);
    ps.Stop(mode);
    // Checked before another frame runs: Clear empties the system within the call, while Emitting
    // leaves the particles that are out.
    EXPECT_EQ(ps.particleCount() > 0, mode == StopMode::Emitting);
    Frames(1);
    // After Stop with Emitting the system counts as playing as long as particles are alive, and
    // ends by itself when the last one goes.
    EXPECT_EQ(ps.isPlaying(), mode == StopMode::Emitting);
    Frames(8);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    Frames(1);
    // A fresh start gives one particle in its first frame, with nothing carried over from the
    // earlier run.
    EXPECT_EQ(ps.particleCount(), 1);
  }
}

TEST_F(ParticleTest, BurstsFireOnceEachAsTheirTimeIsCrossed) {
  struct Case {
    const char* name;
    bool loop;
    double frameTime;
    int frames;
    int expected;
  };
  // One pass gives 5 at 0 s, 5 at 0.5 s and 3 at 0.75 s, 13 in all. Twenty frames last 2.5 s, but
  // without looping there is one pass. A single frame of 2.875 s goes past 2.75 s, the last burst
  // of the third pass: 39. Fourteen small frames end exactly on 1.75 s, the last burst of the
  // second pass, which must count: 26.
  const Case cases[] = {
      {"two cycles of a burst, one pass", false, 0.125, 20, 2 * 5 + 3},
      {"a long frame over three loops", true, 2.875, 1, 3 * (2 * 5 + 3)},
      {"small frames over two loops", true, 0.125, 14, 2 * (2 * 5 + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no steady stream and a lifetime longer than any run here, the live count equals the
    // number emitted.
    ParticleSystem& ps = Make({.duration = 1,
                               .loop = c.loop,
                               .lifetime = 100,
                               .rateOverTime = 0,
                               .bursts = {{.time = 0, .count = 5, .cycles = 2, .interval = 0.5f},
                                          {.time = 0.75f, .count = 3}},
                               .seed = 1});
    // The setting stays with the shared engine, so it is set again for each case.
    engine_.SetFixedFrameTime(c.frameTime);
    Frames(c.frames);
    EXPECT_EQ(ps.particleCount(), c.expected);
  }
}

// Runs one system for 1.5 s in an engine of its own, so two runs share nothing but the seeds
// passed in. The ranges for lifetime, speed and size and the cone shape all need random draws,
// which makes a different seed show in the particles.
std::vector<Particle> RunSparkles(uint64_t systemSeed, uint64_t deviceSeed) {
  Engine engine(EngineDef{.fixedFrameTime = kDt});
  engine.AddSystem<Device>(deviceSeed);
  engine.AddSystem<FxSystem>();
  SceneObject& obj = engine.CreateObject("Sparkles");
  obj.AddComponent<ParticleSystem>(ParticleDef{.lifetime = {0.5f, 2},
                                               .startSpeed = {1, 3},
                                               .startSize = {0.1f, 0.3f},
                                               .rateOverTime = 30,
                                               .bursts = {{.count = 10}},
                                               .shape = {.type = EmitterShape::Cone},
                                               .seed = systemSeed});
  for (int i = 0; i < 12; ++i) engine.Frame();
  // The returned list is complete before the local engine and its objects are destroyed, so it can
  // be compared later.
  return obj.GetComponent<ParticleSystem>()->particles();
}

bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  // Lifetimes are random, so different seeds may already differ in how many particles are left.
  // Past this check both lists can be walked with one index.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].position != b[i].position || a[i].size != b[i].size) return false;
  return true;
}

TEST(ParticleSeedTest, SameSeedRepeatsExactlyAndAnotherSeedDoesNot) {
  struct Case {
    uint64_t systemSeed, deviceSeed, otherSystemSeed, otherDeviceSeed;
    bool same;
  };
  const Case cases[] = {
      {42, 1, 42, 2, true},  // its own seed: the Device does not matter
      {42, 1, 43, 1, false},
      {0, 5, 0, 5, true},  // from the Device: a fixed --seed repeats
      {0, 5, 0, 6, false},
  };
  for (const Case& c : cases) {
    auto a = RunSparkles(c.systemSeed, c.deviceSeed);
    auto b = RunSparkles(c.otherSystemSeed, c.otherDeviceSeed);
    // Two empty lists would compare as the same and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Same(a, b), c.same) << c.systemSeed << "/" << c.deviceSeed << " vs "
                                  << c.otherSystemSeed << "/" << c.otherDeviceSeed;
  }
}

TEST_F(ParticleTest, StartColourTintsNewParticlesAndFadesOverLife) {
  ParticleDef def = Stream();
  // White going from opaque to clear: the tint keeps its hue and only the alpha falls with age.
  def.colorOverLife = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}};
  ParticleSystem& ps = Make(def);
  const Color pink = Color::Hex(0xff80c0);
  Frames(2);
  ps.SetStartColor(pink);
  EXPECT_EQ(ps.startColor(), pink);
  Frames(4);
  // Six frames are 0.75 s, less than the lifetime, so none has gone. The first two came out white,
  // the last four pink.
  ASSERT_EQ(ps.particleCount(), 6);
  const auto& all = ps.particles();  // oldest first
  EXPECT_EQ(all.front().color, Color::White()) << "particles already out keep their colour";
  EXPECT_EQ(all.back().color, pink);
  // The second newest, born after the change of colour and with at least one frame behind it, so
  // its alpha has begun to fall. At age 0.125 of a lifetime of 1 it would be 0.875.
  const Particle& p = all[all.size() - 2];
  const Color shown = ps.ColorOf(p);
  EXPECT_FLOAT_EQ(shown.r, pink.r);
  EXPECT_FLOAT_EQ(shown.a, 1 - p.age / p.lifetime);
}

TEST_F(ParticleTest, LocalParticlesFollowTheEmitterAndWorldOnesStay) {
  for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    SCOPED_TRACE(int(space));
    ParticleSystem& ps = Make({.lifetime = 10,
                               .startSpeed = 0,
                               .rateOverTime = 0,
                               .bursts = {{.count = 1}},
                               .space = space});
    obj_->SetPosition({2, 0});
    Frames(1);
    ASSERT_EQ(ps.particleCount(), 1);
    // No frame runs after this move. The local particle is stored relative to the emitter, so
    // transforming it gives x = 5 at once; the world one keeps the x = 2 where it was born. With
    // no speed, nothing else moves them.
    obj_->SetPosition({5, 0});
    const Vec2 world = space == SimulationSpace::Local
                           ? obj_->TransformPoint(ps.particles()[0].position)
                           : ps.particles()[0].position;
    EXPECT_FLOAT_EQ(world.x, space == SimulationSpace::Local ? 5 : 2);
  }
}

TEST_F(ParticleTest, DeactivatingClearsAndPlayOnAwakeStartsAgain) {
  ParticleSystem& ps = Make(Stream());
  Frames(4);
  obj_->SetActive(false);
  // No frame has run since the object was deactivated, so the clearing happens within SetActive.
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  obj_->SetActive(true);
  EXPECT_TRUE(ps.isEmitting());
  ps.SetEnabled(false);  // a disabled component only pauses
  Frames(3);
  EXPECT_TRUE(ps.isPlaying());
  // The clock started from zero on activation and stood still for the three disabled frames.
  EXPECT_FLOAT_EQ(ps.time(), 0);
}

TEST(ParticleDrawTest, ParticlesAreDrawnAsTintedQuadsOfTheirSize) {
  ui_test::UiWorld w(1080, 1920, true);
  ASSERT_TRUE(w.render->ok()) << w.render->error();
  w.engine->AddSystem<FxSystem>();
  SceneObject& obj = w.engine->CreateObject("Glitter");
  obj.SetPosition({1, 0});
  obj.AddComponent<ParticleSystem>(ParticleDef{.lifetime = 10,
                                               .startSpeed = 0,
                                               .startSize = 2,
                                               .startColor = Color::Hex(0xff0000),
                                               .rateOverTime = 0,
                                               .bursts = {{.count = 1}}});
  w.Step();
  auto shot = w.render->CaptureScreen(*w.engine);
  // 192 pixels per world unit: a 2-unit quad centred 1 unit right of the screen centre.
  const int px = 540 + 192;
  // The quad reaches 192 pixels to either side of px = 732, from 540 to 924. The centre and 882
  // lie inside it, 962 lies outside.
  EXPECT_EQ(shot->GetPixel32(px, 960), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(shot->GetPixel32(px + 150, 960), (Color32{255, 0, 0, 255}));
  EXPECT_NE(shot->GetPixel32(px + 230, 960), (Color32{255, 0, 0, 255})) << "2 units wide, no more";
}

}  // namespace
}  // namespace engine
