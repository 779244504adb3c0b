// Lettering through SDL_ttf in the game's font.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

// The font file (Quicksand Bold from fonts-quicksand).
constexpr const char* kGameFontPath = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// Whether the font file is there and opens; otherwise false with a message naming it.
bool FontAvailable(std::string* why);

// White lettering with alpha at `pixelSize`, wrapped at `wrapWidthPx` (0: one line per
// '\n'-separated line), lines aligned left (-1), centred (0) or right (1). Null if the font is
// missing, which is reported as an asset error naming it.
TextureRef RenderLettering(std::string_view text, int pixelSize, int wrapWidthPx = 0,
                           int lineAlign = 0);

}  // namespace engine
