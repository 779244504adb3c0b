// Device services: keep the display awake, quit, open a web address, a log line and a
// seedable random source.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

// A whole number from lo to hi (both included) out of one draw. The standard library's own
// distribution is free to map draws as it likes, and libstdc++ and libc++ (the page's) map
// them differently: the same seed would give the page other numbers than the native game.
inline int UniformInt(std::mt19937_64& rng, int lo, int hi) {
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
  return int(int64_t(lo) + int64_t(((rng() >> 32) * span) >> 32));
}

class Device : public EngineSystem {
 public:
  explicit Device(uint64_t seed = 0x5eed) : rng_(seed) {}

  // Keeps the screen from dimming or sleeping while the game runs.
  void KeepScreenOn(bool on);
  bool screenKeptOn() const { return screenKeptOn_; }

  // Ends the application after this frame.
  void Quit(Engine& engine);

  // Opens an http or https address in the system browser. Anything else is refused with a
  // log line; headless runs only log the address. Returns whether it was handed on.
  bool OpenURL(std::string_view url);
  void SetHeadless(bool headless) { headless_ = headless; }
  const std::string& lastOpenedURL() const { return lastURL_; }

  // Whether the system asks for little motion: a browser's `prefers-reduced-motion`, read
  // each call (a parent may change it while the game runs). False where nothing tells.
  bool PrefersReducedMotion() const;

  // A game log line, written as it stands through the engine's log (engine/core/log.h).
  void LogLine(std::string_view line);

  // The languages the system prefers, most wanted first, as the system writes them ("de",
  // "pt_BR", "es-419"): SDL's preferred locales, the browser's navigator.languages on the web.
  // Read afresh each call (a system may change them while the game runs); empty when the
  // system says nothing. UsePreferredLanguages stands in for the system (tests, a kiosk).
  std::vector<std::string> PreferredLanguages() const;
  void UsePreferredLanguages(std::vector<std::string> languages) {
    languagesGiven_ = true;
    languages_ = std::move(languages);
  }

  void Seed(uint64_t seed) { rng_.seed(seed); }
  // A uniformly random point inside the unit circle.
  Vec2 RandomInsideUnitCircle();
  // Uniform in [min, max).
  float Range(float min, float max);
  int Range(int minInclusive, int maxExclusive);

 private:
  std::mt19937_64 rng_;
  bool screenKeptOn_ = false;
  bool headless_ = false;
  std::string lastURL_;
  bool languagesGiven_ = false;
  std::vector<std::string> languages_;
};

}  // namespace engine
