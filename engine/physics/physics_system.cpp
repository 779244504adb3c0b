// Sections: records (what the world knows of each object) · push (sync before steps and
// queries) · shapes · step and pull · queries · component hooks.
#include "engine/physics/physics_system.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/raycast.h"

namespace engine {
namespace physics_internal {

struct BodyRecord;

// One collider in the world. The record outlives its component by up to one push, so Box2D
// never holds a pointer to a component that is gone: fixtures point at records.
struct ColliderRecord {
  Collider* collider = nullptr;  // null once unregistered; freed at the next push
  // Stays valid while the bodies list grows or is compacted, since each BodyRecord sits in its own
  // allocation.
  BodyRecord* body = nullptr;
  std::vector<b2Fixture*> fixtures;
  bool shapeDirty = true;
};

// One object with colliders or a rigidbody: one Box2D body.
struct BodyRecord {
  // Kept by value so that Sync can erase the map entry without touching the object, which may be
  // gone by then.
  Handle key;
  SceneObject* object = nullptr;  // read only while one of its components is registered
  Rigidbody* rigidbody = nullptr;
  bool settingsStale = true;     // the rigidbody came or went: type and settings to apply
  Rigidbody* applied = nullptr;  // whose settings the body carries; compared, never read
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  b2Body* body = nullptr;
  Affine pushed;  // the object's world matrix as the world last saw it
  Vec2 pushedScale{1, 1};
  b2Vec2 bodyPosition{0, 0};  // what Box2D was given or gave back, to spot real moves
  float bodyAngle = 0;
};

}  // namespace physics_internal

using physics_internal::BodyRecord;
using physics_internal::ColliderRecord;

namespace {

// Index 3 with generation 2 packs to 0x0000000300000002, so two handles that share an index but
// differ in generation get separate records.
uint64_t Pack(Handle h) {
  return (uint64_t(h.index) << 32) | h.generation;
}

bool SameMatrix(const Affine& x, const Affine& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

bool Live(const Component* c) {
  return c && c->isActiveAndEnabled();
}

// Drawing order of an object: its sibling indices from the root down. A later key is drawn
// later, a child after its parent.
void DrawKey(const SceneObject& object, std::vector<int>& key) {
  key.clear();
  for (const SceneObject* o = &object; o; o = o->parent()) key.push_back(o->siblingIndex());
  std::reverse(key.begin(), key.end());
}

// Breaks ties between colliders on the same object, whose drawing keys are equal: the earlier
// component comes first.
int ComponentIndex(const Collider& c) {
  const auto& list = c.gameObject().components();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &c) return static_cast<int>(i);
  return 0;
}

// Top-most first; see the header.
void SortTopMostFirst(std::vector<Collider*>& hits) {
  if (hits.size() < 2) return;
  struct Entry {
    Collider* collider;
    std::vector<int> key;
    int index;
  };
  std::vector<Entry> entries;
  entries.reserve(hits.size());
  for (Collider* c : hits) {
    Entry e{c, {}, ComponentIndex(*c)};
    DrawKey(c->gameObject(), e.key);
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Vectors compare element by element, and a longer one beats its own prefix. Sorted
    // descending, {0, 2, 1} comes before its parent {0, 2}, which comes before {0, 1, 5}.
    if (a.key != b.key) return a.key > b.key;
    return a.index < b.index;
  });
  for (size_t i = 0; i < hits.size(); ++i) hits[i] = entries[i].collider;
}

class CollectFixtures : public b2QueryCallback {
 public:
  explicit CollectFixtures(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* fixture) override {
    out_.push_back(fixture);
    // Returning true tells Box2D to go on with the search; false would end it at the first
    // fixture.
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

}  // namespace

// Colliders under the pointer, for the event system.
class ColliderRaycaster final : public RaycastSource {
 public:
  explicit ColliderRaycaster(PhysicsSystem& physics) : physics_(physics) {}
  void Raycast(const RaycastQuery& query, std::vector<RaycastHit>& out) override {
    const SceneObject* last = nullptr;
    for (Collider* c : physics_.OverlapPointAll(query.worldPosition)) {
      SceneObject& o = c->gameObject();
      // The sort groups hits by drawing key, which one object's colliders share, so a repeat is
      // looked for only in the previous hit.
      if (&o == last) continue;  // one hit per object, however many colliders it has
      last = &o;
      if (!query.OrderOf) continue;
      // An object for which OrderOf gives no order is left out of the hits.
      if (auto order = query.OrderOf(o)) out.push_back({Ref<SceneObject>(&o), *order});
    }
  }

