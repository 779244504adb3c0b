/*
 * Shows and closes pop-ups, keeping four things in step: the panel's animation, `activeMenu`, the
 * sound and the back-key stack. A show pushes one stack entry and a close pops the top one, so
 * pop-ups must close in the reverse order of their opening. The message, dialog and gate calls all
 * lead into this same pair, and a back press reaches it by name through the message table.
 */
#include "game/ui/menu_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/ui/text.h"
#include "game/ui/block_clicks.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/menu.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {
constexpr const char* kMessagePopUp = "PopUps/PopUpMessage";
constexpr const char* kMessageTitle =
    "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* kMessageText =
    "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
constexpr const char* kGatePopUp = "PopUps/PopUpGate";
constexpr const char* kParentsPopUp = "PopUps/PopUpParents";

// Text elements may be built as lettering with a shadow (a "Face" child holds the text).
void SetTextOf(engine::SceneObject* o, const std::string& text) {
  if (!o) return;
  // Each text below the object gets the same string, so the lettering and its shadow cannot
  // differ.
  std::vector<engine::Text*> texts;
  o->GetComponentsInChildren(texts, true);
  for (engine::Text* t : texts) t->SetText(text);
}
}  // namespace

bool IsSafeLink(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (!url.starts_with(scheme) || url.size() == scheme.size()) return false;
  // The cast matters where char is signed: bytes above 127 would be negative there and count as
  // control characters, so an address with an accented letter would be refused.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f' || c == '"' || c == '\\') return false;
  return url[scheme.size()] != '/';
}

void MenuManager::Start() {
  // The name is kept across scene loads, so the last scene's pop-up has to be forgotten here.
  activeMenu() = "";
  for (auto& o : disabledObjects)
    if (auto* obj = o.Get()) obj->SetActive(false);
  if (engine().activeSceneName() == "HomeScene" && bFirstLoadMainScene())
    StartRoutine("DelayStartMainScene", DelayStartMainScene());
}

// Holds taps off for 1.6 s in all (0.5 and then 1.1) on the first display of the home screen. The
// write count is noted before the wait and compared after it, to learn whether someone else has
// used the blocker in between.
engine::Routine MenuManager::DelayStartMainScene() {
  if (!BlockAll.Get())
    if (auto* o = engine().Find("BlockAll")) BlockAll = o->GetComponent<engine::Group>();
  if (auto* b = BlockAll.Get()) b->SetBlocksRaycasts(true);
  const engine::Ref<BlockClicks> blocker = BlockClicks::Instance();
  const uint64_t writes = blocker ? blocker->writeCount() : 0;
  co_await engine::Seconds(0.5);
  // Kept by the engine, so later visits to the home screen in this run start without the pause.
  bFirstLoadMainScene() = false;
  co_await engine::Seconds(1.1);
  // Once the click blocker has been asked for anything since (or another one has taken over),
  // the flag is its: clearing it here would let taps through a block that a button has just
  // set (the curtain closing).
  BlockClicks* now = BlockClicks::Instance();
  if (now != blocker.Get() || (now && now->writeCount() != writes)) co_return;
  if (auto* b = BlockAll.Get()) b->SetBlocksRaycasts(false);
}

void MenuManager::ShowPopUpMenu(engine::SceneObject* menu) {
  if (!menu) return;
  // Comes before OpenMenu because Menu finds its animator in Awake, which a panel that was
  // inactive so far may not have run yet.
  menu->SetActive(true);
  if (auto* m = menu->GetComponent<Menu>()) m->OpenMenu();
  activeMenu() = menu->name();
  if (auto* sm = SoundManager::Instance()) sm->Play_PopUpShow(0.05f);
  // For a panel named "PopUpGate" the entry is "ClosePopUpMenuEsc*PopUpGate". The back key splits
  // it at the star and sends the name back to ClosePopUpMenuEsc.
  EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", menu->name());
  engine::Trace::Emit("popup", {{"name", menu->name()}, {"action", "open"}});
}

void MenuManager::ClosePopUpMenu(engine::SceneObject* menu) {
  if (!menu) return;
  if (auto* m = menu->GetComponent<Menu>()) m->CloseMenu();
  // Cleared only for the panel that was shown last; closing another one leaves the name as it is.
  if (activeMenu() == menu->name()) activeMenu() = "";
  if (auto* sm = SoundManager::Instance()) sm->Play_PopUpHide(0.4f);
  auto& stack = EscapeButtonManager::EscapeButonFunctionStack();
  // The back key leaves a pop-up's entry on the stack for this line to remove, so closing by key
  // and by button both take off exactly one. The top entry goes without a look at its name: call
  // this once for each show.
  if (!stack.empty()) stack.pop_back();
  engine::Trace::Emit("popup", {{"name", menu->name()}, {"action", "close"}});
}

