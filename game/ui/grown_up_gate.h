// The grown-up gate in front of the parents' panel: three random digits written as words in the
// family's language ("seven, two, five"), typed on a keypad of numerals. A reading adult passes
// at once; a child who cannot read the words guesses one number in a thousand, and after three
// wrong answers the keypad rests for 30 seconds, so random tapping gets nowhere. New digits are
// drawn each time the gate shows and after every wrong answer. Passing tells the scene's
// MenuManager (GateOpened).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class MenuManager;

class GrownUpGate : public engine::Component {
 public:
  static constexpr int kDigits = 3;
  static constexpr int kTries = 3;
  static constexpr double kLockSeconds = 30;

  engine::Ref<MenuManager> menuManager;
  engine::Ref<engine::Text> riddle;  // the digits as words
  engine::Ref<engine::Text> note;    // "try again", or the seconds left of a rest
  std::array<engine::Ref<engine::Text>, kDigits> typedSlots;
  engine::Ref<engine::Group> keypad;  // faded and refusing keys while the gate rests

  // The keypad's buttons.
  void Key(int digit);
  void Erase();

  const std::array<int, kDigits>& digits() const { return digits_; }
  int typedCount() const { return typed_; }
  // Seconds left of the rest after three wrong answers (0 when the keys work).
  double lockedFor() const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  // Wrong answers and the rest outlive the pop-up and the scene: closing the gate and opening it
  // again, or leaving the home screen, gives no fresh tries.
  struct Tries {
    int wrong = 0;
    double lockedUntil = -1;
  };
  Tries& tries();
  void NewDigits();
  void Answer();
  void ShowTyped();
  void ShowRest();

  std::array<int, kDigits> digits_{};
  std::array<int, kDigits> typedDigits_{};
  int typed_ = 0;
  bool wrongShown_ = false;
  int shownSeconds_ = -1;
};

}  // namespace game
