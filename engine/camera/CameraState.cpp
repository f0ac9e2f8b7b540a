/*
 * Blends two camera poses, shapes the weight of such a blend and turns damping times into per-step
 * fractions. Evaluate yields a weight in [0, 1] that suits Lerp's t, and CameraDamp scales
 * CameraDampFactor, so distances and rotations decay at the same rate.
 */
#include "engine/camera/CameraState.h"

#include "engine/core/Reflect.h"
#include "engine/math/Mathf.h"

namespace engine {

void LensSettings::Reflect(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  t = Mathf::Clamp01(t);
  CameraState s;
  s.position = Vector3::LerpUnclamped(a.position, b.position, t);
  s.rotation = Quaternion::SlerpUnclamped(a.rotation, b.rotation, t);
  s.lens.fieldOfView = Mathf::LerpUnclamped(a.lens.fieldOfView, b.lens.fieldOfView, t);
  s.lens.nearClipPlane = Mathf::LerpUnclamped(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
  s.lens.farClipPlane = Mathf::LerpUnclamped(a.lens.farClipPlane, b.lens.farClipPlane, t);
  return s;
}

float BlendDefinition::Evaluate(float t) const {
  if (IsCut()) return 1.0f;
  t = Mathf::Clamp01(t);
  switch (style) {
    case BlendStyle::Linear:
      return t;
    case BlendStyle::EaseInOut:
      // Smoothstep: t = 0.25 gives 0.0625 * 2.5 = 0.15625, and t = 0.5 gives exactly 0.5.
      return t * t * (3.0f - 2.0f * t);
    case BlendStyle::Cut:
      break;
  }
  return 1.0f;
}

void BlendDefinition::Reflect(FieldVisitor& v) {
  v("style", style);
  v("time", time);
}

float CameraDampFactor(float dampTime, float deltaTime) {
  // Returning here for dampTime 0 also keeps the division below defined.
  if (deltaTime < 0.0f || dampTime <= 0.0f) return 1.0f;
  constexpr float kLn100 = 4.60517019f;  // remainder 1 % after dampTime
  // With dampTime 0.5 and deltaTime 0.25 the factor is 0.9; two such steps leave 0.1 * 0.1 = 1 %.
  return 1.0f - Mathf::Exp(-kLn100 * deltaTime / dampTime);
}

float CameraDamp(float amount, float dampTime, float deltaTime) {
  return amount * CameraDampFactor(dampTime, deltaTime);
}

}  // namespace engine
