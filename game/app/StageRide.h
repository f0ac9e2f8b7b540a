// StageRide: rides one stage's course with the autopilot, headless, and measures it: the
// per-stage test and the difficulty table (tools/levels/stagestats) share it.
#pragma once

#include "engine/core/Engine.h"
#include "game/app/Autopilot.h"
#include "game/app/StageCourseB.h"
#include "game/rider/Biker.h"

namespace game {

struct StageRide {
  float length = 0;     // along the course line, metres (climbs included)
  float narrowest = 0;  // narrowest road under the course line, metres (0: no road found)
  int jumps = 0;        // jumps the autopilot pressed
  float seconds = 0;    // game time from the start to the course's end (or the stop)
  bool finished = false;
  bool alive = true;
};

// Length of `course` and the narrowest road under it, from the loaded scene's colliders: at
// every half metre of the line, the width of the road piece (a navigation source) under it,
// across the line, up to the stage's last point (the line's last stretch runs onto the next
// stage). Gaps, platforms and ships are not road, so they are skipped.
void MeasureCourse(const StageCourseB& course, StageRide& out);

// Lets `pilot` ride `course` from where `rider` stands now until it reaches the course's
// end, the rider dies, or `maxSeconds` of game time pass. Counts the jumps and the time.
void RideCourse(engine::Engine& eng, Biker& rider, Autopilot& pilot, StageCourseB& course, float maxSeconds,
                StageRide& out);

}  // namespace game
