// The few words the game writes out itself (the jars' lettering is a picture, drawn per
// language by the art tools), in each of the game's languages.
#pragma once

#include <string_view>

namespace engine {
class Engine;
}

namespace game {

struct Words {
  std::string_view yummy;  // the end menu's header, once the candy is eaten
};

// The words of a language of kLanguages; English for any other code.
const Words& WordsIn(std::string_view code);
// The words of the language in use.
const Words& WordsNow(engine::Engine& engine);

// Whether each flavour shows its own pattern on its jar's label and in its cotton, so that the
// flavours differ by more than colour: the preference "flavorPatterns" (absent: on).
bool FlavorPatternsOn(engine::Engine& engine);
// The parents' choice, kept in the preferences; the flavours show it from the next scene on.
void SetFlavorPatterns(engine::Engine& engine, bool on);
inline constexpr const char* kFlavorPatternsKey = "flavorPatterns";

}  // namespace game