 private:
  PhysicsSystem& physics_;
};

struct PhysicsSystem::Impl {
  // The raycaster only stores the reference; the PhysicsSystem behind it is still under
  // construction here and must not be called yet.
  Impl(PhysicsSystem& self, PhysicsDef d) : def(d), world(ToB2(d.gravity)), raycaster(self) {}

  PhysicsDef def;
  b2World world;
  ColliderRaycaster raycaster;
  uint32_t matrixVersion = PhysicsLayers::matrixVersion();  // the one the fixtures filter by
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::unordered_map<uint64_t, BodyRecord*> byObject;
  // Working list of Query, kept as a member so that its memory is reused from one query to the
  // next.
  std::vector<b2Fixture*> scratch;

  // Finds or creates the one record that an object's colliders and rigidbody share. A new record
  // has no Box2D body yet; the next Sync creates it if a component is live.
  BodyRecord& RecordFor(SceneObject& object) {
    auto it = byObject.find(Pack(object.GetHandle()));
    if (it != byObject.end()) return *it->second;
    auto rec = std::make_unique<BodyRecord>();
    rec->key = object.GetHandle();
    rec->object = &object;
    BodyRecord& ref = *rec;
    byObject[Pack(ref.key)] = &ref;
    bodies.push_back(std::move(rec));
    return ref;
  }

  // ---- Push -------------------------------------------------------------------------

  void Sync() {
    // Box2D locks its world while it steps and then allows no body or fixture to be created or
    // destroyed, which the sync below may have to do.
    if (world.IsLocked())
      Fatal("physics",
            "colliders were changed or queried during a physics step; do it from "
            "Update or a routine instead");
    if (matrixVersion != PhysicsLayers::matrixVersion()) Refilter();
    // Compacts the list in place and keeps its order. With records A, B, C and B finished, C moves
    // from slot 2 to slot 1 and the resize cuts the list to 2.
    size_t keep = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyRecord& rec = *bodies[i];
      if (!SyncBody(rec)) {
        // rec refers to the record that the reset frees, so its key has to be used first.
        byObject.erase(Pack(rec.key));
        bodies[i].reset();
        continue;
      }
      if (keep != i) bodies[keep] = std::move(bodies[i]);
      ++keep;
    }
    bodies.resize(keep);
  }

  // The game changed which layers collide: existing fixtures take the new masks.
  void Refilter() {
    matrixVersion = PhysicsLayers::matrixVersion();
    for (auto& rec : bodies)
      for (auto& col : rec->colliders) {
        if (!col->collider) continue;
        for (b2Fixture* f : col->fixtures) {
          // Only the mask depends on the matrix; the category bit follows the collider's own layer
          // and is carried over unchanged.
          b2Filter filter = f->GetFilterData();
          filter.maskBits = PhysicsLayers::CollisionMask(col->collider->layer_);
          f->SetFilterData(filter);
        }
      }
  }

  void DestroyFixtures(ColliderRecord& col) {
    // Needs no test for a null body: fixtures exist only while the record has one, because
    // DestroyBody empties these lists along with it.
    for (b2Fixture* f : col.fixtures) col.body->body->DestroyFixture(f);
    col.fixtures.clear();
    col.shapeDirty = true;
  }

  void DestroyBody(BodyRecord& rec) {
    if (!rec.body) return;
    world.DestroyBody(rec.body);  // takes its fixtures along
    rec.body = nullptr;
    // The fixture pointers now dangle, so they are dropped, and everything is marked dirty so that
    // a later body starts with full settings and shapes.
    for (auto& col : rec.colliders) {
      col->fixtures.clear();
      col->shapeDirty = true;
    }
    rec.settingsStale = true;
  }

