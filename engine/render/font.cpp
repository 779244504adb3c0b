/*
 * Renders text into textures with SDL_ttf. RenderLettering gets its font from FontAt, which starts
 * SDL_ttf when needed and keeps one open font per pixel size in the current engine, so an engine
 * must be current. FontAvailable looks only at the file on disk and needs neither.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/render/gpu_storage.h"

namespace engine {
namespace {
// An engine's open fonts: a handful of sizes, reused by every text, closed with the engine.
// SDL_ttf itself stays up for the process once started.
struct Fonts {
  std::map<int, TTF_Font*> open;
  bool warned = false;
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts() {
    // If SDL_ttf has already been shut down, its fonts can no longer be closed.
    if (TTF_WasInit())
      for (auto& [px, font] : open) TTF_CloseFont(font);
  }
};

TTF_Font* FontAt(int px) {
  Fonts& cache = Engine::Current().Local<Fonts>();
  auto& fonts = cache.open;
  bool& warned = cache.warned;
  auto it = fonts.find(px);
  if (it != fonts.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (!warned) Log("render", std::string("cannot start SDL_ttf: ") + TTF_GetError());
    warned = true;
    return nullptr;
  }
  // A failed open is not kept, so the next call for this size tries again, without a second log
  // line.
  TTF_Font* f = TTF_OpenFont(kGameFontPath, px);
  if (!f) {
    if (!warned) {
      // A game without its lettering is broken, not quieter: the run stops, naming the file.
      std::string message = std::string("cannot open the font '") + kGameFontPath +
                            "' (install fonts-quicksand): " + TTF_GetError();
      Log("render", message);
      RecordAssetError(message);
    }
    warned = true;
    return nullptr;
  }
  fonts.emplace(px, f);
  return f;
}
}  // namespace

bool FontAvailable(std::string* why) {
  struct stat st {};
  if (::stat(kGameFontPath, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) return true;
  if (why)
    *why =
        std::string("the game's font ") + kGameFontPath + " is missing (install fonts-quicksand)";
  return false;
}

TextureRef RenderLettering(std::string_view text, int pixelSize, int wrapWidthPx, int lineAlign) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* font = FontAt(pixelSize);
  if (!font) return nullptr;
  // The view need not end in a zero byte, which the C call requires.
  std::string s(text);
  // The alignment belongs to the font, which other texts of this size share, so it is set before
  // each rendering.
  TTF_SetFontWrappedAlign(font, lineAlign < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : lineAlign > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER);
  // Negative widths become 0, which breaks only at newlines; cast directly, -1 would be
  // 4294967295.
  SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                     Uint32(wrapWidthPx > 0 ? wrapWidthPx : 0));
  if (!surf) return nullptr;
  TextureRef t = render_detail::TextureFromSurface(surf);
  SDL_FreeSurface(surf);
  return t;
}

}  // namespace engine
