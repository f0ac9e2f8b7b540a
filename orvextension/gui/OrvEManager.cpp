#include "orvextension/gui/OrvEManager.h"

#include "engine/core/Time.h"

namespace OrvExtension {

ENGINE_REGISTER_COMPONENT(OrvEManager)

void OrvEManager::Pause() {
  engine::Time::SetTimeScale(0.0f);
  ++numPaused;
}

void OrvEManager::UnPause() {
  --numPaused;
  // Exactly 1, whatever it was before the pause: slow motion restarts itself.
  if (numPaused <= 0) engine::Time::SetTimeScale(1.0f);
}

}  // namespace OrvExtension
