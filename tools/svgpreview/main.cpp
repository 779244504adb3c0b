// candy-svgpreview in.svg out.png width height
//
// Rasterizes an SVG through the same loader the game uses (SDL_image and its built-in nanosvg)
// at the given pixel size and saves it as a PNG, so what an artist sees is what a player sees:
// features nanosvg ignores (text, filters, masks, clipping) are missing here too.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "svgpreview: %s %s: %s\n", what, path, SDL_GetError());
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: candy-svgpreview in.svg out.png width height\n"
                 "  rasterizes in.svg at width x height pixels as the game does and saves a PNG\n");
    return 2;
  }
  const char* inPath = argv[1];
  const char* outPath = argv[2];
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "svgpreview: width and height must be positive, got %s x %s\n", argv[3],
                 argv[4]);
    return 2;
  }

  // Only the image loader is needed; no window, no renderer.
  if (SDL_Init(0) != 0) return Fail("cannot start SDL for", inPath);
  IMG_Init(IMG_INIT_PNG);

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
      const double covered = CoveredShare(surface);
      if (IMG_SavePNG(surface, outPath) != 0) {
        status = Fail("cannot write", outPath);
      } else {
        std::printf("%s -> %s (%d x %d, %.1f%% covered)\n", inPath, outPath, surface->w, surface->h,
                    covered * 100.0);
        if (covered == 0.0) {
          std::fprintf(stderr, "svgpreview: %s rasterized to nothing\n", inPath);
          status = 1;
        }
      }
      SDL_FreeSurface(surface);
    }
  }
  IMG_Quit();
  SDL_Quit();
  return status;
}
