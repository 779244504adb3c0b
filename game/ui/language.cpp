#include "game/ui/language.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"

namespace game {
namespace {

constexpr const char* kLanguageKey = "language";

// What this engine's run was told on its command line; it outranks everything else.
struct RunLanguage {
  std::string code;
};

bool Known(std::string_view code) {
  return std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end();
}

}  // namespace

std::string_view LanguageOf(std::string_view tag) {
  // The primary subtag: "pt_BR", "es-419" and "DE" all name a language the game may have.
  std::string primary;
  for (char c : tag) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto* it = std::find(kLanguages.begin(), kLanguages.end(), primary);
  return it == kLanguages.end() ? std::string_view{} : *it;
}

std::string_view CurrentLanguage(engine::Engine& engine) {
  if (const std::string& run = engine.Local<RunLanguage>().code; !run.empty())
    return LanguageOf(run);
  if (auto* prefs = engine.GetSystem<engine::Preferences>()) {
    const std::string chosen = prefs->GetString(kLanguageKey);
    if (std::string_view code = LanguageOf(chosen); !code.empty() && code == chosen) return code;
  }
  if (auto* device = engine.GetSystem<engine::Device>())
    for (const std::string& tag : device->PreferredLanguages())
      if (std::string_view code = LanguageOf(tag); !code.empty()) return code;
  return kLanguages[0];
}

bool SetLanguage(engine::Engine& engine, std::string_view code) {
  if (!Known(code)) return false;
  if (auto* prefs = engine.GetSystem<engine::Preferences>()) prefs->SetString(kLanguageKey, code);
  // The parents' choice is what they see from now on, even in a run started with a language.
  engine.Local<RunLanguage>().code.clear();
  return true;
}

bool UseLanguageForRun(engine::Engine& engine, std::string_view code) {
  if (!Known(code)) return false;
  engine.Local<RunLanguage>().code = std::string(code);
  return true;
}

std::string_view LanguageName(std::string_view code) {
  constexpr std::array<std::string_view, kLanguages.size()> kNames{
      "English", "Español", "Français", "Deutsch", "Italiano", "Português"};
  const auto* it = std::find(kLanguages.begin(), kLanguages.end(), code);
  return it == kLanguages.end() ? std::string_view{} : kNames[it - kLanguages.begin()];
}

int LanguageIndex(std::string_view code) {
  const auto* it = std::find(kLanguages.begin(), kLanguages.end(), code);
  return it == kLanguages.end() ? -1 : static_cast<int>(it - kLanguages.begin());
}

}  // namespace game
