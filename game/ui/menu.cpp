/*
 * Moves a panel through its animator and holds taps off meanwhile. OpenMenu and CloseMenu set a
 * trigger and switch the blocking layer on; MenuOpened and MenuClosed, reached by name through the
 * message table, switch it off. Each animation must therefore send its end message, or the layer
 * goes on taking the taps.
 */
#include "game/ui/menu.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace game {

void Menu::Awake() {
  _animtor = GetComponent<engine::Animator>();
  // The panel fills its parent (it is built stretched; the corners sit on the anchors).
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
  }
}

void Menu::Start() {
  if (auto* o = engine().FindPath("Canvas/BlockAll")) BlockAll = o->GetComponent<engine::Group>();
}

// Searches by name when the reference is empty, so a panel opened before its Start has run still
// finds the layer.
engine::Group* Menu::Blocker() {
  if (!BlockAll.Get())
    if (auto* o = engine().Find("BlockAll")) BlockAll = o->GetComponent<engine::Group>();
  return BlockAll.Get();
}

void Menu::OpenMenu() {
  engine::Group* block = Blocker();
  // The opposite trigger is cleared so that a close request not yet used up cannot fire after this
  // open. CloseMenu does the same the other way round.
  if (auto* a = _animtor.Get()) {
    a->SetTrigger("tOpen");
    a->ResetTrigger("tClose");
  }
  if (block) block->SetBlocksRaycasts(true);
}

void Menu::CloseMenu() {
  engine::Group* block = Blocker();
  if (auto* a = _animtor.Get()) {
    a->SetTrigger("tClose");
    a->ResetTrigger("tOpen");
  }
  if (block) block->SetBlocksRaycasts(true);
}

void Menu::MenuOpened() {
  if (engine::Group* block = Blocker()) block->SetBlocksRaycasts(false);
}

void Menu::MenuClosed() {
  if (engine::Group* block = Blocker()) block->SetBlocksRaycasts(false);
  gameObject().SetActive(false);
}

void Menu::ResetObject() {
  gameObject().SetActive(false);
}

void Menu::DisableObject(const std::string& gameObjectName) {
  if (auto* o = engine().Find(gameObjectName)) o->SetActive(false);
}

const engine::MessageTable* Menu::Messages() const {
  static const auto table = engine::MessageTable()
                                .Add("MenuOpened", &Menu::MenuOpened)
                                .Add("MenuClosed", &Menu::MenuClosed);
  return &table;
}

}  // namespace game