void MenuManager::ClosePopUpMenuEsc(const std::string& menuName) {
  if (auto* o = engine().Find(menuName)) ClosePopUpMenu(o);
}

// A null pointer leaves that text as it was, while an empty string clears it. This lets the title
// and the message be set in separate calls.
void MenuManager::SetMessageTexts(const std::string* title, const std::string* message) {
  if (title) SetTextOf(gameObject().Find(kMessageTitle), *title);
  if (message) SetTextOf(gameObject().Find(kMessageText), *message);
}

void MenuManager::ShowMessagePopUp() {
  ShowPopUpMenu(gameObject().Find(kMessagePopUp));
}

void MenuManager::ShowPopUpMessage(const std::string& messageTitleText,
                                   const std::string& messageText) {
  SetMessageTexts(&messageTitleText, &messageText);
  ShowMessagePopUp();
}

// Sets the title without showing anything. ShowPopUpMessageCustomMessageText, called afterwards,
// fills in the message, keeps this title and opens the pop-up.
void MenuManager::ShowPopUpMessageTitleText(const std::string& messageTitleText) {
  SetMessageTexts(&messageTitleText, nullptr);
}

void MenuManager::ShowPopUpMessageCustomMessageText(const std::string& messageText) {
  SetMessageTexts(nullptr, &messageText);
  ShowMessagePopUp();
}

void MenuManager::ShowPopUpDialog(const std::string& dialogTitleText,
                                  const std::string& dialogMessageText) {
  ShowPopUpMessage(dialogTitleText, dialogMessageText);
}

void MenuManager::ShowPopUpDialogTitleText(const std::string& dialogTitleText) {
  ShowPopUpMessageTitleText(dialogTitleText);
}

void MenuManager::ShowPopUpDialogCustomMessageText(const std::string& dialogMessageText) {
  ShowPopUpMessageCustomMessageText(dialogMessageText);
}

void MenuManager::EnableObject(engine::SceneObject* gameObject) {
  if (gameObject && !gameObject->activeSelf()) gameObject->SetActive(true);
}

void MenuManager::DisableObject(engine::SceneObject* gameObject) {
  if (gameObject && gameObject->activeSelf()) gameObject->SetActive(false);
}

void MenuManager::LoadScene(const std::string& levelName) {
  if (levelName.empty()) {
    engine::Log("menu", "Can't load scene: Level name to set");
    return;
  }
  engine().LoadScene(levelName);
}

void MenuManager::LoadSceneAsync(const std::string& levelName) {
  if (levelName.empty()) {
    engine::Log("menu", "Can't load scene: Level name to set");
    return;
  }
  engine().LoadSceneAsync(levelName);
}

void MenuManager::ShowMessage(const std::string& message) {
  engine::Log("menu", message);
}

void MenuManager::btnClicked_PlaySound() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}

void MenuManager::OpenPrivacyPolicyLink() {
  engine::SceneObject* gate = gameObject().Find(kGatePopUp);
  if (!gate) {
    // A link out without the gate would let a child leave the game by chance.
    engine::Log("menu", "no grown-up gate in this scene; the privacy policy stays closed");
    return;
  }
  ShowPopUpMenu(gate);
}

void MenuManager::GateOpened() {
  // The gate closes before the next panel shows, because the close pops the top back-key entry. In
  // the other order it would remove the parents' panel's entry and leave the gate's behind.
  if (engine::SceneObject* gate = gameObject().Find(kGatePopUp); gate && gate->activeSelf())
    ClosePopUpMenu(gate);
  if (engine::SceneObject* parents = gameObject().Find(kParentsPopUp)) {
    ShowPopUpMenu(parents);
    return;
  }
  OpenPrivacyPage();
}

void MenuManager::OpenPrivacyPage() {
  // Checked at the point of opening, so the address is tested whether the call comes from
  // GateOpened or from elsewhere.
  if (!IsSafeLink(privacyPolicyURL)) {
    engine::Log("menu", "the privacy policy address '" + privacyPolicyURL +
                            "' is not a plain https address; it is not opened");
    return;
  }
  if (auto* device = engine().GetSystem<engine::Device>()) device->OpenURL(privacyPolicyURL);
}

const engine::MessageTable* MenuManager::Messages() const {
  // Built once and shared by all instances. The back key's message arrives here with the panel's
  // name as its argument.
  static const auto table =
      engine::MessageTable().Add("ClosePopUpMenuEsc", &MenuManager::ClosePopUpMenuEsc);
  return &table;
}

}  // namespace game
