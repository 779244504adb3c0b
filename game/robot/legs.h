// The legs of the robot's road, one per stretch of play (see robot.h).
#pragma once

#include <memory>

#include "game/robot/robot.h"

namespace game::robot {

// The home screen: Play, as soon as it takes a tap.
std::unique_ptr<Leg> MakeHomeLeg();
// The workshop from the shape screen to the full stick (phases 1 to 6).
std::unique_ptr<Leg> MakeWorkshopLeg();
// Decorating (phases 10 and 11): pieces on the candy, then bag, bow, a toy and a background.
std::unique_ptr<Leg> MakeDecoratingLeg();
// The eating scene to the end menu, Replay, a few bites, Home.
std::unique_ptr<Leg> MakeEatingLeg();
// Back home after the meal: the shelf, the newest picture shown large, the shelf closed; then
// the run ends.
std::unique_ptr<Leg> MakeShelfLeg();

}  // namespace game::robot
