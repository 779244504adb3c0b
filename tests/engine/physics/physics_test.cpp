// 2D physics as the decorating game leans on it: a piece driven by velocity is held inside an
// outline and slides along it, resting pieces (kinematic triggers) neither stop nor get pushed,
// and overlap queries pick pieces by layer, enabled flag and distance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace {
using engine::CircleCollider;
using engine::Collider;
using engine::EdgeCollider;
using engine::Engine;
using engine::LayerMask;
using engine::PhysicsSystem;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec2;

class Physics : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(engine::EngineDef{.fixedFrameTime = 0.02});
    physics = &e().AddSystem<PhysicsSystem>();
    // The engine names no layer but "Default"; these stand for a game's.
    engine::PhysicsLayers::Define("Decoration");
    engine::PhysicsLayers::Define("DecorationTransform");
  }
  Engine& e() { return *engine; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Frame();
  }

  // A closed 64-gon of radius `r` about the parent's origin, in the parent's local units.
  SceneObject& Outline(SceneObject* parent, float r) {
    SceneObject& o = e().CreateObject("Outline", parent);
    std::vector<Vec2> pts;
    for (int i = 0; i < 64; ++i) {
      float a = 2 * engine::kPi * float(i) / 64.0f;
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    o.AddComponent<EdgeCollider>().SetPoints(pts, true);
    return o;
  }
  SceneObject& Piece(std::string name, SceneObject* parent, Vec2 local, float radius, bool dynamic,
                     bool trigger) {
    SceneObject& o = e().CreateObject(std::move(name), parent);
    o.SetLocalPosition(local);
    auto& c = o.AddComponent<CircleCollider>();
    c.SetRadius(radius);
    c.SetTrigger(trigger);
    c.SetLayer("Decoration");
    o.AddComponent<Rigidbody>().SetKinematic(!dynamic);
    return o;
  }
  // What a dragged piece does each frame: velocity toward the finger, at most 10 units/s.
  void DriveToward(SceneObject& piece, Vec2 target, int frames) {
    for (int i = 0; i < frames; ++i) {
      Vec2 v = (target - piece.position()) * 10.0f;
      if (v.Length() > 10) v = v.Normalized() * 10.0f;
      piece.GetComponent<Rigidbody>()->SetVelocity(v);
      Step();
    }
  }
  std::vector<std::string> Names(const std::vector<Collider*>& hits) {
    std::vector<std::string> out;
    for (Collider* c : hits) out.push_back(c->gameObject().name());
    return out;
  }

  std::unique_ptr<Engine> engine;
  PhysicsSystem* physics = nullptr;
};

// The same scene in world units and on a canvas whose scale maps 200 canvas units to one.
struct Units {
  const char* name;
  float scale;
};
class OutlineInUnits : public Physics, public ::testing::WithParamInterface<Units> {};

