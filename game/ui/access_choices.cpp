/*
 * Answers each choice from the first source that has one: the run's flag, then the stored
 * preference, then a fallback. Where preferences exist, setting a choice stores it and clears the
 * run's flag, which would otherwise keep winning over the stored value.
 */
#include "game/ui/access_choices.h"

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"

namespace game {
namespace {

// A run's flags; they last as long as the engine, never on disk.
struct RunChoices {
  std::optional<bool> reducedMotion;
  std::optional<bool> easyTouch;
};

// HasKey tells a stored 0 from an absent key: a stored 0 means off even where the device prefers
// reduced motion.
bool Read(engine::Engine& e, std::optional<bool> forRun, const char* key, bool fallback) {
  if (forRun) return *forRun;
  if (auto* prefs = e.GetSystem<engine::Preferences>(); prefs && prefs->HasKey(key))
    return prefs->GetInt(key) != 0;
  return fallback;
}

void Store(engine::Engine& e, const char* key, bool on) {
  if (auto* prefs = e.GetSystem<engine::Preferences>()) prefs->SetInt(key, on ? 1 : 0);
}

}  // namespace

bool ReducedMotion(engine::Engine& e) {
  const engine::Device* device = e.GetSystem<engine::Device>();
  return Read(e, e.Local<RunChoices>().reducedMotion, kReducedMotionKey,
              device && device->PrefersReducedMotion());
}

bool EasyTouch(engine::Engine& e) {
  return Read(e, e.Local<RunChoices>().easyTouch, kEasyTouchKey, false);
}

void SetReducedMotion(engine::Engine& e, bool on) {
  Store(e, kReducedMotionKey, on);
  // Without a store (a test's bare engine) the run's word carries the choice.
  e.Local<RunChoices>().reducedMotion =
      e.GetSystem<engine::Preferences>() ? std::nullopt : std::optional<bool>(on);
}

void SetEasyTouch(engine::Engine& e, bool on) {
  Store(e, kEasyTouchKey, on);
  e.Local<RunChoices>().easyTouch =
      e.GetSystem<engine::Preferences>() ? std::nullopt : std::optional<bool>(on);
}

void SetRunChoices(engine::Engine& e, std::optional<bool> reducedMotion,
                   std::optional<bool> easyTouch) {
  // Both flags are replaced together, so passing nullopt for one drops what it held.
  RunChoices& run = e.Local<RunChoices>();
  run.reducedMotion = reducedMotion;
  run.easyTouch = easyTouch;
}

}  // namespace game
