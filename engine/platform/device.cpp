/*
 * Passes the game's requests to SDL or, in a web build, to the page, and draws random values. An
 * address is checked first, then remembered, and only then handed on or, in a headless run, just
 * logged. The random calls share one generator, so each draw moves the sequence on for the others.
 */
#include "engine/platform/device.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/web_page.h"

namespace engine {

void Device::KeepScreenOn(bool on) {
  screenKeptOn_ = on;
  // Before SDL's video is up only the wish is recorded.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Device::Quit(Engine& engine) {
  engine.RequestQuit();
}

bool Device::OpenURL(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  // Only web pages: a link must never be able to start a program or open a local file.
  if (!(starts("http://") || starts("https://")) ||
      url.find_first_of(" \t\r\n\"'`<>\\") != std::string_view::npos) {
    Log("device", "refused to open '" + std::string(url) + "': only http and https addresses");
    return false;
  }
  // The copy also gives SDL the terminated string that a string_view does not promise.
  lastURL_ = std::string(url);
  if (headless_) {
    Log("device", "would open " + lastURL_);
    return true;
  }
  if (SDL_OpenURL(lastURL_.c_str()) != 0) {
    Log("device", "cannot open " + lastURL_ + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void Device::LogLine(std::string_view line) {
  LogPlain(line);
}

std::vector<std::string> Device::PreferredLanguages() const {
  if (languagesGiven_) return languages_;
  std::vector<std::string> out;
#if defined(__EMSCRIPTEN__)
  // The page's own list: the one the browser's settings give, in their order.
  const std::string all = web::PreferredLanguages();
  // "de,en-US" gives "de" from 0 to 2, then "en-US" from 3 to the end; empty pieces are skipped.
  for (size_t from = 0; from < all.size();) {
    size_t comma = all.find(',', from);
    if (comma == std::string::npos) comma = all.size();
    if (comma > from) out.push_back(all.substr(from, comma - from));
    from = comma + 1;
  }
#else
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
      std::string code = l->language;
      if (l->country != nullptr) code += std::string("_") + l->country;
      out.push_back(std::move(code));
    }
    SDL_free(locales);
  }
#endif
  return out;
}

Vec2 Device::RandomInsideUnitCircle() {
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  // Points in the square's corners are drawn again, which keeps the spread even: (0.9, 0.8) has
  // squared length 1.45 and goes, (0.6, 0.5) has 0.61 and stays.
  for (;;) {
    Vec2 p{d(rng_), d(rng_)};
    if (p.LengthSquared() <= 1.0f) return p;
  }
}

float Device::Range(float min, float max) {
  // Written this way round, the test also catches a NaN bound.
  if (!(max > min)) return min;
  return std::uniform_real_distribution<float>(min, max)(rng_);
}

int Device::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Range(3, 6) asks for 3 to 5, both included.
  return UniformInt(rng_, minInclusive, maxExclusive - 1);
}

bool Device::PrefersReducedMotion() const {
#if defined(__EMSCRIPTEN__)
  return web::PrefersReducedMotion();
#else
  return false;
#endif
}

}  // namespace engine
