// CameraRotator: the chase camera's orbit pivot. It sits on a follow point of the rider every
// late update, and its rotation is the view direction the virtual camera takes. Drags on the
// touch panel turn it (pitch held within +-88 degrees, yaw unbounded); while the rider steers
// and the player has not dragged for `timeToRefocus` seconds it swings back behind the rider.
// Refocus (at stage starts) snaps it behind the rider and cuts to the next virtual camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

class CameraRotator : public engine::Component {
 public:
  ENGINE_COMPONENT(CameraRotator)
  void Reflect(engine::FieldVisitor& v) override {
    v("baseRotateStrength", baseRotateStrength);
    v("rotateStrengthRange", rotateStrengthRange);
    v("rotateSpeed", rotateSpeed);
    v("refocus", refocus);
    v("timeToRefocus", timeToRefocus);
    v("refocusSpeed", refocusSpeed);
    v("rootAngleX", rootAngleX);
    v("followRoot", followRoot);
    v("followPoint", followPoint);
  }

  static constexpr float minXAngle = -88.0f;
  static constexpr float maxXAngle = 88.0f;
  static constexpr float focusPitch = 18.0f;

  float baseRotateStrength = 0.25f;   // degrees per pixel at the middle sensitivity
  float rotateStrengthRange = 0.15f;  // the sensitivity moves the strength this far either way
  float rotateSpeed = 12.0f;          // lerp factor per second toward the dragged rotation
  bool refocus = true;
  float timeToRefocus = 1.5f;  // quiet seconds after the last drag
  float refocusSpeed = 2.0f;   // lerp factor per second of the swing back
  float rootAngleX = 0.0f;
  engine::Ref<engine::Transform> followRoot;   // whose yaw is "behind the rider"
  engine::Ref<engine::Transform> followPoint;  // where the pivot sits

  bool NeedRefocus() const { return needRefocus; }
  void SetNeedRefocus(bool value) { needRefocus = value; }

  const engine::Vector3& targetAngle() const { return target; }
  engine::Quaternion targetRotation() const { return engine::Quaternion::Euler(target); }
  float rotateStrength() const { return strength; }
  float lastTimeUpdateRotation() const { return lastDragTime; }

  void Refocus();
  // A drag of `input` pixels this frame.
  void UpdateInput(engine::Vector2 input);
  void UpdateRotateStrength(float percent);
  // (18, yaw of followRoot, 0).
  engine::Vector3 GetFocusAngle() const;
  void LerpRotation(const engine::Quaternion& rotation, float speed);
  // Pivot height on the follow point: 1.5 m third person, 3 m first person.
  void ToggleView(bool isThirdPerson);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool needRefocus = false;
  engine::Vector3 target{focusPitch, 0.0f, 0.0f};
  float strength = 0.25f;
  float lastDragTime = -1e9f;
};

}  // namespace game
