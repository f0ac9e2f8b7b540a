// BikeRotator: leans or tilts its object (a bike part, or the whole rig when it sits on the
// BikerGraphic holder) about one local axis: with the steering while moving, to an idle
// angle when not, to an air angle while airborne (when asked) and to a death angle.
#pragma once

#include "engine/math/Vector3.h"
#include "game/rider/BikePart.h"

namespace game {

enum class Vector3Axis { X = 0, Y = 1, Z = 2 };

class BikeRotator : public BikePart {
 public:
  ENGINE_COMPONENT(BikeRotator)
  void Reflect(engine::FieldVisitor& v) override {
    v("Axis", Axis);
    v("rotateSpeed", rotateSpeed);
    v("maxAngle", maxAngle);
    v("customAirAngle", customAirAngle);
    v("inAirAngle", inAirAngle);
    v("idleAngle", idleAngle);
    v("dieAngle", dieAngle);
    v("reverse", reverse);
  }

  Vector3Axis Axis = Vector3Axis::X;
  float rotateSpeed = 0.0f;  // lerp factor per second
  float maxAngle = 0.0f;     // degrees at full steering
  bool customAirAngle = false;
  float inAirAngle = 0.0f;
  float idleAngle = 0.0f;  // the holder's rotators take theirs from the bike model
  float dieAngle = 0.0f;
  bool reverse = false;

  // Shown angle and this frame's steering angle, degrees.
  float currentAngle = 0.0f;
  float targetAngle = 0.0f;
  // Rest angles, read when first enabled; the chosen axis is replaced each frame.
  engine::Vector3 rootAngle;

  // Where the part heads this frame: death, air, steering or idle angle (see the class note).
  virtual float TargetAngle() const;

  // Shows `newAngle` at once.
  void SetAngle(float newAngle);
  // Shows the steering angle at once (revive: no easing out of the death pose).
  void ResetState() { SetAngle(targetAngle); }

  void OnEnable() override;
  void Update() override;

 private:
  void UpdateTransformAngle(float angle);
  bool rootRead = false;
};

}  // namespace game
