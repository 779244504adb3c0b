/*
 * Answers each platform query through SDL, keeping no state.
 */
#include "engine/platform/system.h"

#include <SDL.h>

namespace engine {

std::string ExecutableDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string dir(base);
  // The caller owns SDL's buffer, already copied.
  SDL_free(base);
  return dir;
}

double NowSeconds() {
  // Dividing doubles keeps fractions of a second.
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void ShutdownPlatform() {
  SDL_Quit();
}

}  // namespace engine
