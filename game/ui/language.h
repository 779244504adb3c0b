// The few words the game shows, in the family's language: the parents' choice when there is
// one, else the first of the system's preferred languages that the game has, else English.
#pragma once

#include <array>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

// The languages the game has, by their two-letter codes, English first.
inline constexpr std::array<std::string_view, 6> kLanguages{"en", "es", "fr", "de", "it", "pt"};

// The code of the language in use (one of kLanguages): a run's own (UseLanguageForRun), else
// the parents' choice (the preference "language"), else the first of the system's preferred
// languages that the game has, else English. Scenes read it as they are built.
std::string_view CurrentLanguage(engine::Engine& engine);
// The parents' choice: kept in the preferences, in effect from the next scene on (and over a
// run's own language from then). A code the game does not have is refused (false).
bool SetLanguage(engine::Engine& engine, std::string_view code);
// This run's language, kept nowhere (the command line's --language). Refused like SetLanguage.
bool UseLanguageForRun(engine::Engine& engine, std::string_view code);
// The game's language for a system's tag ("pt_BR", "es-419", "de"): its primary subtag when
// the game has it, else "".
std::string_view LanguageOf(std::string_view tag);
// The code's place in kLanguages, -1 for one the game does not have.
int LanguageIndex(std::string_view code);
// A language's name in that language ("English", "Español", ...), for the parents' panel.
std::string_view LanguageName(std::string_view code);

}  // namespace game
