/*
 * Keeps a small state (the pending question, bin or shelf, page, selection) and redraws from it: a
 * tap handler changes the state, then ShowShelf rereads the names, brings page and selection back
 * in range and repaints the row. A deletion takes two taps: the first sets ask_, then ConfirmYes
 * or ConfirmNo clears it, and meanwhile the other tap handlers return early. The switches go
 * through ChoiceOn and SetChoice, which send the keys that have functions of their own there and
 * take any other key straight to the preferences.
 */
#include "game/shell/parents_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "game/shelf/shelf_store.h"
#include "game/ui/access_choices.h"
#include "game/ui/language.h"
#include "game/ui/menu_manager.h"
#include "game/ui/parents_words.h"
#include "game/ui/sound_manager.h"

namespace game {

// Each choice has its home with the scenes that read it.
bool ChoiceOn(engine::Engine& e, Choice c) {
  // Keys are compared as text, since == on two const char* compares addresses. Reduced motion has
  // to go through its own function: when its key is absent the device's wish counts, not c.absent.
  if (std::string_view(c.key) == kReducedMotionKey) return ReducedMotion(e);
  if (std::string_view(c.key) == kEasyTouchKey) return EasyTouch(e);
  if (std::string_view(c.key) == kFlavorPatternsKey) return FlavorPatternsOn(e);
  auto* prefs = e.GetSystem<engine::Preferences>();
  return (prefs ? prefs->GetInt(c.key, c.absent) : c.absent) != 0;
}

void SetChoice(engine::Engine& e, Choice c, bool on) {
  if (std::string_view(c.key) == kReducedMotionKey) {
    SetReducedMotion(e, on);
  } else if (std::string_view(c.key) == kEasyTouchKey) {
    SetEasyTouch(e, on);
  } else if (std::string_view(c.key) == kFlavorPatternsKey) {
    SetFlavorPatterns(e, on);
  } else if (auto* prefs = e.GetSystem<engine::Preferences>()) {
    prefs->SetInt(c.key, on ? 1 : 0);
  }
  // On disk at once (written whole beside the file, then renamed over it).
  if (auto* prefs = e.GetSystem<engine::Preferences>()) prefs->Save();
}

void ParentsPanel::OnEnable() {
  // The home screen's button may have changed the switches since the panel was last open.
  if (auto* sound = gameObject().GetComponent<SoundSettings>()) sound->InitialiseSoundSettings();
  // Reset before the Show calls, because ShowShelf draws from these. A question left open when the
  // panel closed does not come back.
  ask_ = Ask::None;
  bin_ = false;
  page_ = 0;
  selected_ = -1;
  ShowSwitches();
  ShowLanguage();
  ShowShelf();
}

void ParentsPanel::Click() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}

bool ParentsPanel::asking() const {
  return ask_ != Ask::None;
}

void ParentsPanel::ShowSwitches() {
  const std::pair<const engine::Ref<engine::Image>*, Choice> marks[] = {
      {&reducedMotionOff, kReducedMotion},
      {&patternsOff, kFlavorPatterns},
      {&easyTouchOff, kEasyTouch}};
  // These images mark "off", so each is enabled while its choice is off.
  for (auto& [mark, choice] : marks)
    if (auto* m = mark->Get()) m->SetEnabled(!ChoiceOn(engine(), choice));
}

void ParentsPanel::Toggle(Choice c) {
  if (asking()) return;
  Click();
  // Flips the value in force, not the stored one: with no key stored and a device that prefers
  // reduced motion, the first tap stores 0.
  SetChoice(engine(), c, !ChoiceOn(engine(), c));
  ShowSwitches();
}

void ParentsPanel::ToggleReducedMotion() {
  Toggle(kReducedMotion);
}
void ParentsPanel::TogglePatterns() {
  Toggle(kFlavorPatterns);
}
void ParentsPanel::ToggleEasyTouch() {
  Toggle(kEasyTouch);
}

void ParentsPanel::ShowLanguage() {
  if (language_.empty()) language_ = std::string(CurrentLanguage(engine()));
  if (auto* t = languageName.Get()) t->SetText(std::string(LanguageName(language_)));
}

