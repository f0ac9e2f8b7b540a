// Vibrator: short haptic impacts through the engine's haptics, gated by the player's
// vibration setting (PlayerDatas::CanVibrate) for the soft and medium calls.
#pragma once

namespace engine {
class Component;
}

namespace OrvExtension::Audio {

enum class HapticTypes { SoftImpact = 0, MediumImpact = 1 };

class Vibrator {
 public:
  // Plays `type` regardless of the player's setting. `support` is the component that would
  // host a timed pattern; the engine's impacts are single and immediate, so it may be null.
  // Answers whether some device played it.
  static bool Vibrate(HapticTypes type, engine::Component* support);
  // Only while PlayerDatas::CanVibrate() is true.
  static void SoftVibrate();
  static void MediumVibrate();
};

}  // namespace OrvExtension::Audio
