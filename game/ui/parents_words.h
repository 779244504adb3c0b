// The words of the grown-up gate and the parents' panel, in each of the game's languages. Kept
// short: a grown-up reads them at a glance, and every one fits its button at 9:21.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

// The number words zero to nine in `language` (a code of kLanguages; English for any other).
const std::array<std::string_view, 10>& NumberWords(std::string_view language);

// The gate's riddle: the three digits as words, "seven, two, five".
std::string DigitsInWords(std::string_view language, const std::array<int, 3>& digits);

enum class Word {
  ForGrownUps,  // the gate's title
  TypeNumbers,  // "Type these numbers:"
  TryAgain,
  Wait,     // followed by the seconds left
  Parents,  // the panel's title
  Sounds,
  Music,
  LessMotion,
  Patterns,
  EasyTouch,
  Language,
  Pictures,
  NoPictures,
  BinEmpty,
  Delete,
  DeleteAll,
  Bin,
  Back,  // from the bin to the shelf
  Restore,
  AskDeleteOne,
  AskDeleteAll,
  Yes,
  No,
  Privacy,
  Version,
  kCount
};

// One word of the gate or the panel in `language` (English for a code the game does not have).
std::string_view Say(std::string_view language, Word word);

}  // namespace game
