// CameraState: what a virtual camera hands to the brain each frame (a pose and a lens),
// the blend between two of them, and the damping step every camera piece shares.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class FieldVisitor;

struct LensSettings {
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  void Reflect(FieldVisitor& v);
};

struct CameraState {
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  LensSettings lens;

  // Position and lens linearly, rotation along the shortest arc; t is clamped to [0, 1].
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

enum class BlendStyle {
  Cut,        // switch at once
  EaseInOut,  // slow start and end, symmetric: the halfway time gives the halfway pose
  Linear,
};

struct BlendDefinition {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2.0f;  // seconds; 0 cuts whatever the style

  bool IsCut() const { return style == BlendStyle::Cut || time <= 0.0f; }
  // Blend weight of the incoming camera at `t` in [0, 1] of the blend's time.
  float Evaluate(float t) const;
  void Reflect(FieldVisitor& v);
};

// How much of `amount` to cover in one step of `deltaTime` when the remainder should decay
// to 1 % over `dampTime` seconds. Exponential, so it never overshoots and does not depend
// on the frame rate. A dampTime of 0 (or a negative deltaTime, meaning "snap") covers all.
float CameraDamp(float amount, float dampTime, float deltaTime);
// The same as a fraction in [0, 1] (for rotations).
float CameraDampFactor(float dampTime, float deltaTime);

}  // namespace engine
