/*
 * Eases a part's angle about one axis each frame. Update derives the steering angle from the
 * model, TargetAngle chooses between it and the fixed angles, and UpdateTransformAngle writes the
 * result.
 */
#include "game/rider/BikeRotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/rider/BikeModel.h"

namespace game {

void BikeRotator::OnEnable() {
  // A pooled part is enabled again on every spawn: its rest pose is the authored one.
  if (rootRead) return;
  rootAngle = transform()->localEulerAngles();
  rootRead = true;
}

float BikeRotator::TargetAngle() const {
  BikeModel* model = Controller();
  if (!model) return idleAngle;
  // The order sets the priority: a rider who dies in mid-air gets dieAngle, not inAirAngle.
  if (!model->IsAlive()) return dieAngle;
  if (customAirAngle && !model->IsGrounded()) return inAirAngle;
  return model->IsMoving() ? targetAngle : idleAngle;
}

void BikeRotator::Update() {
  BikeModel* model = Controller();
  if (!model) return;
  // A weight of 0.5 with maxAngle 30 gives 15, or -15 when reversed. It is computed even while
  // dead or idle, so ResetState has a current value to show.
  targetAngle = model->AngleWeight() * maxAngle;
  if (reverse) targetAngle = -targetAngle;
  currentAngle = engine::Mathf::Lerp(currentAngle, TargetAngle(), engine::Time::deltaTime() * rotateSpeed);
  UpdateTransformAngle(currentAngle);
}

void BikeRotator::SetAngle(float newAngle) {
  currentAngle = newAngle;
  UpdateTransformAngle(currentAngle);
}

void BikeRotator::UpdateTransformAngle(float angle) {
  // Starts from the rest angles so the other two axes keep their authored values.
  engine::Vector3 euler = rootAngle;
  switch (Axis) {
    case Vector3Axis::X: euler.x = angle; break;
    case Vector3Axis::Y: euler.y = angle; break;
    case Vector3Axis::Z: euler.z = angle; break;
  }
  transform()->SetLocalEulerAngles(euler);
}

ENGINE_REGISTER_COMPONENT(BikeRotator)

}  // namespace game
