// The pop-ups of a scene, on its "Canvas": shows and closes the panels (each with a Menu),
// remembers the one shown last in `activeMenu`, plays the pop-up sounds and keeps a back-key
// entry for each open pop-up. Also the first-display pause of the home screen, the message
// pop-up, and small helpers that buttons are bound to.
//
// Links out of the game go through the grown-up gate: OpenPrivacyPolicyLink shows the gate
// pop-up ("PopUps/PopUpGate"); past it the parents' panel ("PopUps/PopUpParents") opens, and
// the address opens from there.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/ui/group.h"

namespace game {

class MenuManager : public engine::Component {
 public:
  // Kept by the running engine across scene loads; a new Engine starts with "" and true.
  static std::string& activeMenu() { return Kept().activeMenu; }
  static bool& bFirstLoadMainScene() { return Kept().bFirstLoadMainScene; }

 private:
  struct Shared {
    std::string activeMenu;
    bool bFirstLoadMainScene = true;
  };
  static Shared& Kept() { return engine::Engine::Current().Local<Shared>(); }

 public:
  std::vector<engine::Ref<engine::SceneObject>> disabledObjects;
  engine::Ref<engine::Group> BlockAll;
  // The privacy policy's address, from the scene data; only https addresses are opened.
  std::string privacyPolicyURL;

  void ShowPopUpMenu(engine::SceneObject* menu);
  void ClosePopUpMenu(engine::SceneObject* menu);
  void ClosePopUpMenuEsc(const std::string& menuName);
  void ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText);
  void ShowPopUpMessageTitleText(const std::string& messageTitleText);
  void ShowPopUpMessageCustomMessageText(const std::string& messageText);
  void ShowPopUpDialog(const std::string& dialogTitleText, const std::string& dialogMessageText);
  void ShowPopUpDialogTitleText(const std::string& dialogTitleText);
  void ShowPopUpDialogCustomMessageText(const std::string& dialogMessageText);
  void EnableObject(engine::SceneObject* gameObject);
  void DisableObject(engine::SceneObject* gameObject);
  void LoadScene(const std::string& levelName);
  void LoadSceneAsync(const std::string& levelName);
  void ShowMessage(const std::string& message);
  void btnClicked_PlaySound();
  // Shows the grown-up gate; the parents' panel opens from there (GateOpened).
  void OpenPrivacyPolicyLink();
  // Called by the gate when a grown-up has passed it: closes the gate and shows the parents'
  // panel (in a scene without one, the privacy page opens at once).
  void GateOpened();
  // Opens the privacy page in the browser, if its address is a plain https one.
  void OpenPrivacyPage();
  const engine::MessageTable* Messages() const override;

 protected:
  void Start() override;

 private:
  engine::Routine DelayStartMainScene();
  void SetMessageTexts(const std::string* title, const std::string* message);
  void ShowMessagePopUp();
};

// Whether an address may leave the game: https, a host, and nothing a browser could misread.
bool IsSafeLink(const std::string& url);

}  // namespace game