  // Returns false when the record can go.
  bool SyncBody(BodyRecord& rec) {
    // Works in a fixed order: remove dead fixtures, decide whether a body is needed, create or
    // move it, apply the rigidbody, then build shapes. Creating a body marks settings and shapes
    // as outdated, so the later steps fill in a new body within the same pass.
    bool anyCollider = false;
    for (size_t i = 0; i < rec.colliders.size();) {
      ColliderRecord& col = *rec.colliders[i];
      const bool live = Live(col.collider);
      if (!live && !col.fixtures.empty()) DestroyFixtures(col);
      if (!col.collider) {
        // Freeing the record is possible only now that no fixture points at it. The index stays
        // where it is, since the next collider has moved into this slot.
        rec.colliders.erase(rec.colliders.begin() + static_cast<long>(i));
        continue;
      }
      anyCollider |= live;
      ++i;
    }
    const bool bodyLive = Live(rec.rigidbody);
    if (!bodyLive && !anyCollider) {
      DestroyBody(rec);
      // A component that is registered but not live keeps the record, without a Box2D body; the
      // record goes once neither a rigidbody nor a collider is left in it.
      return rec.rigidbody || !rec.colliders.empty();
    }

    // At least one component is live from here on, which is what makes reading rec.object valid.
    const Affine world = rec.object->WorldMatrix();
    if (!rec.body) {
      CreateBody(rec, world);
    } else if (!SameMatrix(world, rec.pushed)) {
      // Scale is baked into the fixtures, while position and rotation belong to the body. Moving
      // an object therefore only moves its body, but scaling it from 1 to 2 rebuilds each of its
      // shapes.
      const Vec2 scale = world.Scale();
      if (std::fabs(scale.x - rec.pushedScale.x) > 1e-6f ||
          std::fabs(scale.y - rec.pushedScale.y) > 1e-6f)
        for (auto& col : rec.colliders) col->shapeDirty = true;
      MoveBody(rec, world);
    }
    // A disabled rigidbody counts as none, so the body turns static while the object's live
    // colliders stay in the world.
    Rigidbody* carried = bodyLive ? rec.rigidbody : nullptr;
    if (rec.settingsStale || carried != rec.applied) ApplyBodySettings(rec, carried, true);
    // Shapes come last because they need the body to exist. A dirty collider that is not live
    // keeps its flag and is built once it is live again.
    for (auto& col : rec.colliders)
      if (col->shapeDirty && Live(col->collider)) BuildShapes(rec, *col, world);
    return true;
  }

  void CreateBody(BodyRecord& rec, const Affine& world) {
    b2BodyDef def;
    // Only a starting type: settingsStale, set below, makes SyncBody apply the rigidbody's own
    // type straight afterwards.
    def.type = b2_staticBody;
    def.position = ToB2(world.Translation());
    def.angle = world.RotationDeg() * kDegToRad;
    // The matrix parameter hides the member of the same name, hence this->.
    rec.body = this->world.CreateBody(&def);
    rec.body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&rec);
    rec.pushed = world;
    rec.pushedScale = world.Scale();
    rec.bodyPosition = def.position;
    rec.bodyAngle = def.angle;
    rec.settingsStale = true;
    for (auto& col : rec.colliders) col->shapeDirty = true;
  }

  void MoveBody(BodyRecord& rec, const Affine& world) {
    const b2Vec2 p = ToB2(world.Translation());
    const float angle = world.RotationDeg() * kDegToRad;
    // A change of scale alone alters the matrix but neither of these values, so the body is left
    // where it is and only the record is updated.
    if (p != rec.bodyPosition || angle != rec.bodyAngle) rec.body->SetTransform(p, angle);
    rec.pushed = world;
    rec.pushedScale = world.Scale();
    rec.bodyPosition = p;
    rec.bodyAngle = angle;
  }

