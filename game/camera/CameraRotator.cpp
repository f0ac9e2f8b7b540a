/*
 * Turns drags into a target angle and eases the transform towards it, or back behind followRoot
 * while needRefocus is set. UpdateInput changes only the target; Update does the turning, and
 * LateUpdate then takes over the position of followPoint after the frame's updates have moved it.
 * The event subscriptions last from OnEnable to OnDisable.
 */
#include "game/camera/CameraRotator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/camera/UITouchPanelB.h"
#include "game/camera/VirtualCameraControllerB.h"
#include "game/data/DataManagerB.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void CameraRotator::OnEnable() {
  UITouchPanelB::OnChangeInput.Add(this, [this](engine::Vector2 input) { UpdateInput(input); });
  Refocus();
  UpdateRotateStrength(DataManagerB::SensitiveSeting());
  DataManagerB::OnChangeSensitive.Add(this, [this](float percent) { UpdateRotateStrength(percent); });
}

void CameraRotator::OnDisable() {
  UITouchPanelB::OnChangeInput.RemoveAll(this);
  DataManagerB::OnChangeSensitive.RemoveAll(this);
}

// The squared length is compared, so a movement above about 0.32 pixels counts as a drag. Smaller
// ones still turn the target.
void CameraRotator::UpdateInput(engine::Vector2 input) {
  // Jitter of a resting finger does not hold off the swing back.
  if (input.x * input.x + input.y * input.y > 0.1f) lastDragTime = engine::Time::time();
  target.x = Mathf::Clamp(target.x - input.y * strength, minXAngle, maxXAngle);
  target.y = target.y + input.x * strength;
  target.z = 0.0f;
}

void CameraRotator::UpdateRotateStrength(float percent) {
  // With the defaults, percent 0 gives 0.10, 0.5 gives 0.25 and 1 gives 0.40.
  strength = Mathf::LerpUnclamped(baseRotateStrength - rotateStrengthRange, baseRotateStrength + rotateStrengthRange,
                                  percent);
}

Vector3 CameraRotator::GetFocusAngle() const {
  // Without a followRoot the pivot keeps its own yaw, and only the pitch returns to focusPitch.
  float yaw = followRoot ? followRoot->eulerAngles().y : transform()->eulerAngles().y;
  return {focusPitch, yaw, 0.0f};
}

void CameraRotator::LerpRotation(const Quaternion& rotation, float speed) {
  // At speed 12 and 60 frames per second, each frame covers a fifth of the remaining turn.
  transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), rotation, engine::Time::deltaTime() * speed));
}

void CameraRotator::ToggleView(bool isThirdPerson) {
  engine::Transform* point = followPoint ? followPoint.get() : transform();
  Vector3 local = point->localPosition();
  local.y = isThirdPerson ? 1.5f : 3.0f;
  point->SetLocalPosition(local);
}

void CameraRotator::Update() {
  if (refocus && needRefocus && engine::Time::time() > lastDragTime + timeToRefocus) {
    LerpRotation(Quaternion::Euler(GetFocusAngle()), refocusSpeed);
    // A later drag continues from where the swing left the view. Pitch read back in
    // [0, 360) would clamp a view from below to +88, so it is taken into (-180, 180].
    target = transform()->eulerAngles();
    if (target.x > 180.0f) target.x -= 360.0f;
    target.z = 0.0f;
  } else {
    LerpRotation(targetRotation(), rotateSpeed);
  }
}

void CameraRotator::LateUpdate() {
  if (followPoint) transform()->SetPosition(followPoint->position());
}

void CameraRotator::Refocus() {
  if (VirtualCameraControllerB* controller = VirtualCameraControllerB::Ins())
    controller->SetCameraFollow(transform(), true);
  // Stored before targetRotation reads it; with both set, Update has nothing left to ease.
  target = GetFocusAngle();
  transform()->SetRotation(targetRotation());
}

ENGINE_REGISTER_COMPONENT(CameraRotator)

}  // namespace game
