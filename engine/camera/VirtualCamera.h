// VirtualCamera: one candidate view for the real camera. Each frame the brain that shows it
// asks it for a CameraState: the body places it relative to the follow target, a
// CameraCollision on the same object (when enabled) pulls it in front of obstacles, and the
// aim turns it towards the look-at target. The brain shows the enabled camera of highest
// priority (the most recently enabled one on ties) and blends when that changes.
//
// Depends on: engine/core (components, transforms). Collision queries go through
// CameraCollision's cast function, so this header needs no physics.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;
class CameraCollision;

// Places the camera behind its follow target like a chase camera on a boom:
// target -> shoulder (offset in the target's heading, x mirrored by the side) -> up the
// vertical arm -> back along the rig's forward by the distance. The rig's yaw and pitch
// come from the follow target's rotation (game code turns a pivot), or from yaw/pitch
// below when useTargetRotation is off.
struct ChaseBody {
  float cameraDistance = 10.0f;            // 0 puts the camera on the arm's end (first person)
  Vector3 shoulderOffset{0.0f, 0.0f, 0.0f};  // metres, in the target's heading (yaw only)
  float verticalArmLength = 0.0f;          // metres, straight up from the shoulder
  float cameraSide = 1.0f;                 // 0 left shoulder, 0.5 centred, 1 right shoulder
  // Seconds for the tracked point to close 99 % of a gap, per axis of the rig (x sideways,
  // y up, z along the view). 0 follows rigidly.
  Vector3 damping{0.1f, 0.5f, 0.3f};
  bool useTargetRotation = true;
  float yaw = 0.0f;    // degrees, used when useTargetRotation is off
  float pitch = 0.0f;  // degrees, positive looks down

  void Reflect(FieldVisitor& v);
};

enum class AimMode {
  BodyRotation,  // keep the rig's rotation (no look-at)
  LookAt,        // turn towards the look-at target, damped by `damping` (0: at once)
};

struct CameraAim {
  AimMode mode = AimMode::LookAt;
  Vector3 targetOffset;  // in the look-at target's local space
  float damping = 0.0f;  // seconds to close 99 % of the turn

  void Reflect(FieldVisitor& v);
};

class VirtualCamera : public Component {
 public:
  ENGINE_COMPONENT(VirtualCamera)
  ~VirtualCamera() override;
  void Reflect(FieldVisitor& v) override;

  int priority() const { return cameraPriority; }
  void SetPriority(int value) { cameraPriority = value; }

  // Null targets: without a follow target the camera stays on its own transform; without a
  // look-at target it keeps the body's rotation.
  Transform* follow() const { return followTarget.get(); }
  void SetFollow(Transform* target) { followTarget.Reset(target); }
  Transform* lookAt() const { return lookAtTarget.get(); }
  void SetLookAt(Transform* target) { lookAtTarget.Reset(target); }

  const LensSettings& lens() const { return lensSettings; }
  void SetLens(const LensSettings& value) { lensSettings = value; }
  float fieldOfView() const { return lensSettings.fieldOfView; }
  void SetFieldOfView(float degrees);

  const ChaseBody& body() const { return chaseBody; }
  void SetBody(const ChaseBody& value) { chaseBody = value; }
  float cameraDistance() const { return chaseBody.cameraDistance; }
  void SetCameraDistance(float metres);
  // Code-driven rig angles (used when body().useTargetRotation is off).
  void SetRigAngles(float yawDegrees, float pitchDegrees);

  const CameraAim& aim() const { return cameraAim; }
  void SetAim(const CameraAim& value) { cameraAim = value; }

  // The pose of the last update; valid once the camera has been updated.
  const CameraState& state() const { return lastState; }
  bool HasState() const { return stateValid; }
  // The point the body tracks (the damped follow target), where collision rays start.
  const Vector3& trackedPoint() const { return tracked; }

  // Computes this frame's state; a negative deltaTime snaps past all damping. A camera
  // updated twice in one frame computes once. Called by the brain; public for tools.
  void UpdateState(float deltaTime);
  // The next update snaps to the targets (after a teleport, or on going live).
  void ResetDamping() { stateValid = false; }

  // Enabled virtual cameras, in the order they were enabled.
  static const std::vector<VirtualCamera*>& ActiveCameras();
  // Grows with every enabling; the brain prefers the most recent on equal priority.
  uint64_t activationSerial() const { return serial; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int cameraPriority = 10;
  Ref<Transform> followTarget;
  Ref<Transform> lookAtTarget;
  LensSettings lensSettings;
  ChaseBody chaseBody;
  CameraAim cameraAim;

  CameraState lastState;
  bool stateValid = false;
  Vector3 tracked;
  Quaternion aimRotation = Quaternion::identity();
  int64_t lastUpdateFrame = -2;
  uint64_t serial = 0;
};

}  // namespace engine