  // `withMotion`: also the velocity and sleep state kept by the component (when the body
  // first carries this rigidbody), not only its settings.
  void ApplyBodySettings(BodyRecord& rec, Rigidbody* rb, bool withMotion) {
    rec.settingsStale = false;
    rec.applied = rb;
    if (!rec.body) return;
    if (!rb) {
      rec.body->SetType(b2_staticBody);
      return;
    }
    // Box2D wakes a body whose type changes; a piece put to sleep and then made kinematic
    // is meant to rest.
    const bool awake = rec.body->IsAwake();
    rec.body->SetType(rb->type_ == Rigidbody::Type::Kinematic ? b2_kinematicBody : b2_dynamicBody);
    if (!awake) rec.body->SetAwake(false);
    rec.body->SetGravityScale(rb->gravityScale_);
    rec.body->SetFixedRotation(rb->fixedRotation_);
    rec.body->SetLinearDamping(rb->linearDamping_);
    if (withMotion) {
      rec.body->SetLinearVelocity(ToB2(rb->velocity_));
      // Sleep state has to come last. Box2D wakes a body that is given a velocity other than zero,
      // and putting a body to sleep zeroes its velocity, so a stored awake_ of false wins over a
      // stored velocity.
      rec.body->SetAwake(rb->awake_);
    }
  }

  // ---- Shapes -----------------------------------------------------------------------

  void BuildShapes(BodyRecord& rec, ColliderRecord& col, const Affine& world) {
    if (!col.fixtures.empty()) DestroyFixtures(col);
    // Cleared even when nothing gets built below, so a shape that is too small, or an edge with
    // too few points, is not retried and logged again at every sync. A change of scale or settings
    // marks it dirty again.
    col.shapeDirty = false;
    const Collider& c = *col.collider;
    // Object-local units to body-local: the object's world matrix without its rotation and
    // translation, which the body itself carries.
    const Affine unrotate = Affine::Compose({}, -world.RotationDeg(), {1, 1});
    // For an object turned by 90 degrees and scaled by 2, the local point (1, 0) becomes (0, 2)
    // along the world axes, and unrotate brings it back to (2, 0), to which the body adds its own
    // turn.
    const Affine toBody = unrotate * Affine{world.a, world.b, world.c, world.d, 0, 0};

    b2FixtureDef fd;
    // Box2D takes a dynamic body's mass from density times area, so a box of 2 by 3 weighs 6.
    // Edges have no area and add no mass.
    fd.density = 1.0f;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.isTrigger_;
    fd.filter.categoryBits = static_cast<uint16>(1u << c.layer_);
    fd.filter.maskBits = PhysicsLayers::CollisionMask(c.layer_);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&col);
    // Box2D clones the shape in CreateFixture, so the callers below can pass locals that end with
    // their block.
    auto add = [&](const b2Shape& shape) {
      fd.shape = &shape;
      col.fixtures.push_back(rec.body->CreateFixture(&fd));
    };

