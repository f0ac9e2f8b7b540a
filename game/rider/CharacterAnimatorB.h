// CharacterAnimatorB: feeds the character's pose controller (RiderPoseAnimator) with
// smoothed parameters. The rider writes targetMoveSpeed, targetAngle and targetGroundWeight;
// every frame the shown values ease toward them and go to the controller.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/rider/BikeModel.h"

namespace game {

class RiderPoseAnimator;
class AnimationEventTrigger;

enum class AnimationState { Drive = 0, Die = 1 };

class CharacterAnimatorB : public engine::Component {
 public:
  ENGINE_COMPONENT(CharacterAnimatorB)

  static constexpr float changeMoveSpeed = 5.0f;
  static constexpr float changeAngleSpeed = 5.0f;
  static constexpr float changeJumpSpeed = 10.0f;

  AnimationState CurrentState() const { return currentState; }

  // "State" = state.
  void SetState(AnimationState state);
  // SetState, then the "ChangeState" trigger (the controller fades into the state).
  void SwitchState(AnimationState state);
  // SwitchState only when the state differs from the current one.
  void ChangeState(AnimationState state);
  void SetTargetSpeed(float speed) { targetMoveSpeed = speed; }
  void SetAngle(float value) { targetAngle = value; }
  void SetIsGrounded(bool isGrounded) { targetGroundWeight = isGrounded ? 1.0f : 0.0f; }
  // "VehicleType" = vehicleType; while driving the controller re-enters the driving pose.
  void SetVehicle(VehicleType vehicleType);

  RiderPoseAnimator* Animator() const { return animator.get(); }
  AnimationEventTrigger* EventTrigger() const { return eventTrigger.get(); }

  float moveSpeed = 0.0f, targetMoveSpeed = 0.0f;        // 0 idle, 1 moving
  float angle = 0.0f, targetAngle = 0.0f;                // -1..1 steering lean
  float groundWeight = 1.0f, targetGroundWeight = 1.0f;  // 0 airborne, 1 grounded
  std::function<void()> OnClimbStep;

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<RiderPoseAnimator> animator;
  engine::Ref<AnimationEventTrigger> eventTrigger;
  AnimationState currentState = AnimationState::Drive;
  int moveSpeedKeyHash = 0, changeStateKeyHash = 0, stateKeyHash = 0, angleKeyHash = 0, vehicleTypeKeyHash = 0,
      groundedKeyHash = 0;
};

}  // namespace game
