/*
 * Runs the scene tree: lookup by name, transforms, reparenting, and the waking and shutting down
 * of components. A parent owns its children and parentless objects sit in the engine's roots_, so
 * a move hands the owning pointer from one list to another. World values are worked out through
 * the parents on each request. activeInHierarchy_ is cached instead: SetActive and SetParent end
 * in RefreshActive, whose Activate or Deactivate passes the change down to the children.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, so a component never outlives the object it points back to.
  children_.clear();
  components_.clear();
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Goes down without backtracking: the first child that matches a step is taken, so "A/B" gives
// nullptr if only a second sibling named "A" has a "B". Empty steps are skipped, and an empty path
// returns this object.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    // npos + 1 would wrap to 0 and leave the last step in path, to be looked up again under its
    // own match.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (step.empty()) continue;
    const SceneObject* next = nullptr;
    for (auto& ch : current->children_)
      if (ch->name_ == step) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindInChildren(std::string_view name, bool includeInactive) const {
  for (auto& ch : children_) {
    if (!includeInactive && !ch->activeInHierarchy_) continue;
    if (ch->name_ == name) return ch.get();
    if (auto* found = ch->FindInChildren(name, includeInactive)) return found;
  }
  return nullptr;
}

// An object counts as its own child here, which is how SetParent also refuses to put an object
// under itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

Affine SceneObject::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const SceneObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

void SceneObject::SetPosition(Vec2 world) {
  localPosition_ = parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world;
}

float SceneObject::rotation() const {
  float r = localRotation_;
  for (const SceneObject* p = parent_; p; p = p->parent_) r += p->localRotation_;
  return r;
}

void SceneObject::SetRotation(float worldDegrees) {
  localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log("scene", "cannot move '" + name_ + "' under its own descendant '" + newParent->name_ + "'");
    return;
  }
  // Both are read before the move, since they walk up through parent_.
  const Affine world = WorldMatrix();
  const float worldRotation = rotation();
  tree_stamps::MoveAll();
  std::unique_ptr<SceneObject> self = engine_->Detach(*this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    persistent_ = false;
    engine_->roots_.push_back(std::move(self));
  }
  if (keepWorld) {
    const Affine local = newParent ? newParent->WorldMatrix().Inverse() * world : world;
    localPosition_ = local.Translation();
    localRotation_ = worldRotation - (newParent ? newParent->rotation() : 0.0f);
    // Scale along the object's own axes once the rotation is taken out.
    Affine unrotated = Affine::Compose({}, -localRotation_, {1, 1}) * local;
    localScale_ = {unrotated.a, unrotated.d};
  }
  RefreshActive();
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : engine_->roots_;
  int from = siblingIndex();
  if (from < 0) return;
  // Brings the 1 << 30 of SetAsLastSibling down to the last index. The target counts after the
  // removal: moving A to 2 in [A, B, C] leaves [B, C], then gives [B, C, A].
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(self));
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

bool SceneObject::ParentActive() const {
  return parent_ ? parent_->activeInHierarchy_ : true;
}

void SceneObject::RefreshActive() {
  if (engine_->building_) return;  // the scene wakes up as a whole once it is built
  const bool want = activeSelf_ && ParentActive() && !destroyed_;
  // Children depend on this object only through activeInHierarchy_, so an unchanged flag ends the
  // walk here.
  if (want == activeInHierarchy_) return;
  if (want)
    Activate();
  else
    Deactivate();
}

void SceneObject::Activate() {
  activeInHierarchy_ = true;
  // By index, since Awake or OnEnable may add components and reallocate the vector. Attach wakes
  // such a newcomer itself, because the flag is already set, and the loop then passes over it.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awake_) {
      c->awake_ = true;
      c->Awake();
      if (!activeInHierarchy_) return;  // Awake switched us off again
    }
    if (c->enabled_ && !c->live_) {
      c->live_ = true;
      engine_->RegisterLive(*c);
      c->OnEnable();
      if (!activeInHierarchy_) return;
    }
  }
  // Walks a copy, as callbacks may reorder or reparent children; the parent_ test skips those that
  // have left.
  std::vector<SceneObject*> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.push_back(ch.get());
  for (SceneObject* k : kids)
    if (k->parent_ == this && activeInHierarchy_) k->RefreshActive();
}

void SceneObject::Deactivate() {
  activeInHierarchy_ = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    engine_->scheduler().Stop(*c, {}, true);
    if (c->live_) {
      // awake_ stays set, so a later Activate calls OnEnable again but not Awake.
      c->live_ = false;
      engine_->UnregisterLive(*c);
      c->OnDisable();
    }
  }
  std::vector<SceneObject*> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.push_back(ch.get());
  for (SceneObject* k : kids)
    if (k->parent_ == this) k->RefreshActive();
}

void SceneObject::Attach(std::unique_ptr<Component> c, Component::Cloner cloner) {
  c->owner_ = this;
  c->cloner_ = cloner;
  Component& ref = *c;
  components_.push_back(std::move(c));
  tree_stamps::MoveAll();
  if (!activeInHierarchy_) return;
  ref.awake_ = true;
  ref.Awake();
  // Tested afresh because Awake may have switched the object off, or disabled or destroyed this
  // component.
  if (activeInHierarchy_ && ref.enabled_ && !ref.live_ && !ref.destroyed_) {
    ref.live_ = true;
    engine_->RegisterLive(ref);
    ref.OnEnable();
  }
}

void SceneObject::RemoveComponent(Component& c) {
  engine_->Destroy(c);
}

}  // namespace engine
