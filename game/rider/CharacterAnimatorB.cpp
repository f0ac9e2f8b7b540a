/*
 * Looks up the pose controller and the parameter keys once in Awake, then sends integers and
 * triggers as soon as a state or vehicle changes and the eased floats once a frame. ChangeState,
 * SwitchState and SetState build on one another, and currentState is recorded even when no
 * controller was found. Awake has to run first, since the keys are zero until then.
 */
#include "game/rider/CharacterAnimatorB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/rider/AnimationEventTrigger.h"
#include "game/rider/RiderPoseAnimator.h"

namespace game {

void CharacterAnimatorB::Awake() {
  animator = gameObject()->GetComponentInChildren<RiderPoseAnimator>(true);
  eventTrigger = gameObject()->GetComponentInChildren<AnimationEventTrigger>(true);
  moveSpeedKeyHash = RiderPoseAnimator::StringToHash("MoveSpeed");
  changeStateKeyHash = RiderPoseAnimator::StringToHash("ChangeState");
  stateKeyHash = RiderPoseAnimator::StringToHash("State");
  angleKeyHash = RiderPoseAnimator::StringToHash("Angle");
  vehicleTypeKeyHash = RiderPoseAnimator::StringToHash("VehicleType");
  groundedKeyHash = RiderPoseAnimator::StringToHash("Grounded");
}

void CharacterAnimatorB::SetState(AnimationState state) {
  currentState = state;
  if (animator) animator->SetInteger(stateKeyHash, static_cast<int>(state));
}

void CharacterAnimatorB::SwitchState(AnimationState state) {
  SetState(state);
  if (animator) animator->SetTrigger(changeStateKeyHash);
}

void CharacterAnimatorB::ChangeState(AnimationState state) {
  if (state != currentState) SwitchState(state);
}

void CharacterAnimatorB::SetVehicle(VehicleType vehicleType) {
  if (animator) animator->SetInteger(vehicleTypeKeyHash, static_cast<int>(vehicleType));
  // SwitchState rather than ChangeState, which would see Drive unchanged and send no trigger. In
  // Die only the integer is written.
  if (currentState == AnimationState::Drive) SwitchState(AnimationState::Drive);
}

void CharacterAnimatorB::Update() {
  using engine::Mathf;
  const float dt = engine::Time::deltaTime();
  // Each step covers dt * rate of the remaining gap: at 0.02 s and rate 5, a move from 0 toward 1
  // gives 0.1, then 0.19.
  moveSpeed = Mathf::Lerp(moveSpeed, targetMoveSpeed, dt * changeMoveSpeed);
  angle = Mathf::Lerp(angle, targetAngle, dt * changeAngleSpeed);
  groundWeight = Mathf::Lerp(groundWeight, targetGroundWeight, dt * changeJumpSpeed);
  if (!animator) return;
  animator->SetFloat(moveSpeedKeyHash, moveSpeed);
  animator->SetFloat(angleKeyHash, angle);
  animator->SetFloat(groundedKeyHash, groundWeight);
}

ENGINE_REGISTER_COMPONENT(CharacterAnimatorB)

}  // namespace game
