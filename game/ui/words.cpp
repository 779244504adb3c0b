/*
 * Looks up the game's own written words by language and reads or stores the flavour pattern
 * choice.
 */
#include "game/ui/words.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/platform/preferences.h"
#include "game/ui/language.h"

namespace game {

// The table is static, so the returned reference stays valid. Rows must follow kLanguages' order.
const Words& WordsIn(std::string_view code) {
  // In kLanguages' order.
  static constexpr std::array<Words, kLanguages.size()> kWords{{
      {.yummy = "Yummy!"},
      {.yummy = "¡Qué rico!"},
      {.yummy = "Miam\u00a0!"},
      {.yummy = "Lecker!"},
      {.yummy = "Che buono!"},
      {.yummy = "Que delícia!"},
  }};
  const int i = LanguageIndex(code);
  // An unknown code gives a negative index and falls back to row 0.
  return kWords[i < 0 ? 0 : i];
}

const Words& WordsNow(engine::Engine& engine) {
  return WordsIn(CurrentLanguage(engine));
}

bool FlavorPatternsOn(engine::Engine& engine) {
  auto* prefs = engine.GetSystem<engine::Preferences>();
  // Patterns stay on without a preference store.
  return prefs == nullptr || prefs->GetInt(kFlavorPatternsKey, 1) != 0;
}

void SetFlavorPatterns(engine::Engine& engine, bool on) {
  if (auto* prefs = engine.GetSystem<engine::Preferences>()) prefs->SetInt(kFlavorPatternsKey, on);
}

}  // namespace game
