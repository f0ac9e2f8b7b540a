// BikeWheel: spins its object about its own X axis in proportion to the rider's speed.
#pragma once

#include "game/rider/BikePart.h"

namespace game {

class BikeWheel : public BikePart {
 public:
  ENGINE_COMPONENT(BikeWheel)
  void Reflect(engine::FieldVisitor& v) override {
    v("maxSpeed", maxSpeed);
    v("originalRotation", originalRotation);
    v("reverse", reverse);
  }

  float maxSpeed = 1000.0f;  // degrees per second at full speed
  float originalRotation = 0.0f;
  bool reverse = true;
  float speed = 0.0f;  // current spin rate, degrees per second

  void ResetRotation();
  // Kept for callers of the wheel's interface; the spin follows the controller each frame.
  void UpdateSpeed(float /*percent*/) {}

  void Update() override;
};

}  // namespace game