void ParentsPanel::NextLanguage() {
  if (asking()) return;
  Click();
  // Fills language_ if it is still empty, so the search below has a name to look for.
  ShowLanguage();
  const auto* at = std::find(kLanguages.begin(), kLanguages.end(), language_);
  const size_t i = at == kLanguages.end() ? 0 : static_cast<size_t>(at - kLanguages.begin());
  // The next language the game takes, round the list.
  for (size_t step = 1; step < kLanguages.size(); ++step) {
    // Steps run from 1 to size - 1, so entry i itself is not tried: with three languages and i = 2
    // the order is 0, 1. If SetLanguage refuses them all, language_ stays as it was.
    const std::string_view next = kLanguages[(i + step) % kLanguages.size()];
    if (SetLanguage(engine(), next)) {
      language_ = std::string(next);
      break;
    }
  }
  ShowLanguage();
}

void ParentsPanel::ShowShelf() {
  ShelfStore& shelf = ShelfOf(engine());
  names_ = bin_ ? shelf.BinNames() : shelf.Names();
  // Rounded up, and at least 1 so that the clamp below has a valid range: 5 names give (5 + 3) / 4
  // = 2 pages, none give 1.
  const int pages = std::max(1, static_cast<int>((names_.size() + kThumbs - 1) / kThumbs));
  // The list may have shrunk: deleting one of 5 names while on page 1 leaves a single page, so
  // page_ falls back to 0.
  page_ = std::clamp(page_, 0, pages - 1);
  if (selected_ >= static_cast<int>(names_.size())) selected_ = -1;
  for (int i = 0; i < kThumbs; ++i) {
    // An index into the whole list, as selected_ is: slot 2 of page 1 is 1 * 4 + 2 = 6. A
    // selection on another page therefore lights no frame here.
    const size_t at = static_cast<size_t>(page_ * kThumbs + i);
    auto* raw = thumbs[static_cast<size_t>(i)].Get();
    auto* frame = thumbFrames[static_cast<size_t>(i)].Get();
    const bool here = at < names_.size();
    if (frame) {
      frame->gameObject().SetActive(here);
      frame->SetColor(static_cast<int>(at) == selected_ ? engine::Color::Hex(0xff85b7)
                                                        : engine::Color::Hex(0xe8dcf0));
    }
    if (!raw || !here) continue;
    ShelfImage img;
    std::string why;
    // A picture that can't be loaded, or has no size, keeps its frame with an empty image, so it
    // can still be selected and deleted. The size check also guards the division for the aspect
    // below.
    if (!shelf.Load(names_[at], img, why, 160) || img.width <= 0 || img.height <= 0) {
      engine::Log("parents", "no thumbnail for " + names_[at] + ": " + why);
      raw->SetTexture(nullptr);
      continue;
    }
    // The shelf's rows run top to bottom, a texture's from the bottom up.
    auto tex = engine::MakeTexture(img.width, img.height);
    std::vector<engine::Color32> px(static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* s = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        // With a height of 100, row 0 of the shelf's image lands in row 99 of the texture.
        px[static_cast<size_t>(img.height - 1 - y) * img.width + x] = {s[0], s[1], s[2], s[3]};
      }
    tex->SetPixels32(px);
    raw->SetTexture(tex);
    // Whole inside the frame, at its own shape: shrink the stretched piece along the short side.
    if (auto* rt = raw->gameObject().GetComponent<engine::RectTransform>()) {
      // A 200 by 100 picture has aspect 2 and fits as 126 by 63, which makes the size delta -24 by
      // -87 against the 150 box.
      const float box = kThumbInside, aspect = static_cast<float>(img.width) / img.height;
      const engine::Vec2 fit =
          aspect >= 1 ? engine::Vec2{box, box / aspect} : engine::Vec2{box * aspect, box};
      rt->SetSizeDelta({fit.x - kThumbBox, fit.y - kThumbBox});
    }
  }
  const std::string_view lang = CurrentLanguage(engine());
  if (auto* t = shelfNote.Get())
    t->SetText(names_.empty() ? std::string(Say(lang, bin_ ? Word::BinEmpty : Word::NoPictures))
                              : std::string());
  if (auto* t = shelfHeading.Get())
    t->SetText(std::string(Say(lang, bin_ ? Word::Bin : Word::Pictures)));
  const std::pair<const engine::Ref<engine::Group>*, bool> looks[] = {
      {&deleteLook, selected_ >= 0},
      {&deleteAllLook, !names_.empty()},
      {&restoreLook, selected_ >= 0}};
  // Only the look changes here; the tap handlers check for themselves whether there is something
  // to act on.
  for (auto& [look, usable] : looks)
    if (auto* g = look->Get()) g->SetAlpha(usable ? 1.0f : 0.4f);
  if (auto* o = shelfButtons.Get()) o->SetActive(!bin_);
  if (auto* o = binButtons.Get()) o->SetActive(bin_);
  if (auto* o = pageButton.Get()) o->SetActive(pages > 1);
  if (auto* o = confirm.Get()) o->SetActive(ask_ != Ask::None);
  if (auto* t = confirmText.Get())
    t->SetText(std::string(Say(lang, ask_ == Ask::All ? Word::AskDeleteAll : Word::AskDeleteOne)));
}

