/*
 * Runs the gate one riddle at a time: NewDigits draws the digits and empties the typed count, Key
 * collects the answer, and the third digit goes straight to Answer, which either reports to the
 * MenuManager or draws a new riddle. The count of wrong answers and the end of a rest live in the
 * engine's Local store and so outlast this component. ShowRest runs each frame and derives the
 * keypad's state and the note from the time left.
 */
#include "game/ui/grown_up_gate.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "game/ui/language.h"
#include "game/ui/menu_manager.h"
#include "game/ui/parents_words.h"
#include "game/ui/sound_manager.h"

namespace game {

GrownUpGate::Tries& GrownUpGate::tries() {
  return engine().Local<Tries>();
}

double GrownUpGate::lockedFor() const {
  const double left = const_cast<GrownUpGate*>(this)->tries().lockedUntil - engine().time();
  return left > 0 ? left : 0;
}

void GrownUpGate::OnEnable() {
  NewDigits();
  wrongShown_ = false;
  shownSeconds_ = -1;
  ShowRest();
}

void GrownUpGate::NewDigits() {
  auto* device = engine().GetSystem<engine::Device>();
  for (int& d : digits_) d = device ? device->Range(0, 10) : 0;
  typed_ = 0;
  if (auto* t = riddle.Get()) t->SetText(DigitsInWords(CurrentLanguage(engine()), digits_));
  ShowTyped();
}

void GrownUpGate::Key(int digit) {
  if (lockedFor() > 0 || typed_ >= kDigits || digit < 0 || digit > 9) return;
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  typedDigits_[typed_++] = digit;
  wrongShown_ = false;
  ShowTyped();
  ShowRest();
  if (typed_ == kDigits) Answer();
}

void GrownUpGate::Erase() {
  if (lockedFor() > 0 || typed_ == 0) return;
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  --typed_;
  ShowTyped();
}

void GrownUpGate::Answer() {
  Tries& t = tries();
  if (typedDigits_ == digits_) {
    t.wrong = 0;
    engine::Trace::Emit("gate", {{"passed", true}});
    if (auto* menus = menuManager.Get()) menus->GateOpened();
    return;
  }
  engine::Trace::Emit("gate", {{"passed", false}});
  // Two misses followed by a right answer count as none. The third miss in a row starts the rest
  // and sets the count back to 0, so three new tries follow it.
  if (++t.wrong >= kTries) {
    t.wrong = 0;
    t.lockedUntil = engine().time() + kLockSeconds;
    engine::Trace::Emit("gate", {{"rest", kLockSeconds}});
  }
  // Set before ShowRest, which reads it. After a third miss the note counts down first, then shows
  // "try again" until a key is accepted or the gate is shown anew.
  wrongShown_ = true;
  NewDigits();
  ShowRest();
}

void GrownUpGate::Update() {
  ShowRest();
}

void GrownUpGate::ShowTyped() {
  for (int i = 0; i < kDigits; ++i)
    if (auto* slot = typedSlots[static_cast<size_t>(i)].Get())
      slot->SetText(i < typed_ ? std::to_string(typedDigits_[static_cast<size_t>(i)]) : "");
}

void GrownUpGate::ShowRest() {
  const double left = lockedFor();
  // Rounded up, so 0.3 s left still shows 1 and the keys return only at 0. The tiny subtraction
  // keeps 5.0000001 from showing as 6.
  const int seconds = left > 0 ? static_cast<int>(std::ceil(left - 1e-6)) : 0;
  if (auto* k = keypad.Get()) {
    k->SetInteractable(seconds == 0);
    k->SetAlpha(seconds == 0 ? 1.0f : 0.35f);
  }
  // During a rest the note is rewritten once a second. At 0 it is written on every call, because
  // wrongShown_ can change while the seconds stay the same.
  if (seconds == shownSeconds_ && seconds > 0) return;
  shownSeconds_ = seconds;
  auto* n = note.Get();
  if (!n) return;
  const std::string_view lang = CurrentLanguage(engine());
  if (seconds > 0)
    n->SetText(std::string(Say(lang, Word::Wait)) + " " + std::to_string(seconds) + " s");
  else
    n->SetText(wrongShown_ ? std::string(Say(lang, Word::TryAgain)) : std::string());
}

}  // namespace game
