// Long-lived services (the curtain, the click blocker, the sound manager, the back key): one
// object each, made by the start-up chain (scenes::BuildServices), kept across scene loads and
// reached from anywhere through the class.
//
//   class Jukebox : public engine::Component, public game::Service<Jukebox> {
//    public:
//     static constexpr const char* kServiceName = "Jukebox";
//    protected:
//     void Awake() override {
//       if (!RegisterService(*this)) return;  // a duplicate: its object is on its way out
//       ...
//     }
//   };
//
//   if (auto* j = Jukebox::Instance()) j->Play();  // callers that may run without it
//   Jukebox::Require().Play();                     // callers that need it: a missing service
//                                                  // stops the run naming it and the remedy
//
// Instance() keeps the registered one (each engine its own); when that is gone it looks up the
// first live one in the loaded scenes, and is null when there is none. It never makes a service.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {

// What RegisterService does when the class already has a live service.
enum class Duplicate {
  KeepFirst,       // the newcomer's object is destroyed; the first goes on as it was
  ReplaceEarlier,  // the newcomer becomes the service; the earlier one stays but goes unused
};

template <class T>
class Service {
 public:
  static T* Instance() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    engine::Engine& e = engine::Engine::Current();
    engine::Ref<T>& instance = e.Local<Registered>().instance;
    if (T* t = instance.Get()) return t;
    instance = e.FindObjectOfType<T>();
    return instance.Get();
  }

  static T& Require() {
    if (T* t = Instance()) return *t;
    engine::Fatal("service", std::string("there is no ") + T::kServiceName +
                                 " in this run; make the services with "
                                 "scenes::BuildServices before the first scene that uses it (the "
                                 "start-up chain does, and so does --scene)");
  }

 protected:
  // From Awake. Makes `self` the service and its object persistent across scene loads, or
  // refuses it as a duplicate (KeepFirst: returns false and destroys its object).
  static bool RegisterService(T& self, Duplicate policy = Duplicate::KeepFirst) {
    engine::Ref<T>& instance = self.engine().template Local<Registered>().instance;
    T* current = instance.Get();
    if (current && current != &self && policy == Duplicate::KeepFirst) {
      self.engine().Destroy(self.gameObject());
      return false;
    }
    instance = &self;
    self.engine().DontDestroyOnLoad(self.gameObject());
    return true;
  }

 private:
  // One registered service of each kind per engine.
  struct Registered {
    engine::Ref<T> instance;
  };
};

}  // namespace game