void ParentsPanel::ThumbTapped(int slot) {
  if (asking()) return;
  const int at = page_ * kThumbs + slot;
  if (at < 0 || at >= static_cast<int>(names_.size())) return;
  Click();
  // A second tap on the selected picture clears the selection.
  selected_ = selected_ == at ? -1 : at;
  ShowShelf();
}

void ParentsPanel::NextPage() {
  if (asking()) return;
  Click();
  const int pages = std::max(1, static_cast<int>((names_.size() + kThumbs - 1) / kThumbs));
  page_ = (page_ + 1) % pages;
  ShowShelf();
}

void ParentsPanel::DeleteTapped() {
  if (asking() || bin_ || selected_ < 0) return;
  Click();
  // Nothing is deleted yet; ShowShelf brings up the question because ask_ is set.
  ask_ = Ask::One;
  ShowShelf();
}

void ParentsPanel::DeleteAllTapped() {
  if (asking() || bin_ || names_.empty()) return;
  Click();
  ask_ = Ask::All;
  ShowShelf();
}

void ParentsPanel::ConfirmYes() {
  if (!asking()) return;
  Click();
  ShelfStore& shelf = ShelfOf(engine());
  std::string why;
  if (ask_ == Ask::All) {
    if (!shelf.DeleteAll(why)) engine::Log("parents", "the pictures stay: " + why);
  } else if (selected_ >= 0 && selected_ < static_cast<int>(names_.size())) {
    // The reference stays valid through the deletion, as names_ is only refilled by ShowShelf
    // further down.
    const std::string& name = names_[static_cast<size_t>(selected_)];
    if (!shelf.Delete(name, why)) engine::Log("parents", "the picture stays: " + why);
  }
  ask_ = Ask::None;
  // Positions shift once a name is gone, so the old index could point at another picture. After a
  // failure the question closes too, and ShowShelf lists whatever the shelf still holds.
  selected_ = -1;
  ShowShelf();
}

void ParentsPanel::ConfirmNo() {
  if (!asking()) return;
  Click();
  // selected_ is kept, so the same picture stays lit after a "no".
  ask_ = Ask::None;
  ShowShelf();
}

void ParentsPanel::ShowBin(bool bin) {
  if (asking()) return;
  Click();
  bin_ = bin;
  // Page and selection index the list being left and mean nothing in the other one.
  page_ = 0;
  selected_ = -1;
  ShowShelf();
}

void ParentsPanel::RestoreTapped() {
  if (asking() || !bin_ || selected_ < 0 || selected_ >= static_cast<int>(names_.size())) return;
  Click();
  std::string why;
  const std::string name = names_[static_cast<size_t>(selected_)];
  if (!ShelfOf(engine()).Restore(name, why)) engine::Log("parents", "not restored: " + why);
  selected_ = -1;
  ShowShelf();
}

void ParentsPanel::PrivacyTapped() {
  if (asking()) return;
  Click();
  if (auto* menus = menuManager.Get()) menus->OpenPrivacyPage();
}

}  // namespace game
