// candy-art in.svg out.png width height [--text "words" x y size rrggbb]...
//
// Rasterizes an SVG through the same loader the game uses (SDL_image and its built-in nanosvg)
// at the given pixel size and saves it as a PNG, so what an artist sees is what a player sees:
// features nanosvg ignores (text, filters, masks, clipping) are missing here too. Lettering the
// game draws itself can be laid on top with --text (centred on x, y, in the game's font), so a
// mock-up shows the title where the game will put it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "candy-art: %s %s: %s\n", what, path, SDL_GetError());
  return 1;
}

// Share of pixels that are not fully transparent, so an empty rasterization is obvious at once.
double CoveredShare(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return 0.0;
  long covered = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) covered += row[x * 4 + 3] != 0;
  }
  const double share = static_cast<double>(covered) / (static_cast<double>(rgba->w) * rgba->h);
  SDL_FreeSurface(rgba);
  return share;
}

// The game's lettering: Quicksand Bold from fonts-quicksand.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

struct Lettering {
  const char* text;
  int x, y, size;
  SDL_Color color;
};

// Draws words centred on (x, y) over the picture.
bool DrawLettering(SDL_Surface* target, const Lettering& l) {
  TTF_Font* font = TTF_OpenFont(kFontPath, l.size);
  if (font == nullptr) return false;
  SDL_Surface* words = TTF_RenderUTF8_Blended(font, l.text, l.color);
  TTF_CloseFont(font);
  if (words == nullptr) return false;
  SDL_Rect at{l.x - words->w / 2, l.y - words->h / 2, words->w, words->h};
  SDL_SetSurfaceBlendMode(words, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(words, nullptr, target, &at);
  SDL_FreeSurface(words);
  return true;
}

bool ParseColor(const char* hex, SDL_Color& out) {
  unsigned v = 0;
  if (std::sscanf(hex, "%6x", &v) != 1) return false;
  out = {Uint8(v >> 16), Uint8(v >> 8), Uint8(v), 255};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 5) % 6 != 0) {
    std::fprintf(stderr,
                 "usage: candy-art in.svg out.png width height "
                 "[--text \"words\" x y size rrggbb]...\n"
                 "  rasterizes in.svg at width x height pixels as the game does and saves a PNG;\n"
                 "  --text lays the game's lettering on top, centred on x, y\n");
    return 2;
  }
  std::vector<Lettering> letterings;
  for (int i = 5; i < argc; i += 6) {
    Lettering l{
        argv[i + 1], std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), std::atoi(argv[i + 4]), {}};
    if (std::strcmp(argv[i], "--text") != 0 || l.size <= 0 || !ParseColor(argv[i + 5], l.color)) {
      std::fprintf(stderr, "candy-art: expected --text \"words\" x y size rrggbb at '%s'\n",
                   argv[i]);
      return 2;
    }
    letterings.push_back(l);
  }
  const char* inPath = argv[1];
  const char* outPath = argv[2];
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "candy-art: width and height must be positive, got %s x %s\n", argv[3],
                 argv[4]);
    return 2;
  }

  // Only the image loader is needed; no window, no renderer.
  if (SDL_Init(0) != 0) return Fail("cannot start SDL for", inPath);
  IMG_Init(IMG_INIT_PNG);
  if (!letterings.empty() && TTF_Init() != 0) return Fail("cannot start SDL_ttf for", inPath);

  int status = 0;
  SDL_RWops* in = SDL_RWFromFile(inPath, "rb");
  if (in == nullptr) {
    status = Fail("cannot open", inPath);
  } else {
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
    SDL_RWclose(in);
    if (surface == nullptr) {
      status = Fail("cannot rasterize", inPath);
    } else {
      for (const Lettering& l : letterings)
        if (!DrawLettering(surface, l))
          std::fprintf(stderr, "candy-art: no lettering: %s\n", SDL_GetError());
      const double covered = CoveredShare(surface);
      if (IMG_SavePNG(surface, outPath) != 0) {
        status = Fail("cannot write", outPath);
      } else {
        std::printf("%s -> %s (%d x %d, %.1f%% covered)\n", inPath, outPath, surface->w, surface->h,
                    covered * 100.0);
        if (covered == 0.0) {
          std::fprintf(stderr, "candy-art: %s rasterized to nothing\n", inPath);
          status = 1;
        }
      }
      SDL_FreeSurface(surface);
    }
  }
  if (!letterings.empty()) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return status;
}
