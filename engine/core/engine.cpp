/*
 * Drives the frame, and creates, copies, finds and destroys scene objects. Destroy only marks and
 * queues; FlushDestroys later runs the callbacks and frees the memory, so raw pointers held during
 * a frame's passes outlast a Destroy made in them. Scene loads work alike: LoadScene leaves a name
 * in pendingScene_, and the end of Frame hands it to ApplySceneLoad, which clears the old objects,
 * builds the new ones, wakes them and then notifies. Components enter the update list and the
 * start queue through RegisterLive and leave through UnregisterLive.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace engine {
namespace {
// The engine that runs (the last one made, or the one in Frame) and every engine alive, so
// that when the running one goes the newest of the others runs again. They point at their
// owners and leave with them; nothing else here outlives an engine.
Engine* gCurrent = nullptr;
std::vector<Engine*>& LiveEngines() {
  // Built inside the first engine's constructor, so even an engine with static storage is
  // destroyed before this list.
  static std::vector<Engine*> live;
  return live;
}
// After a long stall the physics catches up at most this many steps in one frame.
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

Engine::Engine(EngineDef def) : def_(def), scheduler_(std::make_unique<RoutineScheduler>(*this)) {
  LiveEngines().push_back(this);
  gCurrent = this;
}

Engine::~Engine() {
  // Runs as the current engine while its objects and state go; then the one that ran before.
  Engine* const was = gCurrent;
  gCurrent = this;
  // Objects go first, while the systems and the scheduler they call into still exist.
  for (auto& r : roots_) MarkDestroyed(*r);
  std::vector<SceneObject*> all;
  for (auto& r : roots_) all.push_back(r.get());
  // Queued directly, because Destroy returns early for objects already marked, as these are.
  for (auto* r : all) destroyObjects_.push_back(Ref<SceneObject>(r));
  FlushDestroys();
  scheduler_.reset();
  while (!systems_.empty()) systems_.pop_back();
  // The index shares ownership with localOrder_; once it is cleared, each pop_back below drops the
  // last owner, so the newest state goes first.
  localIndex_.clear();
  while (!localOrder_.empty()) localOrder_.pop_back();
  std::erase(LiveEngines(), this);
  // If another engine was current, it stays so. If this one was, the newest remaining engine takes
  // over, or none.
  gCurrent = was != this ? was : LiveEngines().empty() ? nullptr : LiveEngines().back();
}

Engine& Engine::Current() {
  if (!gCurrent) Fatal("engine", "no engine is running; create an Engine before using scenes");
  return *gCurrent;
}

bool Engine::HasCurrent() {
  return gCurrent != nullptr;
}

// ---- Frame ----------------------------------------------------------------------------

void Engine::Frame(double measuredSeconds) {
  gCurrent = this;
  inFrame_ = true;
  // Clamping at zero keeps a negative measurement from turning the clock back.
  double dt = def_.fixedFrameTime > 0 ? def_.fixedFrameTime
                                      : std::clamp(measuredSeconds, 0.0, def_.maxFrameTime);
  deltaTime_ = dt;
  time_ += dt;
  ++frameCount_;

  for (auto& s : systems_) s->ProcessInput(*this);

  physicsAccumulator_ += dt;
  int steps = 0;
  // The small tolerance keeps rounding from losing a step: a frame of 0.1 s with steps of 0.02 s
  // gives five. What is left over carries into the next frame.
  while (physicsAccumulator_ + 1e-9 >= def_.physicsStep) {
    physicsAccumulator_ -= def_.physicsStep;
    // On the ninth pass the remaining backlog is dropped instead of carried over, so one long
    // frame does not burden the following ones.
    if (++steps > kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;
      break;
    }
    for (auto& s : systems_) s->FixedStep(*this, static_cast<float>(def_.physicsStep));
  }

  RunStarts();
  RunUpdates();
  scheduler_->ResumeDue();
  scheduler_->RunInvokes();
  for (auto& s : systems_) s->Animate(*this, static_cast<float>(dt));
  for (auto& s : systems_) s->Render(*this);
  scheduler_->ResumeEndOfFrame();
  FlushDestroys();

  if (!pendingScene_.empty()) {
    // LoadScene sets the delay to 0, so the load happens here in the same frame; LoadSceneAsync
    // sets 1, which this frame uses up and the next one finds at 0.
    if (pendingSceneDelay_ > 0) {
      --pendingSceneDelay_;
    } else {
      // The request is taken out before the load runs, so a LoadScene call made by the new scene's
      // code is kept for a later frame.
      std::string name = std::move(pendingScene_);
      pendingScene_.clear();
      ApplySceneLoad(name);
    }
  }
  inFrame_ = false;
}

void Engine::RegisterLive(Component& c) {
  updateList_.Add(c);
  // A component that has already started is not queued again when it is re-enabled.
  if (!c.started_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    startQueue_.push_back(&c);
  }
}

void Engine::UnregisterLive(Component& c) {
  updateList_.Remove(c);
  if (c.pendingStart_) {
    // Rare (disabled before its first frame), so a linear removal is fine.
    c.pendingStart_ = false;
    // The queue holds raw pointers, so an entry must not stay behind when its component goes away.
    std::erase(startQueue_, &c);
  }
}

void Engine::RunStarts() {
  // A Start may make further components live; they land in the fresh startQueue_, and the outer
  // loop starts them too before any Update of this frame.
  while (!startQueue_.empty()) {
    std::vector<Component*> queue;
    queue.swap(startQueue_);
    for (Component* c : queue) {
      // An earlier Start in this pass may have disabled this one, which clears the flag. If it was
      // enabled again it sits in both queues, and the flag lets only the first entry run.
      if (!c->pendingStart_) continue;
      c->pendingStart_ = false;
      if (c->started_ || !c->live_ || c->destroyed_ || c->owner_->destroyed_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::RunUpdates() {
  updateList_.ForEach([](Component& c) {
    // A component that becomes live during the updates has not started yet, so its first Update
    // waits until RunStarts has run in the next frame.
    if (c.started_ && !c.destroyed_ && !c.owner_->destroyed_) c.Update();
  });
  updateList_.Compact();
}

// ---- Objects --------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> obj(new SceneObject(*this, std::move(name)));
  SceneObject& ref = *obj;
  ref.parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(obj));
  else
    roots_.push_back(std::move(obj));
  ref.RefreshActive();
  return ref;
}

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  return Instantiate(original, parent, false);
}

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent, bool keepName) {
  // A null parent means a sibling of the original; the copy becomes a root only if the original is
  // one.
  if (!parent) parent = original.parent_;
  CopyMap map;
  std::vector<Component*> copies;
  // Copy the subtree while it is detached and asleep, then attach and wake it in one go.
  struct Copier {
    Engine& engine;
    CopyMap& map;
    std::vector<Component*>& copies;
    std::unique_ptr<SceneObject> Copy(const SceneObject& src, SceneObject* newParent) {
      std::unique_ptr<SceneObject> obj(new SceneObject(engine, src.name_));
      obj->parent_ = newParent;
      obj->localPosition_ = src.localPosition_;
      obj->localRotation_ = src.localRotation_;
      obj->localScale_ = src.localScale_;
      obj->depth_ = src.depth_;
      obj->activeSelf_ = src.activeSelf_;
      map.Add(src.GetHandle(), obj->GetHandle());
      for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        if (!c->cloner_)
          Fatal("scene", "a component on '" + src.name_ +
                             "' cannot be copied; give its class a copy constructor");
        std::unique_ptr<Component> nc = c->cloner_(*c);
        nc->owner_ = obj.get();
        nc->cloner_ = c->cloner_;
        map.Add(c->GetHandle(), nc->GetHandle());
        copies.push_back(nc.get());
        obj->components_.push_back(std::move(nc));
      }
      for (auto& ch : src.children_) obj->children_.push_back(Copy(*ch, obj.get()));
      return obj;
    }
  } copier{*this, map, copies};

  // The copy joins the parent's child list only after copying ends, so a parent inside the
  // original's own subtree does not make the copy include itself.
  std::unique_ptr<SceneObject> copy = copier.Copy(original, parent);
  if (!keepName) copy->name_ += "(Clone)";
  SceneObject& ref = *copy;
  if (parent)
    parent->children_.push_back(std::move(copy));
  else
    roots_.push_back(std::move(copy));
  // Runs once the map is complete, so a component can find the copy of an object that comes later
  // in the subtree.
  for (Component* c : copies) c->OnCopied(map);
  ref.RefreshActive();
  return ref;
}

void Engine::MarkDestroyed(SceneObject& object) {
  object.destroyed_ = true;
  for (auto& ch : object.children_) MarkDestroyed(*ch);
}

void Engine::Destroy(SceneObject& object) {
  // Also covers a child whose ancestor was destroyed earlier: it is already marked and goes with
  // that ancestor.
  if (object.destroyed_) return;
  MarkDestroyed(object);
  destroyObjects_.push_back(Ref<SceneObject>(&object));
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  tree_stamps::MoveAll();  // lookups stop finding it now
  destroyComponents_.push_back(Ref<Component>(&component));
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  // The flag goes on the root because ApplySceneLoad looks at roots only.
  object.root().persistent_ = true;
}

std::unique_ptr<SceneObject> Engine::Detach(SceneObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &object) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      list.erase(it);
      return owned;
    }
  Fatal("scene", "object '" + object.name_ + "' is not in its parent's child list");
}

void Engine::EndComponent(Component& c) {
  scheduler_->Stop(c, {}, true);
  scheduler_->CancelInvoke(c, {}, true);
  if (c.live_) {
    // Cleared before OnDisable, so a SetEnabled(false) call inside that callback does not run it a
    // second time.
    c.live_ = false;
    UnregisterLive(c);
    c.OnDisable();
  }
  if (c.awake_) c.OnDestroy();
}

void Engine::DestroyNow(SceneObject& object) {
  // Callbacks run while the whole subtree is still in place; children before parents.
  std::vector<SceneObject*> order;
  // Collects in post-order: if A holds B and C, and B holds D, the order is D, B, C, A.
  std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
    for (auto& ch : o.children_) collect(*ch);
    order.push_back(&o);
  };
  collect(object);
  for (SceneObject* o : order) {
    o->destroyed_ = true;
    // Goes by index and reads the size each time, since a callback may add components and move the
    // vector's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      EndComponent(*c);
    }
    o->activeInHierarchy_ = false;
  }
  std::unique_ptr<SceneObject> owned = Detach(object);
  owned.reset();
}

void Engine::FlushDestroys() {
  // Callbacks may destroy more, so this repeats until both queues stay empty.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& ref : comps) {
      // Empty when the component has already gone, for instance with its object.
      Component* c = ref.Get();
      if (!c) continue;
      SceneObject* owner = c->owner_;
      EndComponent(*c);
      auto& list = owner->components_;
      // The search starts only after the callbacks, which may have changed the list.
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          list.erase(it);
          break;
        }
    }
    std::vector<Ref<SceneObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& ref : objs)
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
  }
}

SceneObject* Engine::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    // A path that leads to an inactive object gives nullptr; no search by name follows.
    SceneObject* o = FindPath(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  for (auto& r : roots_)
    if (r->activeInHierarchy_ && r->name_ == name) return r.get();
  for (auto& r : roots_)
    if (r->activeInHierarchy_)
      if (auto* o = r->FindInChildren(name, false)) return o;
  return nullptr;
}

SceneObject* Engine::FindPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // "Canvas/PopUps/DailyReward" splits into the root name "Canvas" and the rest
  // "PopUps/DailyReward". Roots that share a name are tried in turn, and inactive ones count too.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (auto& r : roots_)
    if (r->name_ == first)
      if (auto* o = r->Find(rest)) return o;
  return nullptr;
}

// ---- Scenes ---------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder.
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return scenes_.find(std::string(name)) != scenes_.end();
}

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    std::string known;
    for (auto& [n, b] : scenes_) known += (known.empty() ? "" : ", ") + n;
    Log("scene", "no scene named '" + std::string(name) + "' is registered (known: " + known + ")");
    return false;
  }
  // Only one request is held, so the last accepted one before the load wins.
  pendingScene_ = std::string(name);
  pendingSceneDelay_ = 0;
  return true;
}

bool Engine::LoadSceneAsync(std::string_view name) {
  if (!LoadScene(name)) return false;
  // Must follow LoadScene, which resets the delay to 0.
  pendingSceneDelay_ = 1;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  // LoadScene is called here just for its log message and its false result.
  if (!HasScene(name)) return LoadScene(name);
  if (inFrame_) Fatal("scene", "LoadSceneNow was called inside a frame; use LoadScene");
  ApplySceneLoad(std::string(name));
  return true;
}

void Engine::ApplySceneLoad(const std::string& name) {
  std::vector<SceneObject*> old;
  for (auto& r : roots_)
    if (!r->persistent_) old.push_back(r.get());
  for (SceneObject* r : old) Destroy(*r);
  // The old scene's callbacks finish before the builder runs, so they do not meet the new scene's
  // objects.
  FlushDestroys();

  activeScene_ = name;
  SceneBuilder builder = scenes_[name];  // a copy: the builder may register scenes
  building_ = true;
  builder(*this);
  building_ = false;

  // Waking an object may create or destroy roots, so the loop walks a list of references instead
  // of roots_ itself.
  std::vector<Ref<SceneObject>> all;
  for (auto& r : roots_) all.push_back(Ref<SceneObject>(r.get()));
  for (auto& r : all)
    if (SceneObject* o = r.Get()) o->RefreshActive();

  for (auto& s : systems_) s->SceneLoaded(*this);
  // Callbacks may subscribe or unsubscribe, so a copy is walked. One removed meanwhile is skipped
  // by the id check; one added meanwhile first hears of the next load.
  std::vector<Subscriber> subs = sceneLoaded_;
  for (auto& sub : subs) {
    bool still = std::any_of(sceneLoaded_.begin(), sceneLoaded_.end(),
                             [&](const Subscriber& s) { return s.id == sub.id; });
    if (still) sub.fn(name);
  }
}

int Engine::SubscribeSceneLoaded(std::function<void(const std::string&)> callback) {
  // Ids count up from 1 and are not reused after unsubscribing, so an old id does not remove a
  // newer subscriber.
  int id = nextSubscriberId_++;
  sceneLoaded_.push_back({id, std::move(callback)});
  return id;
}

void Engine::UnsubscribeSceneLoaded(int id) {
  std::erase_if(sceneLoaded_, [id](const Subscriber& s) { return s.id == id; });
}

}  // namespace engine
