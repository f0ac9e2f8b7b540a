// Collision avoidance through the physics layer: installed when engine_physics is linked.
#include "engine/camera/CameraCollision.h"

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

bool Ignored(const RaycastHit& hit, std::string_view tag) {
  if (tag.empty()) return false;
  if (hit.collider != nullptr && hit.collider->CompareTag(tag)) return true;
  return hit.transform != nullptr && hit.transform->CompareTag(tag);
}

// The first collider along the sweep that `blocks` (given the hit and how far the sweep had
// come), within maxDistance, over `mask`.
template <class Blocks>
bool SweepFor(const CameraCastQuery& q, int mask, QueryTriggerInteraction triggers, Blocks blocks, float& hitDistance) {
  // A sweep that starts touching a collider reports it at once, so after one that does not
  // block (the rider) the next sweep starts a radius past where the ray leaves it; a ray cast
  // back from the far end finds that exit. A few hops are plenty.
  constexpr float kSkin = 0.01f;
  const Vector3 farEnd = q.origin + q.direction * q.maxDistance;
  float travelled = 0.0f;
  for (int hop = 0; hop < 8 && travelled < q.maxDistance; ++hop) {
    RaycastHit hit;
    const Vector3 start = q.origin + q.direction * travelled;
    if (!Physics::SphereCast(start, q.radius, q.direction, hit, q.maxDistance - travelled, mask, triggers)) return false;
    if (blocks(hit, travelled)) {
      hitDistance = travelled + hit.distance;
      return true;
    }
    float exit = travelled + hit.distance;
    for (const RaycastHit& back : Physics::RaycastAll(farEnd, -q.direction, q.maxDistance - exit, mask, triggers)) {
      if (back.collider == hit.collider) {
        exit = q.maxDistance - back.distance;
        break;
      }
    }
    travelled = exit + q.radius + kSkin;
  }
  return false;
}

bool SweepCamera(const CameraCastQuery& q, float& hitDistance) {
  bool found = SweepFor(
      q, q.layerMask, QueryTriggerInteraction::Ignore,
      [&q](const RaycastHit& hit, float) { return !Ignored(hit, q.ignoreTag); }, hitDistance);
  if (q.triggerMask == 0) return found;
  // Trigger volumes of the trigger layers (solid colliders there count only through layerMask)
  // block only where the camera would sit inside one. One the view merely looks across (a
  // pickup the rider just rode through) leaves the camera where it is: pulled in front of it,
  // the camera would land on the rider's back, right beside the pickup's model.
  // A volume the tracked point is in (the rider riding through a pickup) does not block.
  const std::vector<Collider*> around = Physics::OverlapSphere(q.origin + q.direction * q.maxDistance, q.radius,
                                                               q.triggerMask, QueryTriggerInteraction::Collide);
  if (around.empty()) return found;
  float triggerHit = 0.0f;
  const bool blockedByTrigger = SweepFor(
      q, q.triggerMask, QueryTriggerInteraction::Collide,
      [&q, &around](const RaycastHit& hit, float travelled) {
        return hit.collider && hit.collider->isTrigger() && !Ignored(hit, q.ignoreTag) &&
               travelled + hit.distance > 1e-3f && std::find(around.begin(), around.end(), hit.collider) != around.end();
      },
      triggerHit);
  if (blockedByTrigger && (!found || triggerHit < hitDistance)) {
    hitDistance = triggerHit;
    found = true;
  }
  return found;
}

struct Installer {
  Installer() { CameraCollision::SetCastFunction(&SweepCamera); }
};
const Installer installer;

}  // namespace
}  // namespace engine
