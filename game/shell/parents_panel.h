// The parents' panel, shown past the grown-up gate: sound effects and music (the SoundSettings
// beside it), less motion, flavour patterns and easy touch, the shelf's pictures (delete one,
// delete all, restore from the bin, each deletion asked once more), the language, the privacy
// page and the game's version. Every choice is a preference, saved at once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/ui/access_choices.h"
#include "game/ui/words.h"

namespace game {

class MenuManager;

// The choices another part of the game reads, by their preference keys, with the value an
// absent key stands for.
struct Choice {
  const char* key;
  int absent;
};
inline constexpr Choice kReducedMotion{kReducedMotionKey, 0};  // absent: as the system asks
inline constexpr Choice kFlavorPatterns{kFlavorPatternsKey, 1};
inline constexpr Choice kEasyTouch{kEasyTouchKey, 0};
bool ChoiceOn(engine::Engine& e, Choice c);
void SetChoice(engine::Engine& e, Choice c, bool on);

class ParentsPanel : public engine::Component {
 public:
  static constexpr int kThumbs = 4;
  // A thumbnail's frame, and the picture's room inside it (canvas units).
  static constexpr float kThumbBox = 150, kThumbInside = 126;

  engine::Ref<MenuManager> menuManager;
  // The off marks of the three switches of this panel (the sound ones belong to SoundSettings).
  engine::Ref<engine::Image> reducedMotionOff, patternsOff, easyTouchOff;
  engine::Ref<engine::Text> languageName;
  // The shelf's row: the thumbnails with their frames (lit on the selected one), the line that
  // says the row is empty, the heading, and the buttons under it.
  std::array<engine::Ref<engine::RawImage>, kThumbs> thumbs;
  std::array<engine::Ref<engine::Image>, kThumbs> thumbFrames;
  engine::Ref<engine::Text> shelfNote, shelfHeading;
  engine::Ref<engine::SceneObject> shelfButtons, binButtons, pageButton;
  // Drawn faint while there is nothing for them to act on.
  engine::Ref<engine::Group> deleteLook, deleteAllLook, restoreLook;
  // The question asked before a deletion, over the panel, with its text.
  engine::Ref<engine::SceneObject> confirm;
  engine::Ref<engine::Text> confirmText;

  void ToggleReducedMotion();
  void TogglePatterns();
  void ToggleEasyTouch();
  void NextLanguage();
  void ThumbTapped(int slot);
  void NextPage();
  void DeleteTapped();
  void DeleteAllTapped();
  void ShowBin(bool bin);
  void RestoreTapped();
  void ConfirmYes();
  void ConfirmNo();
  void PrivacyTapped();

  // What the shelf's row shows: the bin's pictures or the shelf's, and the selected one.
  bool showingBin() const { return bin_; }
  const std::vector<std::string>& shown() const { return names_; }
  int selected() const { return selected_; }
  bool asking() const;

 protected:
  void OnEnable() override;

 private:
  enum class Ask { None, One, All };
  void Click();
  void ShowSwitches();
  void ShowLanguage();
  void ShowShelf();
  void Toggle(Choice c);
  Ask ask_ = Ask::None;
  bool bin_ = false;
  int page_ = 0;
  int selected_ = -1;
  std::vector<std::string> names_;
  // The language picked here; it is in force only from the next scene on, so the panel keeps
  // its own note of it rather than asking what is in use.
  std::string language_;
};

}  // namespace game