    switch (c.shape_) {
      case Collider::Shape::Circle: {
        const auto& circle = static_cast<const CircleCollider&>(c);
        const Vec2 s = world.Scale();
        // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 under a scale
        // of (2, -3) gives 1.5. The absolute values keep a mirrored object from producing a
        // negative radius.
        const float r = circle.radius() * std::max(std::fabs(s.x), std::fabs(s.y));
        if (r < 1e-5f) return;
        b2CircleShape shape;
        shape.m_p = ToB2(toBody.Apply(c.offset_));
        shape.m_radius = r;
        add(shape);
        return;
      }
      case Collider::Shape::Box: {
        const auto& box = static_cast<const BoxCollider&>(c);
        const Vec2 h = box.size() * 0.5f;
        const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        b2Vec2 pts[4];
        // Each corner goes through the full matrix, so a stretched or mirrored object gets the
        // matching outline. Mirroring reverses the winding, which does no harm because Box2D's Set
        // computes the hull itself.
        for (int i = 0; i < 4; ++i) pts[i] = ToB2(toBody.Apply(c.offset_ + corners[i]));
        const float w = b2Distance(pts[0], pts[1]), hgt = b2Distance(pts[1], pts[2]);
        // Lengths are measured after scaling. A box one unit wide but only 1.5 slops high gets no
        // fixture, as Box2D cannot build a polygon from corners that nearly coincide.
        if (w < 2 * b2_linearSlop || hgt < 2 * b2_linearSlop) return;
        b2PolygonShape shape;
        shape.Set(pts, 4);
        add(shape);
        return;
      }
      case Collider::Shape::Edge: {
        const auto& edge = static_cast<const EdgeCollider&>(c);
        std::vector<b2Vec2> pts;
        pts.reserve(edge.points().size());
        for (Vec2 p : edge.points()) {
          b2Vec2 q = ToB2(toBody.Apply(c.offset_ + p));
          // Both sides are squared, so the limit is a distance of two slops, measured from the
          // last point kept. With points at 0, 1.5 and 3 slops along a line, the second is dropped
          // and the third is kept.
          if (pts.empty() || b2DistanceSquared(q, pts.back()) > 4 * b2_linearSlop * b2_linearSlop)
            pts.push_back(q);
        }
        bool closed = edge.closed();
        // CreateLoop joins the last point to the first itself, so an end that repeats the start
        // must go: a square given as five points, the fifth equal to the first, is left with four.
        while (closed && pts.size() > 1 &&
               b2DistanceSquared(pts.front(), pts.back()) <= 4 * b2_linearSlop * b2_linearSlop)
          pts.pop_back();
        if (pts.size() < (closed ? 3u : 2u)) {
          Log("physics", "edge collider on '" + c.gameObject().name() + "' has fewer than " +
                             (closed ? "3" : "2") + " distinct points and is left out");
          return;
        }
        if (closed) {
          // Box2D's loops collide on one side only; the same loop in both windings collides
          // on both, and stays smooth at the corners from either side.
          b2ChainShape forward;
          forward.CreateLoop(pts.data(), static_cast<int32>(pts.size()));
          add(forward);
          std::reverse(pts.begin(), pts.end());
          b2ChainShape backward;
          backward.CreateLoop(pts.data(), static_cast<int32>(pts.size()));
          add(backward);
        } else {
          // An open line becomes one two-sided fixture per segment, so four points make three
          // fixtures.
          for (size_t i = 0; i + 1 < pts.size(); ++i) {
            b2EdgeShape seg;
            seg.SetTwoSided(pts[i], pts[i + 1]);
            add(seg);
          }
        }
        return;
      }
    }
  }

  // ---- Step and pull ----------------------------------------------------------------

  void Step(float seconds) {
    // Brings in component and transform changes made since the last sync, so that this step
    // already simulates them.
    Sync();
    world.Step(seconds, def.velocityIterations, def.positionIterations);
    for (auto& recPtr : bodies) {
      BodyRecord& rec = *recPtr;
      b2Body* b = rec.body;
      if (!b || b->GetType() == b2_staticBody || !b->IsAwake()) continue;
      const b2Transform& xf = b->GetTransform();
      const float angle = b->GetAngle();
      // An awake body that did not move is skipped, which saves writing its transform.
      if (xf.p == rec.bodyPosition && angle == rec.bodyAngle) continue;
      SceneObject& o = *rec.object;
      o.SetPosition({xf.p.x, xf.p.y});
      if (angle != rec.bodyAngle) o.SetRotation(angle * kRadToDeg);
      // Read back from the object after the write, so that the next Sync finds an equal matrix and
      // does not push Box2D's own result back into it as if the game had moved the object.
      rec.pushed = o.WorldMatrix();
      rec.bodyPosition = xf.p;
      rec.bodyAngle = angle;
    }
  }

  // ---- Queries ----------------------------------------------------------------------

  // Fixtures whose boxes touch `box`, each collider once, on the mask's layers.
  template <class Test>
  std::vector<Collider*> Query(const b2AABB& box, LayerMask mask, Test&& test) {
    // Changes made earlier in the same frame must show in the result, so each query syncs first.
    // It then gathers candidates by bounding box, filters them by layer, runs the exact test and
    // sorts what is left.
    Sync();
    scratch.clear();
    CollectFixtures cb(scratch);
    world.QueryAABB(&cb, box);
    std::vector<Collider*> hits;
    for (b2Fixture* f : scratch) {
      auto* col = reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
      if (!col->collider || !mask.Contains(col->collider->layer_)) continue;
      // One collider can turn up several times: a closed edge has two chain fixtures, and Box2D
      // reports a chain once for each segment box that is touched.
      if (std::find(hits.begin(), hits.end(), col->collider) != hits.end()) continue;
      if (test(*f)) hits.push_back(col->collider);
    }
    SortTopMostFirst(hits);
    return hits;
  }
};

