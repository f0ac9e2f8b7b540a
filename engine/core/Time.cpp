/*
 * Serves the engine's clock through getters and two setters over one shared TimeState, reached
 * through Clock(). The state is kept in doubles and narrowed to float on return, so the AsDouble
 * forms keep the full precision. While inFixedStep is set, deltaTime, time and timeAsDouble switch
 * to the fixed-step values; the unscaled and realtime getters do not.
 */
#include "engine/core/Time.h"

#include "engine/core/TimeState.h"

namespace engine {
namespace detail {
TimeState& Clock() {
  static TimeState state;
  return state;
}
}  // namespace detail

using detail::Clock;

float Time::deltaTime() {
  return static_cast<float>(Clock().inFixedStep ? Clock().fixedDeltaTime : Clock().deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(Clock().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(Clock().inFixedStep ? Clock().fixedTime : Clock().time); }
double Time::timeAsDouble() { return Clock().inFixedStep ? Clock().fixedTime : Clock().time; }
float Time::unscaledTime() { return static_cast<float>(Clock().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Clock().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(Clock().realtime); }
double Time::realtimeSinceStartupAsDouble() { return Clock().realtime; }
float Time::fixedDeltaTime() { return static_cast<float>(Clock().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) {
  // A step of 0.0001 or less, zero and negatives included, is ignored and the old step stays.
  if (seconds > 0.0001f) Clock().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(Clock().fixedTime); }
float Time::timeScale() { return static_cast<float>(Clock().timeScale); }
void Time::SetTimeScale(float scale) { Clock().timeScale = scale < 0 ? 0 : scale; }
float Time::maximumDeltaTime() { return static_cast<float>(Clock().maximumDeltaTime); }
int64_t Time::frameCount() { return Clock().frameCount; }
bool Time::inFixedTimeStep() { return Clock().inFixedStep; }

}  // namespace engine
