// The bare SDL2 program the start-up benchmark measures the game against: it opens a window,
// draws one PNG through SDL_Renderer as an SDL tutorial would, and quits.
//
//   startup_bare PICTURE.png WIDTH HEIGHT [FRAMES [fill|centre [TIMES.txt]]]
//
// FRAMES (default 1) redraws the picture that many times, for the cost of a steady frame;
// `fill` stretches it over the whole window, as a game's full-screen backdrop is. TIMES.txt
// gets each frame's wall time in ms, one a line, for the frame-time benchmark.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_bare PICTURE.png WIDTH HEIGHT [FRAMES [fill]]\n");
    return 2;
  }
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const int frames = argc > 4 ? std::atoi(argv[4]) : 1;
  const bool fill = argc > 5 && std::strcmp(argv[5], "fill") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "startup_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
             : nullptr;
  SDL_Surface* surface = renderer ? IMG_Load(argv[1]) : nullptr;
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  if (!texture) {
    std::fprintf(stderr, "startup_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FreeSurface(surface);
  const SDL_Rect place = fill ? SDL_Rect{0, 0, width, height}
                              : SDL_Rect{(width - 512) / 2, (height - 512) / 2, 512, 512};
  const char* timesPath = argc > 6 ? argv[6] : nullptr;
  std::vector<double> times;
  if (timesPath && frames > 0) times.reserve(size_t(frames));
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 255, 214, 232, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &place);
    SDL_RenderPresent(renderer);
    if (timesPath)
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
  }
  if (timesPath) {
    FILE* f = std::fopen(timesPath, "w");
    if (!f) {
      std::fprintf(stderr, "startup_bare: cannot write %s\n", timesPath);
      return 1;
    }
    for (double t : times) std::fprintf(f, "%.4f\n", t);
    std::fclose(f);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