// ---- System ---------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(PhysicsDef def) : impl_(std::make_unique<Impl>(*this, def)) {}

RaycastSource& PhysicsSystem::raycastSource() {
  return impl_->raycaster;
}

PhysicsSystem::~PhysicsSystem() {
  // Components that are still registered (an engine torn down without destroying its
  // objects) must not call back into a system that is gone.
  for (auto& rec : impl_->bodies) {
    if (rec->rigidbody) {
      rec->rigidbody->record_ = nullptr;
      rec->rigidbody->system_ = nullptr;
    }
    for (auto& col : rec->colliders)
      if (col->collider) {
        // With no record the collider's setters only write their fields, and its destructor skips
        // the call to Unregister.
        col->collider->record_ = nullptr;
        col->collider->system_ = nullptr;
      }
  }
}

void PhysicsSystem::FixedStep(Engine&, float step) {
  impl_->Step(step);
}

void PhysicsSystem::Step(float seconds) {
  impl_->Step(seconds);
}

void PhysicsSystem::SyncTransforms() {
  impl_->Sync();
}

Vec2 PhysicsSystem::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}

void PhysicsSystem::SetGravity(Vec2 gravity) {
  impl_->world.SetGravity(ToB2(gravity));
}

int PhysicsSystem::bodyCount() const {
  return impl_->world.GetBodyCount();
}

