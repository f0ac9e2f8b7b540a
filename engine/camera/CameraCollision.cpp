/*
 * Slides the camera along the line from the tracked point to its wanted position, with one
 * process-wide cast function finding obstacles and a per-component pull-in carried from one
 * Resolve to the next so it can be damped.
 */
#include "engine/camera/CameraCollision.h"

#include "engine/camera/CameraState.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CameraCollision)

namespace {
// Built on first use, so a static initialiser in another file can install a function before this
// file's own statics are set up.
CameraCastFunction& CastSlot() {
  static CameraCastFunction fn;
  return fn;
}
}  // namespace

void CameraCollision::SetCastFunction(CameraCastFunction fn) { CastSlot() = std::move(fn); }
const CameraCastFunction& CameraCollision::castFunction() { return CastSlot(); }

void CameraCollision::Reflect(FieldVisitor& v) {
  v("collideAgainst", layerMask);
  v("collideAgainstTriggers", triggerMask);
  v("ignoreTag", tagToIgnore);
  v("cameraRadius", radius);
  v("minimumDistance", minDistance);
  v("dampingIntoCollision", dampInto);
  v("dampingFromCollision", dampFrom);
}

Vector3 CameraCollision::Resolve(const Vector3& origin, const Vector3& desired, float deltaTime) {
  const Vector3 ray = desired - origin;
  const float full = ray.magnitude();
  obstructed = false;
  if (full <= minDistance || full < 1e-4f) {
    currentPull = 0.0f;
    return desired;
  }
  const Vector3 direction = ray / full;

  float clear = full;
  const CameraCastFunction& cast = CastSlot();
  if (cast) {
    CameraCastQuery query{origin, direction, full, radius, layerMask, tagToIgnore, triggerMask};
    float hit = 0.0f;
    if (cast(query, hit) && hit < full) {
      obstructed = true;
      clear = Mathf::Max(hit, minDistance);
    }
  }

  const float wanted = full - clear;  // pull-in that puts the camera at the obstacle
  if (wanted > currentPull)
    currentPull += CameraDamp(wanted - currentPull, dampInto, deltaTime);
  else
    currentPull -= CameraDamp(currentPull - wanted, dampFrom, deltaTime);
  // A pull-in left from a longer ray could carry the camera past the origin: with 3 left on a ray
  // of 2 and a minimum of 0.1, it is cut to 1.9.
  currentPull = Mathf::Clamp(currentPull, 0.0f, full - Mathf::Min(minDistance, full));
  return origin + direction * (full - currentPull);
}

}  // namespace engine
