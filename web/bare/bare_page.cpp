// The bare SDL2 page the page's benchmark measures the game against, the browser's twin of
// bench/bare: it opens the canvas, draws one picture through SDL_Renderer as an SDL tutorial
// would, every frame the browser asks for, and tells the page each frame's own time.
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include <cstdio>

namespace {
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int width = 540, height = 960;

void Frame() {
  const double start = emscripten_get_now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 255, 214, 232, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect place{(width - 456) / 2, (height - 512) / 2, 456, 512};
  SDL_RenderCopy(renderer, texture, nullptr, &place);
  SDL_RenderPresent(renderer);
  EM_ASM(
      {
        if (Module.candyFrame) Module.candyFrame($0, HEAP8.length);
      },
      emscripten_get_now() - start);
}
}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, 0);
  renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Surface* surface = renderer ? IMG_Load("/picture.svg") : nullptr;
  texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  if (!texture) {
    std::fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FreeSurface(surface);
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
