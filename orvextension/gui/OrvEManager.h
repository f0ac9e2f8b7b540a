// OrvEManager: the shared pause counter. Every holder (pause screens, the click tutorial,
// the settings screen) takes one count; the game stays paused until the last gives it back.
#pragma once

#include "engine/core/Reflect.h"
#include "orvextension/AutoInstantiateSingletonOrv.h"

namespace OrvExtension {

class OrvEManager : public AutoInstantiateSingletonOrv<OrvEManager> {
 public:
  ENGINE_COMPONENT(OrvEManager)

  // Time scale 0, one more count.
  void Pause();
  // One count less; at 0 or below the time scale is set back to exactly 1.
  void UnPause();
  bool IsPaused() const { return numPaused > 0; }
  int NumPaused() const { return numPaused; }

 private:
  int numPaused = 0;
};

}  // namespace OrvExtension
