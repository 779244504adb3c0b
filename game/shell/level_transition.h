// The transition curtain: a full-screen animated cover that survives scene loads. A load
// request closes it, waits 1.2 s, passes through "TransitionScene" (whose transition object
// forwards at once to the scene asked for) and leaves it closed; the new scene's controller
// opens it with ShowScene.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "game/ui/service.h"

namespace game {

// A service (game/ui/service.h): the first curtain stays; a later scene's copy removes itself.
class LevelTransition : public engine::Component, public Service<LevelTransition> {
 public:
  static constexpr const char* kServiceName = "LevelTransition (the curtain)";
  // The scene to load from the in-between scene; set by every request, never cleared. Kept by
  // the running engine.
  static std::string& nextLevelName() { return engine::Engine::Current().Local<Next>().name; }

  engine::Ref<engine::Animator> anim;
  bool bLoadScene = false;

  void HideSceneAndLoadNext(std::string levelName);
  void ShowScene();
  void HideAndShowSceneWithoutLoading();
  // True from a close request until the drapes have fully opened again: the screen behind is
  // leaving or not yet there, so what a child presses then (a tap, the back key) is dropped.
  bool moving() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoadScene(std::string levelName);
  engine::Routine WaitHideAndShowScene();
  void Open();
  // Closes or opens the curtain, sliding or (reduced motion) fading.
  void Move(bool close);
  struct Next {
    std::string name;
  };
};

}  // namespace game
