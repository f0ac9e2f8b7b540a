/*
 * Compares game time with a stored due time. Call re-arms through the virtual ResetNextTime, so
 * each subclass picks its own delay.
 */
#include "orvextension/Caller.h"

#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace OrvExtension {

bool Caller::CanCall() const { return engine::Time::time() > nextTime; }

bool Caller::Call() {
  if (!(engine::Time::time() > nextTime)) return false;
  ResetNextTime();
  return true;
}

float Caller::GetTimeLeft() const { return nextTime - engine::Time::time(); }

// Counts from now, not from the old due time: due at 2.0, polled at 2.3 with a delay of 1, it
// re-arms for 3.3.
void DelayCaller::ResetNextTime() { nextTime = engine::Time::time() + timeDelay; }

void RandomDelayCaller::ResetNextTime() {
  nextTime = engine::Time::time() + engine::Random::Range(timeDelayMin, timeDelayMax);
}

}  // namespace OrvExtension
