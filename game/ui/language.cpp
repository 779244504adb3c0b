#include "game/ui/language.h"

#include <algorithm>

namespace game {

// The first cut knows English only; the system's languages and the parents' choice come next.
std::string_view CurrentLanguage(engine::Engine&) {
  return kLanguages[0];
}

bool SetLanguage(engine::Engine&, std::string_view code) {
  return code == kLanguages[0];
}

std::string_view LanguageName(std::string_view code) {
  constexpr std::array<std::string_view, kLanguages.size()> kNames{
      "English", "Español", "Français", "Deutsch", "Italiano", "Português"};
  const auto* it = std::find(kLanguages.begin(), kLanguages.end(), code);
  return it == kLanguages.end() ? std::string_view{} : kNames[it - kLanguages.begin()];
}

}  // namespace game
