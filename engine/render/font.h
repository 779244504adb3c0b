// Lettering through SDL_ttf in the game's font.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

// The font file (Quicksand Bold from fonts-quicksand).
constexpr const char* kGameFontPath = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// White lettering with alpha at `pixelSize`, wrapped at `wrapWidthPx` (0: one line per
// '\n'-separated line), lines aligned left (-1), centred (0) or right (1). Null (after one
// log line naming the font) if the font is missing.
TextureRef RenderLettering(std::string_view text, int pixelSize, int wrapWidthPx = 0,
                           int lineAlign = 0);

}  // namespace engine