TEST_P(OutlineInUnits, DrivenCircleStopsAtTheOutlineAndSlidesAlongIt) {
  const float s = GetParam().scale;
  SceneObject& canvas = e().CreateObject("Canvas");
  canvas.SetLocalScale(s);
  Outline(&canvas, 2.0f / s);
  SceneObject& piece = Piece("Piece", &canvas, {}, 0.25f / s, true, false);
  const float limit = 2.0f - 0.25f;  // centre's reach, in world units

  DriveToward(piece, {6, 0.5f}, 60);
  EXPECT_NEAR(piece.position().Length(), limit, 0.02f);
  EXPECT_GT(piece.position().x, 1.6f);

  // Moving the finger round the outside slides the piece round the inside.
  DriveToward(piece, {0.5f, 6}, 90);
  EXPECT_NEAR(piece.position().Length(), limit, 0.02f);
  EXPECT_GT(piece.position().y, 1.6f);

  DriveToward(piece, {-40, -40}, 120);
  EXPECT_NEAR(piece.position().x, -limit * std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(piece.position().y, -limit * std::sqrt(0.5f), 0.05f);
  EXPECT_LE(piece.position().Length(), limit + 0.01f);
}

// A piece dragged across a solid handle: stopped while their layers collide, straight through
// once the matrix says they do not (also for colliders that already exist).
TEST_F(Physics, ADraggedPiecePassesThroughALayerItDoesNotCollideWith) {
  using engine::PhysicsLayers;
  const int piece = PhysicsLayers::NameToLayer("Decoration");
  const int handle = PhysicsLayers::NameToLayer("DecorationTransform");
  ASSERT_TRUE(PhysicsLayers::Collide(piece, handle)) << "every pair collides until told";
  SceneObject& p = Piece("Dragged", nullptr, {-2, 0}, 0.25f, true, false);
  SceneObject& h = e().CreateObject("Handle");
  auto& box = h.AddComponent<engine::BoxCollider>();
  box.SetSize({0.5f, 3});
  box.SetLayer(handle);

  DriveToward(p, {2, 0}, 60);
  EXPECT_LT(p.position().x, -0.4f) << "stopped at the handle";
  PhysicsLayers::SetCollision(piece, handle, false);
  EXPECT_FALSE(PhysicsLayers::Collide(handle, piece));
  DriveToward(p, {2, 0}, 60);
  EXPECT_GT(p.position().x, 1.9f) << "passed through";
  PhysicsLayers::SetCollision(piece, handle, true);  // as the other tests expect it
}

INSTANTIATE_TEST_SUITE_P(, OutlineInUnits,
                         ::testing::Values(Units{"World", 1.0f}, Units{"Canvas", 0.005f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Resting pieces are kinematic triggers: the dragged one passes over them without a push; a
// solid kinematic body, by contrast, is a wall.
TEST_F(Physics, KinematicTriggersAreNotPushedAndDoNotStopADrivenCircle) {
  struct Case {
    bool trigger;
    bool passes;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.trigger ? "trigger" : "solid");
    SceneObject& root = e().CreateObject("Root");
    Outline(&root, 3.0f);
    SceneObject& piece = Piece("Piece", &root, {-1.5f, 0}, 0.25f, true, false);
    std::vector<SceneObject*> resting;
    for (int i = 0; i < 3; ++i)
      resting.push_back(
          &Piece("Rest" + std::to_string(i), &root, {-0.5f + i * 0.5f, 0}, 0.3f, false, c.trigger));

    DriveToward(piece, {1.5f, 0}, 60);
    EXPECT_EQ(std::fabs(piece.position().x - 1.5f) < 0.01f, c.passes) << piece.position().x;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(resting[i]->position(), Vec2(-0.5f + i * 0.5f, 0));
    e().Destroy(root);
    Step();
  }
  physics->SyncTransforms();
  EXPECT_EQ(physics->bodyCount(), 0);
  EXPECT_EQ(physics->shapeCount(), 0);
}

// A resting piece is picked up (woken, solid, dynamic) and put down again (asleep, trigger,
// kinematic), as a drag begins and ends; at rest it does not move.
TEST_F(Physics, PieceSwitchesBetweenRestingAndDragged) {
  SceneObject& piece = Piece("Piece", nullptr, {}, 0.25f, false, true);
  auto& body = *piece.GetComponent<Rigidbody>();
  auto& collider = *piece.GetComponent<CircleCollider>();
  body.Sleep();
  Step();
  EXPECT_FALSE(body.IsAwake());

  body.WakeUp();
  collider.SetTrigger(false);
  body.SetKinematic(false);
  EXPECT_TRUE(body.IsAwake());
  body.SetVelocity({5, 0});
  Step(5);
  EXPECT_NEAR(piece.position().x, 0.5f, 1e-3f);

  body.Sleep();
  collider.SetTrigger(true);
  body.SetKinematic(true);
  EXPECT_FALSE(body.IsAwake());
  EXPECT_EQ(body.velocity(), Vec2(0, 0));
  Step(5);
  EXPECT_NEAR(piece.position().x, 0.5f, 1e-3f);
}

class Overlap : public Physics {
 protected:
  void SetUp() override {
    Physics::SetUp();
    Piece("A", nullptr, {0, 0}, 0.5f, false, true);
    Piece("B", nullptr, {0.8f, 0}, 0.5f, false, true);
    Piece("Off", nullptr, {0, 0}, 0.5f, false, true)
        .GetComponent<CircleCollider>()
        ->SetEnabled(false);
    SceneObject& handle = e().CreateObject("Handle");
    auto& box = handle.AddComponent<engine::BoxCollider>();
    box.SetSize({0.3f, 0.3f});
    box.SetLayer("DecorationTransform");
    // A UI piece: 50 canvas units under a canvas scale of 0.01 is 0.5 world units.
    SceneObject& canvas = e().CreateObject("Canvas");
    canvas.SetLocalScale(0.01f);
    Piece("Ui", &canvas, {500, 500}, 50, false, true);
  }
};

TEST_F(Overlap, HonoursLayersEnabledFlagsAndRadius) {
  const LayerMask deco = LayerMask::Of({"Decoration"});
  const LayerMask tool = LayerMask::Of({"DecorationTransform"});
  struct Case {
    Vec2 center;
    float radius;
    LayerMask mask;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{0, 0}, 0.1f, deco, {"A"}},
      {{0, 0}, 0.1f, tool, {"Handle"}},
      {{0, 0}, 0.1f, LayerMask::All(), {"Handle", "A"}},  // top-most first
      {{0.4f, 0}, 0.1f, deco, {"B", "A"}},                // B is drawn above A
      {{1.5f, 0}, 0.15f, deco, {}},                       // 0.2 from B's rim
      {{1.5f, 0}, 0.25f, deco, {"B"}},
      {{-0.55f, 0}, 0.1f, deco, {"A"}},
      {{0, 0}, 0.1f, LayerMask::Layer(engine::PhysicsLayers::kDefault), {}},
      {{5.45f, 5}, 0.01f, deco, {"Ui"}},  // follows the canvas scale
      {{5.55f, 5}, 0.01f, deco, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "at " << c.center.x << "," << c.center.y << " r " << c.radius);
    EXPECT_EQ(Names(physics->OverlapCircleAll(c.center, c.radius, c.mask)), c.expected);
  }
}

TEST_F(Overlap, FollowsMovesAndRemovalsWithoutWaitingForAStep) {
  const LayerMask deco = LayerMask::Of({"Decoration"});
  SceneObject& a = *e().Find("A");
  a.SetPosition({3, 3});
  EXPECT_EQ(Names(physics->OverlapCircleAll({3, 3}, 0.1f, deco)), std::vector<std::string>{"A"});

  // A copy of a piece for a picture keeps nothing of the physics: its body and collider go,
  // and it leaves the world at once, before the end of the frame.
  SceneObject& copy = e().Instantiate(a);
  EXPECT_EQ(physics->OverlapCircleAll({3, 3}, 0.1f, deco).size(), 2u);
  copy.RemoveComponent(*copy.GetComponent<Rigidbody>());
  copy.RemoveComponent(*copy.GetComponent<CircleCollider>());
  EXPECT_EQ(Names(physics->OverlapCircleAll({3, 3}, 0.1f, deco)), std::vector<std::string>{"A"});
  Step();
  EXPECT_EQ(copy.GetComponent<Collider>(), nullptr);
  EXPECT_EQ(Names(physics->OverlapCircleAll({3, 3}, 0.1f, deco)), std::vector<std::string>{"A"});

  // Disabled, then enabled again; deactivated with its object.
  auto& ca = *a.GetComponent<CircleCollider>();
  ca.SetEnabled(false);
  EXPECT_TRUE(physics->OverlapCircleAll({3, 3}, 0.1f, deco).empty());
  ca.SetEnabled(true);
  EXPECT_EQ(physics->OverlapCircleAll({3, 3}, 0.1f, deco).size(), 1u);
  a.SetActive(false);
  EXPECT_TRUE(physics->OverlapCircleAll({3, 3}, 0.1f, deco).empty());
}

}  // namespace
