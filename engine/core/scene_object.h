// Scene objects: a named tree with transforms, an inherited active flag, a sibling order that
// is also the drawing order, and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

class SceneObject : public EngineObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }

  // ---- Hierarchy ----------------------------------------------------------------------
  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // A descendant by relative path "A/B/C" (each step a child's name), active or not.
  SceneObject* Find(std::string_view path) const;
  // The first descendant with this name, depth first, optionally only active ones.
  SceneObject* FindInChildren(std::string_view name, bool includeInactive = true) const;
  bool IsChildOf(const SceneObject& ancestor) const;

  // Moves under `newParent` (nullptr: a root of the current scene). With keepWorld the world
  // position, rotation and scale stay as they were. Lands last among the new siblings.
  void SetParent(SceneObject* newParent, bool keepWorld = true);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  // ---- Active flag --------------------------------------------------------------------
  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  bool isDestroyed() const { return destroyed_; }

  // ---- Transform ----------------------------------------------------------------------
  // Local values are relative to the parent; rotation is in degrees, counter-clockwise, about
  // the view axis. World values are derived through the parents.
  Vec2 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec2 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec2 localScale() const { return localScale_; }
  void SetLocalScale(Vec2 s) { localScale_ = s; }
  void SetLocalScale(float s) { localScale_ = {s, s}; }
  // Depth along the view axis; kept for scene data that sets it, not used for ordering.
  float depth() const { return depth_; }
  void SetDepth(float z) { depth_ = z; }

  Vec2 position() const { return WorldMatrix().Translation(); }
  void SetPosition(Vec2 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec2 lossyScale() const { return WorldMatrix().Scale(); }

  Affine LocalMatrix() const {
    return Affine::Compose(localPosition_, localRotation_, localScale_);
  }
  Affine WorldMatrix() const;
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

  // ---- Components ---------------------------------------------------------------------
  // Adds a component. On an active object its Awake and OnEnable run before this returns;
  // use the `init` overload to set fields first.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    SetComponentType<T>(ref);
    Attach(std::move(c), ClonerFor<T>());
    return ref;
  }
  template <class T, class Init>
  requires std::is_invocable_v<Init, T&> T& AddComponentWith(Init&& init) {
    auto c = std::make_unique<T>();
    init(*c);
    T& ref = *c;
    SetComponentType<T>(ref);
    Attach(std::move(c), ClonerFor<T>());
    return ref;
  }
  // Removes a component at the end of the frame.
  void RemoveComponent(Component& c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  // This object first, then its descendants depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  SceneObject(Engine& engine, std::string name);

  template <class T>
  static Component::Cloner ClonerFor() {
    if constexpr (std::is_copy_constructible_v<T>) {
      return [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    } else {
      return nullptr;
    }
  }
  void Attach(std::unique_ptr<Component> c, Component::Cloner cloner);
  // Recomputes activeInHierarchy for this subtree and runs the callbacks it implies.
  void RefreshActive();
  void Activate();
  void Deactivate();
  bool ParentActive() const;

  Engine* engine_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec2 localPosition_{};
  float localRotation_ = 0;
  Vec2 localScale_{1, 1};
  float depth_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool persistent_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Maps the originals of a subtree copy to their copies.
class CopyMap {
 public:
  template <class T>
  Ref<T> Remap(const Ref<T>& original) const {
    auto it = map_.find(pack(original.GetHandle()));
    if (it == map_.end()) return original;
    return Ref<T>(static_cast<T*>(handles::Resolve(it->second)));
  }
  template <class T>
  T* Remap(T* original) const {
    return original ? Remap(Ref<T>(original)).Get() : nullptr;
  }
  void Add(Handle from, Handle to) { map_[pack(from)] = to; }

 private:
  static uint64_t pack(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
  std::unordered_map<uint64_t, Handle> map_;
};

}  // namespace engine
