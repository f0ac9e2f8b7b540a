// Time: the clock of the running engine. Values change once per frame (and per fixed step
// inside FixedUpdate, where deltaTime is the fixed step). Headless runs advance by a fixed
// frame time, so that tests and benchmarks are exact; real time then advances by it too.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime();          // scaled by timeScale; the fixed step inside fixed updates
  static float unscaledDeltaTime();
  static float time();               // game time since start (scaled)
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static float timeScale();
  // Negative values are clamped to 0; 0 freezes game time, fixed steps and game-time waits.
  static void SetTimeScale(float scale);
  // Upper bound on one frame's game-time step (a long stall does not fire a burst of steps).
  static float maximumDeltaTime();
  static int64_t frameCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
