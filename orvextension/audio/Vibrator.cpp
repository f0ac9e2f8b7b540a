/*
 * Turns haptic types into engine impact calls; the two wrappers read the player's setting on each
 * call, so a change applies from the next vibration.
 */
#include "orvextension/audio/Vibrator.h"

#include "engine/services/Haptics.h"
#include "orvextension/PlayerDatas.h"

namespace OrvExtension::Audio {

bool Vibrator::Vibrate(HapticTypes type, engine::Component* /*support*/) {
  switch (type) {
    case HapticTypes::MediumImpact: return engine::Haptics::ImpactMedium();
    case HapticTypes::SoftImpact:
    // Shares the default, so an unknown value plays the light impact.
    default: return engine::Haptics::ImpactLight();
  }
}

void Vibrator::SoftVibrate() {
  if (PlayerDatas::CanVibrate()) Vibrate(HapticTypes::SoftImpact, nullptr);
}

void Vibrator::MediumVibrate() {
  if (PlayerDatas::CanVibrate()) Vibrate(HapticTypes::MediumImpact, nullptr);
}

}  // namespace OrvExtension::Audio
