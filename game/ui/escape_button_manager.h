// The back key: runs the handler that the visible UI registered last. Handlers are names on
// one stack for the run ("ExitGame", or "ClosePopUpMenuEsc*<pop-up name>"); a handled press
// locks the key for 2 s, and every scene load empties the stack (the home screen gets
// "ExitGame" at the bottom).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "game/ui/service.h"

namespace game {

// A service (game/ui/service.h): one per run, so a back press is handled once.
class EscapeButtonManager : public engine::Component, public Service<EscapeButtonManager> {
 public:
  static constexpr const char* kServiceName = "EscapeButtonManager (the back key)";

  // The top of the stack is the back element. Kept by the running engine; a new Engine starts
  // with it empty.
  static std::vector<std::string>& EscapeButonFunctionStack() { return Kept().stack; }
  bool bDisableEsc = false;
  // While this answers true a press is dropped and the key stays free, as taps are dropped by
  // the click blocker: the curtain sets it to "I am moving". Kept by the running engine.
  static std::function<bool()>& DropWhile() { return Kept().dropWhile; }

  static void AddEscapeButonFunction(const std::string& functionName,
                                     const std::string& functionParam = "");

  void OnSceneLoaded(const std::string& sceneName);

 protected:
  void Awake() override { RegisterService(*this); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine DisableEsc();
  int subscription_ = 0;
  struct Stack {
    std::vector<std::string> stack;
    std::function<bool()> dropWhile;
  };
  static Stack& Kept() { return engine::Engine::Current().Local<Stack>(); }
};

}  // namespace game
