// Haptics: short impacts felt by the player. On this platform they rumble the open game
// controllers (through InputSystem); with none open, or when switched off, nothing happens.
// Depends on: engine/input (InputSystem::Rumble).
#pragma once

#include <functional>

namespace engine {

class Haptics {
 public:
  // Each answers true when some device played it.
  static bool ImpactLight();
  static bool ImpactMedium();

  // The global switch (on at start); the player's vibration setting sits above it.
  static bool enabled();
  static void SetEnabled(bool value);

  // Where impacts go: (low motor, high motor in [0, 1], milliseconds) -> played. Null
  // restores the default (the running engine's InputSystem). For tests.
  using Output = std::function<bool(float lowFrequency, float highFrequency, int milliseconds)>;
  static void SetOutput(Output output);
};

}  // namespace engine
