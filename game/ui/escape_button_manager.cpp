#include "game/ui/escape_button_manager.h"

#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "game/ui/main_camera.h"

namespace game {

void EscapeButtonManager::AddEscapeButonFunction(const std::string& functionName,
                                                 const std::string& functionParam) {
  EscapeButonFunctionStack().push_back(functionParam.empty() ? functionName
                                                             : functionName + "*" + functionParam);
}

void EscapeButtonManager::OnEnable() {
  subscription_ =
      engine().SubscribeSceneLoaded([this](const std::string& name) { OnSceneLoaded(name); });
}

void EscapeButtonManager::OnDisable() {
  engine().UnsubscribeSceneLoaded(subscription_);
  subscription_ = 0;
}

void EscapeButtonManager::OnSceneLoaded(const std::string& sceneName) {
  EscapeButonFunctionStack().clear();
  bDisableEsc = false;
  if (sceneName == "HomeScene") AddEscapeButonFunction("ExitGame", "");
}

void EscapeButtonManager::Update() {
  auto* input = engine().GetSystem<engine::Input>();
  if (bDisableEsc || !input || !input->backPressed()) return;
  // While the curtain moves the press is dropped, as taps are: the screen it was meant for is
  // leaving or not yet shown. The key stays free for after.
  if (const auto& drop = DropWhile(); drop && drop()) return;
  if (EscapeButonFunctionStack().empty()) {
    // Nothing to run, and the key stays free: only the re-arm routine runs.
    StartRoutine("DisableEsc", DisableEsc());
    return;
  }
  bDisableEsc = true;
  const std::string entry = EscapeButonFunctionStack().back();
  const size_t star = entry.find('*');
  if (star != std::string::npos) {
    const std::string name = entry.substr(0, star);
    const std::string param = entry.substr(star + 1);
    if (name == "ClosePopUpMenuEsc") {
      // The menu manager removes the entry once the pop-up has really closed.
      if (auto* canvas = engine().Find("Canvas")) engine::SendMessage(*canvas, name, param, false);
    } else {
      SendToMainCamera(engine(), name, param);
      EscapeButonFunctionStack().pop_back();
    }
  } else if (entry == "CloseDailyReward") {
    if (auto* daily = engine().FindPath("PopUps/DailyReward"); daily && daily->activeInHierarchy())
      engine::SendMessage(*daily, "Collect", {}, false);
  } else {
    EscapeButonFunctionStack().pop_back();
    SendToMainCamera(engine(), entry);
  }
  StartRoutine("DisableEsc", DisableEsc());
}

engine::Routine EscapeButtonManager::DisableEsc() {
  co_await engine::Seconds(2);
  bDisableEsc = false;
}

}  // namespace game
