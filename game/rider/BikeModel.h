// BikeModel: a pooled vehicle model (a bike, or the jetpack rig). The rider copies its state
// here every frame and the parts (rotators, wheels, crank) animate from it; nothing here
// touches physics. SteeringLeft/Right are the grips the rider's hands hold; PedalLeft/Right,
// when set, are where the feet rest.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "orvextension/RecylableObject.h"

namespace game {

class BikeRotator;
class BikeWheel;
class BikePedal;

// How the character sits on the vehicle (read by the character's pose controller).
enum class VehicleType { Bike = 0, Hover = 1, OneWheel = 2 };

class BikeModel : public OrvExtension::RecylableObject {
 public:
  ENGINE_COMPONENT(BikeModel)
  void Reflect(engine::FieldVisitor& v) override;

  VehicleType vehicleType = VehicleType::Bike;
  float IdleAngle = 0.0f;  // given to the holder's rotators
  std::vector<engine::Ref<BikeRotator>> rotators;
  std::vector<engine::Ref<BikeWheel>> wheels;
  engine::Ref<BikePedal> pedal;  // none on vehicles without a crank
  engine::Ref<engine::Transform> SteeringLeft, SteeringRight;
  engine::Ref<engine::Transform> PedalLeft, PedalRight;

  VehicleType GetVehicleType() const { return vehicleType; }

  // Copied from the rider every frame.
  bool IsGrounded() const { return isGrounded; }
  void SetIsGrounded(bool value) { isGrounded = value; }
  bool IsAlive() const { return isAlive; }
  void SetIsAlive(bool value) { isAlive = value; }
  bool IsMoving() const { return isMoving; }
  void SetIsMoving(bool value) { isMoving = value; }
  float SpeedPercent() const { return speedPercent; }
  void SetSpeedPercent(float value) { speedPercent = value; }
  float AngleWeight() const { return angleWeight; }
  void SetAngleWeight(float value) { angleWeight = value; }

  // Puts the crank at its start angle (no crank: nothing).
  void StartCycling();
  // Every rotator (its own and the holder's that follow it) shows its steering angle at
  // once; the rider calls it on revive.
  void ResetStates();

  void OnEnable() override;

 private:
  bool isGrounded = true;
  bool isAlive = true;
  bool isMoving = false;
  float speedPercent = 0.0f;
  float angleWeight = 0.0f;
};

}  // namespace game
