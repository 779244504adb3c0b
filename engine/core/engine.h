// The engine: owns the scene objects, the systems (input, events, physics, animation,
// rendering, audio), the routine scheduler, the clock and the scene list, and runs one frame
// per call of Frame():
//
//   1. systems' ProcessInput  devices are read, the event system delivers pointer events
//   2. systems' FixedStep    fixed physics steps of 0.02 s for the time elapsed
//   3. Start                 for components that have not started
//   4. Update
//   5. routines whose wait is over, then delayed calls
//   6. systems' Animate      animation state machines advance and fire their events
//   7. systems' Render
//   8. end-of-frame routines
//   9. deferred destroys, then a pending scene load
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/slot_list.h"

namespace engine {

class RoutineScheduler;

// A part of the engine that takes part in the frame. Systems run in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void ProcessInput(Engine&) {}
  virtual void FixedStep(Engine&, float /*step*/) {}
  virtual void Animate(Engine&, float /*dt*/) {}
  virtual void Render(Engine&) {}
  // After a scene has been built and activated, before the load notifications.
  virtual void SceneLoaded(Engine&) {}
};

using SceneBuilder = std::function<void(Engine&)>;

struct EngineDef {
  // Fixed frame time in seconds; 0 means measured time.
  double fixedFrameTime = 0;
  // A measured frame longer than this (a stall) counts as this long.
  double maxFrameTime = 0.1;
  // Length of one physics step.
  double physicsStep = 0.02;
};

class Engine {
 public:
  explicit Engine(EngineDef def = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running; components reach it through their object.
  static Engine& Current();
  static bool HasCurrent();

  // ---- Frame --------------------------------------------------------------------------
  // Runs one frame. `measuredSeconds` is the wall time since the last frame; it is ignored
  // in fixed-step mode.
  void Frame(double measuredSeconds = 0);
  double time() const { return time_; }
  float deltaTime() const { return static_cast<float>(deltaTime_); }
  uint64_t frameCount() const { return frameCount_; }
  bool inFrame() const { return inFrame_; }
  void SetFixedFrameTime(double seconds) { def_.fixedFrameTime = seconds; }
  double fixedFrameTime() const { return def_.fixedFrameTime; }
  double physicsStep() const { return def_.physicsStep; }

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // The monkey plays on after the game asked to quit, as a child would start it again.
  void CancelQuit() { quitRequested_ = false; }

  // ---- Systems ------------------------------------------------------------------------
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systemIndex_[std::type_index(typeid(T))] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) return static_cast<T*>(it->second);
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // ---- Objects ------------------------------------------------------------------------
  // A new object, active, under `parent` (or a root of the current scene). Objects made while
  // a scene is being built wake up when the build has finished.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Copies a subtree with its components. The copy's root is named "<name>(Clone)" and lands
  // last under `parent` (nullptr: the original's parent), keeping the original's local values.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent, bool keepName);
  // Marks the object and its subtree; they are destroyed at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // The object's root survives scene loads.
  void DontDestroyOnLoad(SceneObject& object);

  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // The first active object with this name (roots first, then depth first).
  SceneObject* Find(std::string_view name) const;
  // By path from a root: "Canvas/PopUps/DailyReward".
  SceneObject* FindPath(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // ---- Scenes -------------------------------------------------------------------------
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Replaces the current scene at the end of this frame. Unknown names log an error naming
  // the scene and change nothing; returns whether the load was accepted.
  bool LoadScene(std::string_view name);
  // The same, finished at the end of the next frame (a background load).
  bool LoadSceneAsync(std::string_view name);
  // Builds a scene at once; for start-up and tests, never inside a frame.
  bool LoadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  bool isBuildingScene() const { return building_; }
  // Called after each scene load with the scene's name. Returns an id for unsubscribing.
  int SubscribeSceneLoaded(std::function<void(const std::string&)> callback);
  void UnsubscribeSceneLoaded(int id);

  RoutineScheduler& scheduler() { return *scheduler_; }

  // ---- State that lasts across scene loads ----------------------------------------------
  // This engine's one T (value-initialized on first use), for state that outlives scenes but
  // not the engine: caches, tables the game sets up once, what one scene hands the next. It
  // goes when the engine does, after the objects and systems, newest first, so a new Engine
  // starts with none of it. Main thread only.
  //
  //   struct Switches { int32_t soundOn = 1; };
  //   engine.Local<Switches>().soundOn = 0;
  template <class T>
  T& Local() {
    std::shared_ptr<void>& slot = localIndex_[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::make_shared<T>();
      localOrder_.push_back(slot);
    }
    return *static_cast<T*>(slot.get());
  }

 private:
  friend class SceneObject;
  friend class Component;

  void RegisterLive(Component& c);
  void UnregisterLive(Component& c);
  void RunStarts();
  void RunUpdates();
  void FlushDestroys();
  void DestroyNow(SceneObject& object);
  // Stops a component's routines and calls, then runs its OnDisable and OnDestroy.
  void EndComponent(Component& c);
  void ApplySceneLoad(const std::string& name);
  void MarkDestroyed(SceneObject& object);
  std::unique_ptr<SceneObject> Detach(SceneObject& object);

  EngineDef def_;
  double time_ = 0;
  double deltaTime_ = 0;
  double physicsAccumulator_ = 0;
  uint64_t frameCount_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  SlotList<Component, &Component::updateSlot_> updateList_;
  std::vector<Component*> startQueue_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::unique_ptr<RoutineScheduler> scheduler_;

  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  int pendingSceneDelay_ = 0;
  bool building_ = false;
  struct Subscriber {
    int id;
    std::function<void(const std::string&)> fn;
  };
  std::vector<Subscriber> sceneLoaded_;
  int nextSubscriberId_ = 1;

  std::unordered_map<std::type_index, std::shared_ptr<void>> localIndex_;
  std::vector<std::shared_ptr<void>> localOrder_;  // in the order made
};

}  // namespace engine
