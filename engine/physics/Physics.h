// Physics: queries of the physics world and its settings (gravity, the layer collision
// matrix). Queries see the world as the last physics step left it, plus colliders added
// since; call SyncTransforms() first to see transforms moved since the step (or turn on
// autoSyncTransforms). Every query takes a layer mask and skips triggers unless asked.
//
// Pointers in results stay valid until the end of the frame (objects die at frame end).
#pragma once

#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Layers.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers() decides (false unless changed)
  Ignore,
  Collide,
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;       // unit, facing the query
  float distance = 0;   // along the direction, from the origin (casts: how far the shape moved)
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body; null for static colliders
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

class Physics {
 public:
  // --- Rays. `direction` need not be unit length; a zero direction hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first (one per collider).
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity,
                                            int layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // --- Sweeps: the first collider the shape meets moving along `direction`. Colliders the
  // shape already overlaps at the start are not reported.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The capsule whose sphere centres are point1 and point2.
  static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance = Mathf::Infinity,
                          int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // --- Overlaps: colliders touching or inside the shape (each once).
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation = Quaternion::identity(),
                                           int layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapCapsule(const Vector3& point1, const Vector3& point2, float radius,
                                               int layerMask = kAllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                       const Quaternion& orientation = Quaternion::identity(), int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckCapsule(const Vector3& point1, const Vector3& point2, float radius,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // --- Settings. They outlive engines (set them once at start-up).
  static Vector3 gravity();
  static void SetGravity(const Vector3& value);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // Whether queries first apply transforms moved since the last step (costs a pass).
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool value);
  // The collision matrix: colliders on ignored layer pairs neither touch nor trigger.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Applies colliders, bodies and transforms changed since the last step to the world.
  static void SyncTransforms();
};

}  // namespace engine
