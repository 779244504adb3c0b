// The two choices that make the game gentler for a child who needs it: reduced motion (the
// curtain fades, arrivals are a short ease with no bounce, nothing shakes, fewer and slower
// particles, a slow bowl) and easy touch (every step that wants a drag also takes a tap).
//
// Each is a preference ("reducedMotion", "easyTouch": 0 or 1). Absent, reduced motion follows
// the system where the platform tells it (a browser's prefers-reduced-motion) and easy touch is
// off. `--reduced-motion` and `--easy-touch` turn one on for a run without writing it.
//
//   if (game::ReducedMotion(engine())) period = kCalmPeriod;
//   game::SetEasyTouch(engine, true);  // the parents' panel: stored, and in force at once
//
// When a change shows: controllers read the choice when they act, so a switch counts from the
// next flight, sweep or tap; the clips and particles of a scene are calmed when it is built,
// so those follow at the next scene; the curtain follows at its next move.
#pragma once

#include <optional>

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kReducedMotionKey = "reducedMotion";
inline constexpr const char* kEasyTouchKey = "easyTouch";

bool ReducedMotion(engine::Engine& engine);
bool EasyTouch(engine::Engine& engine);

// Store the choice (written within a second, traced as a "prefs" event). A run's flag for the
// same choice gives way: what the parent picks last is what plays.
void SetReducedMotion(engine::Engine& engine, bool on);
void SetEasyTouch(engine::Engine& engine, bool on);

// The command line's word for this run only (nullopt: none); nothing is written.
void SetRunChoices(engine::Engine& engine, std::optional<bool> reducedMotion,
                   std::optional<bool> easyTouch);

}  // namespace game
