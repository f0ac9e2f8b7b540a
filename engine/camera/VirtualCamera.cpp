/*
 * Computes a pose and lens for a camera from its follow and look-at targets, and keeps the list of
 * enabled cameras. UpdateState moves the tracked point first, then places the body, lets collision
 * adjust the position and aims last, from the final position. The tracked point, aim rotation and
 * validity flag carry the damping from one frame to the next, so a gap in the updates forces a
 * snap.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>

#include "engine/camera/CameraCollision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VirtualCamera)

namespace {

std::vector<VirtualCamera*>& ActiveList() {
  static std::vector<VirtualCamera*> list;
  return list;
}

// Does nothing when the camera is not listed, so OnDisable and the destructor can both call it.
void RemoveActive(VirtualCamera* camera) {
  auto& list = ActiveList();
  list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}

uint64_t nextSerial = 1;

}  // namespace

void ChaseBody::Reflect(FieldVisitor& v) {
  v("cameraDistance", cameraDistance);
  v("shoulderOffset", shoulderOffset);
  v("verticalArmLength", verticalArmLength);
  v("cameraSide", cameraSide);
  v("damping", damping);
  v("useTargetRotation", useTargetRotation);
  v("yaw", yaw);
  v("pitch", pitch);
}

void CameraAim::Reflect(FieldVisitor& v) {
  v("mode", mode);
  v("targetOffset", targetOffset);
  v("damping", damping);
}

VirtualCamera::~VirtualCamera() { RemoveActive(this); }

void VirtualCamera::Reflect(FieldVisitor& v) {
  v("priority", cameraPriority);
  v("follow", followTarget);
  v("lookAt", lookAtTarget);
  v("lens", lensSettings);
  v("body", chaseBody);
  v("aim", cameraAim);
}

void VirtualCamera::SetFieldOfView(float degrees) {
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(degrees > 0.0f && degrees < 180.0f)) {
    Log::Warning(Str("VirtualCamera '", name(), "': field of view ", degrees,
                     " is outside (0, 180) degrees; kept ", lensSettings.fieldOfView));
    return;
  }
  lensSettings.fieldOfView = degrees;
}

void VirtualCamera::SetCameraDistance(float metres) { chaseBody.cameraDistance = metres < 0.0f ? 0.0f : metres; }

void VirtualCamera::SetRigAngles(float yawDegrees, float pitchDegrees) {
  chaseBody.yaw = yawDegrees;
  chaseBody.pitch = pitchDegrees;
}

const std::vector<VirtualCamera*>& VirtualCamera::ActiveCameras() { return ActiveList(); }

void VirtualCamera::OnEnable() {
  // Removing first keeps the list free of duplicates and moves a re-enabled camera to the end,
  // matching its new serial.
  RemoveActive(this);
  ActiveList().push_back(this);
  serial = nextSerial++;
  // A camera coming back must not ease in from wherever it was left.
  stateValid = false;
}

void VirtualCamera::OnDisable() { RemoveActive(this); }

void VirtualCamera::UpdateState(float deltaTime) {
  const int64_t frame = Time::frameCount();
  // After ResetDamping a second call in the same frame computes again, and snaps, because the
  // state is no longer valid.
  if (frame == lastUpdateFrame && stateValid) return;
  // Skipped frames leave the damping state stale: snap instead of sweeping across.
  if (frame != lastUpdateFrame + 1) stateValid = false;
  lastUpdateFrame = frame;
  const bool snap = !stateValid || deltaTime < 0.0f;
  // A negative step is the snap signal, passed on to the collision as well.
  const float dt = snap ? -1.0f : deltaTime;

  CameraState s;
  s.lens = lensSettings;
  Transform* target = follow();
  Quaternion rig = transform()->rotation();
  if (target == nullptr) {
    s.position = transform()->position();
    // Keeps the tracked point on the camera, so a follow target assigned later is approached from
    // here.
    tracked = s.position;
  } else {
    rig = chaseBody.useTargetRotation ? target->rotation() : Quaternion::Euler(chaseBody.pitch, chaseBody.yaw, 0.0f);
    const Vector3 goal = target->position();
    if (snap) {
      tracked = goal;
    } else {
      // Damp in the rig's axes so that lag along the view and sideways can differ.
      const Vector3 gap = Quaternion::Inverse(rig) * (goal - tracked);
      // For a sideways gap of 1 m, damping 0.1 and a step of 0.05 s, the x part covers 0.9 m.
      const Vector3 step(CameraDamp(gap.x, chaseBody.damping.x, dt), CameraDamp(gap.y, chaseBody.damping.y, dt),
                         CameraDamp(gap.z, chaseBody.damping.z, dt));
      tracked = tracked + rig * step;
    }
    // Only the yaw is kept, so the shoulder offset stays level when the rig pitches.
    const Quaternion heading = Quaternion::Euler(0.0f, rig.eulerAngles().y, 0.0f);
    Vector3 shoulder = chaseBody.shoulderOffset;
    // Side 0, 0.5 and 1 scale x by -1, 0 and 1: an offset of 0.6 becomes -0.6, 0 or 0.6.
    shoulder.x *= Mathf::Lerp(-1.0f, 1.0f, chaseBody.cameraSide);
    const Vector3 hand = tracked + heading * shoulder + Vector3::up() * chaseBody.verticalArmLength;
    // Uses the full rig rotation, so pitch swings the camera around the hand. The Max covers a
    // negative distance from SetBody or loaded fields, which do not pass through
    // SetCameraDistance.
    s.position = hand - rig * Vector3::forward() * Mathf::Max(0.0f, chaseBody.cameraDistance);

    auto* collision = GetComponent<CameraCollision>();
    if (collision != nullptr && collision->isActiveAndEnabled())
      s.position = collision->Resolve(tracked, s.position, dt);
  }
  s.rotation = rig;

  Transform* aimTarget = lookAt();
  if (cameraAim.mode == AimMode::LookAt && aimTarget != nullptr) {
    const Vector3 point = aimTarget->TransformPoint(cameraAim.targetOffset);
    const Vector3 toTarget = point - s.position;
    // On top of the target (first-person distance) there is no direction: keep the rig's.
    if (toTarget.sqrMagnitude() > 1e-6f) {
      const Quaternion desired = Quaternion::LookRotation(toTarget, Vector3::up());
      // Turns from the previous frame's aim, not from the rig, so the damping accumulates over
      // frames.
      aimRotation = snap ? desired : Quaternion::Slerp(aimRotation, desired, CameraDampFactor(cameraAim.damping, dt));
    } else {
      aimRotation = rig;
    }
    s.rotation = aimRotation;
  } else {
    // Follows the rig while no aim applies, so a later look-at starts turning from the current
    // view.
    aimRotation = rig;
  }

  lastState = s;
  stateValid = true;
}

}  // namespace engine