int PhysicsSystem::shapeCount() const {
  // Counts fixtures rather than colliders: a closed edge adds two and an open one adds one per
  // segment. Changes since the last sync are not included yet.
  int n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

std::vector<Collider*> PhysicsSystem::OverlapCircleAll(Vec2 center, float radius, LayerMask mask) {
  // A negative radius is treated as zero, which keeps the lower bound of the box from passing the
  // upper one.
  radius = std::max(radius, 0.0f);
  b2CircleShape probe;
  probe.m_p = ToB2(center);
  probe.m_radius = radius;
  b2AABB box;
  box.lowerBound = {center.x - radius, center.y - radius};
  box.upperBound = {center.x + radius, center.y + radius};
  b2Transform identity;
  identity.SetIdentity();
  return impl_->Query(box, mask, [&](const b2Fixture& f) {
    const b2Shape* shape = f.GetShape();
    // A chain has one child per segment, each tested by itself. The box test goes first because it
    // is far cheaper than the exact overlap test.
    for (int32 child = 0; child < shape->GetChildCount(); ++child)
      if (b2TestOverlap(f.GetAABB(child), box) &&
          b2TestOverlap(&probe, 0, shape, child, identity, f.GetBody()->GetTransform()))
        return true;
    return false;
  });
}

Collider* PhysicsSystem::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
  // Returns the top-most hit in drawing order, which need not be the one nearest to the centre.
  std::vector<Collider*> hits = OverlapCircleAll(center, radius, mask);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<Collider*> PhysicsSystem::OverlapPointAll(Vec2 point, LayerMask mask) {
  const b2Vec2 p = ToB2(point);
  b2AABB box;
  box.lowerBound = p;
  box.upperBound = p;
  // In Box2D edge and chain shapes contain no point, so an EdgeCollider is never found here and
  // the pointer never hits one.
  return impl_->Query(box, mask, [&](const b2Fixture& f) { return f.TestPoint(p); });
}

// ---- Component hooks ------------------------------------------------------------------

ColliderRecord* PhysicsSystem::Register(Collider& collider) {
  // Makes no Box2D call. The new record starts with shapeDirty set, so the next Sync builds its
  // fixtures.
  BodyRecord& rec = impl_->RecordFor(collider.gameObject());
  auto col = std::make_unique<ColliderRecord>();
  col->collider = &collider;
  col->body = &rec;
  ColliderRecord* ptr = col.get();
  rec.colliders.push_back(std::move(col));
  return ptr;
}

void PhysicsSystem::Unregister(Collider& collider) {
  // Cuts the link in both directions. The fixtures remain until the next Sync, which sees the null
  // pointer, destroys them and then frees the record.
  if (collider.record_) collider.record_->collider = nullptr;
  collider.record_ = nullptr;
}

BodyRecord* PhysicsSystem::Register(Rigidbody& body) {
  BodyRecord& rec = impl_->RecordFor(body.gameObject());
  if (rec.rigidbody && rec.rigidbody != &body)
    Fatal("physics", "object '" + body.gameObject().name() +
                         "' has two rigidbodies; an object carries at most one");
  rec.rigidbody = &body;
  rec.settingsStale = true;
  return &rec;
}

void PhysicsSystem::Unregister(Rigidbody& body) {
  if (BodyRecord* rec = body.record_; rec && rec->rigidbody == &body) {
    rec->rigidbody = nullptr;
    rec->settingsStale = true;
  }
  body.record_ = nullptr;
}

void PhysicsSystem::ColliderChanged(Collider& collider, bool shape) {
  ColliderRecord* col = collider.record_;
  if (!col) return;
  // Without fixtures there is nothing to update in place, so the collider is left for the next
  // Sync, which builds it from its current settings.
  if (shape || col->fixtures.empty()) {
    col->shapeDirty = true;
    return;
  }
  b2Filter filter;
  filter.categoryBits = static_cast<uint16>(1u << collider.layer_);
  filter.maskBits = PhysicsLayers::CollisionMask(collider.layer_);
  // Box2D wakes the body when a fixture turns into a sensor or back; changing a collider's
  // flags should not wake a resting piece.
  b2Body* body = col->body->body;
  const bool awake = body && body->IsAwake();
  for (b2Fixture* f : col->fixtures) {
    f->SetSensor(collider.isTrigger_);
    f->SetFilterData(filter);
    // Box2D mixes friction and bounce when a contact begins, so contacts that already exist keep
    // their old values.
    f->SetFriction(collider.friction_);
    f->SetRestitution(collider.bounciness_);
  }
  if (body && !awake) body->SetAwake(false);
}

namespace {
// The Box2D body that carries this rigidbody now, or nullptr before the next push.
b2Body* CarriedBy(const BodyRecord* rec, const Rigidbody& rb) {
  // While settings are stale, or another rigidbody was applied last, the body does not speak for
  // this component. Callers then use the component's own values, which the next Sync hands over
  // together with the motion.
  if (!rec || rec->applied != &rb || rec->settingsStale || !rec->body) return nullptr;
  return rec->body;
}
}  // namespace

void PhysicsSystem::BodySettingsChanged(Rigidbody& body) {
  // Passing false leaves the motion alone; otherwise changing the damping, say, would reset a
  // moving body to the velocity stored in the component.
  if (CarriedBy(body.record_, body)) impl_->ApplyBodySettings(*body.record_, &body, false);
}

void PhysicsSystem::SetBodyVelocity(Rigidbody& body, Vec2 velocity) {
  if (b2Body* b = CarriedBy(body.record_, body)) b->SetLinearVelocity(ToB2(velocity));
}

void PhysicsSystem::SetBodyAwake(Rigidbody& body, bool awake) {
  if (b2Body* b = CarriedBy(body.record_, body)) b->SetAwake(awake);
}

Vec2 PhysicsSystem::BodyVelocity(const Rigidbody& body) const {
  if (const b2Body* b = CarriedBy(body.record_, body))
    return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
  // Before a body carries the component, the stored value is the one that the next Sync will
  // apply.
  return body.velocity_;
}

bool PhysicsSystem::BodyAwake(const Rigidbody& body) const {
  if (const b2Body* b = CarriedBy(body.record_, body)) return b->IsAwake();
  return body.awake_;
}

}  // namespace engine
