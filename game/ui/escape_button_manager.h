// The back key: runs the handler that the visible UI registered last. Handlers are names on
// one stack for the process ("ExitGame", or "ClosePopUpMenuEsc*<pop-up name>"); a handled press
// locks the key for 2 s, and every scene load empties the stack (the home screen gets
// "ExitGame" at the bottom).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/statics.h"
#include "game/ui/service.h"

namespace game {

// A service (game/ui/service.h): one per run, so a back press is handled once.
class EscapeButtonManager : public engine::Component, public Service<EscapeButtonManager> {
 public:
  static constexpr const char* kServiceName = "EscapeButtonManager (the back key)";

  // The top of the stack is the back element.
  static inline std::vector<std::string> EscapeButonFunctionStack;
  bool bDisableEsc = false;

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
  static inline const engine::StaticReset reset_{[] { EscapeButonFunctionStack.clear(); }};
};

}  // namespace game
