// Collision avoidance through the physics layer: installed when engine_physics is linked.
#include "engine/camera/CameraCollision.h"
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

bool SweepCamera(const CameraCastQuery& q, float& hitDistance) {
  // A sweep that starts touching a collider reports it at once, so after an ignored one
  // (the rider) the next sweep starts a radius past where the ray leaves it; a ray cast
  // back from the far end finds that exit. A few hops are plenty.
  constexpr float kSkin = 0.01f;
  const Vector3 farEnd = q.origin + q.direction * q.maxDistance;
  float travelled = 0.0f;
  for (int hop = 0; hop < 8 && travelled < q.maxDistance; ++hop) {
    RaycastHit hit;
    const Vector3 start = q.origin + q.direction * travelled;
    if (!Physics::SphereCast(start, q.radius, q.direction, hit, q.maxDistance - travelled, q.layerMask,
                             QueryTriggerInteraction::Ignore))
      return false;
    if (!Ignored(hit, q.ignoreTag)) {
      hitDistance = travelled + hit.distance;
      return true;
    }
    float exit = travelled + hit.distance;
    for (const RaycastHit& back : Physics::RaycastAll(farEnd, -q.direction, q.maxDistance - exit, q.layerMask,
                                                      QueryTriggerInteraction::Ignore)) {
      if (back.collider == hit.collider) {
        exit = q.maxDistance - back.distance;
        break;
      }
    }
    travelled = exit + q.radius + kSkin;
  }
  return false;
}

struct Installer {
  Installer() { CameraCollision::SetCastFunction(&SweepCamera); }
};
const Installer installer;

}  // namespace
}  // namespace engine
