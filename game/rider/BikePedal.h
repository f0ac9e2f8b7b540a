// BikePedal: the crank. It runs freely at `speed` all the time; while the rider moves the
// crank follows that free rotation, otherwise it eases to the idle angle (pedals level).
#pragma once

#include "engine/math/Quaternion.h"
#include "game/rider/BikePart.h"

namespace game {

class BikePedal : public BikePart {
 public:
  ENGINE_COMPONENT(BikePedal)
  void Reflect(engine::FieldVisitor& v) override {
    v("speed", speed);
    v("followRotationSpeed", followRotationSpeed);
    v("startRotation", startRotation);
    v("idleRotation", idleRotation);
    v("reverse", reverse);
  }

  float speed = 450.0f;  // degrees per second
  float followRotationSpeed = 15.0f;
  float startRotation = 0.0f;
  float idleRotation = -90.0f;
  bool reverse = true;
  engine::Quaternion rotation = engine::Quaternion::identity();  // the free-running crank

  void ResetRotation();
  void Update() override;
};

}  // namespace game
