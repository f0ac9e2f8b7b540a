/*
 * Answers ray, sweep and overlap queries against the Bullet world and edits the global physics
 * settings. A query gets the synced world from QueryWorld(), sets up a ray or a temporary shape on
 * the stack, and runs it with a callback that filters twice: whole objects first, then the child
 * shape of each reported hit. Fill() or Overlaps then turns the Bullet object and child index into
 * engine pointers. Without a physics system, queries return false or an empty list. The settings
 * live in GlobalSettings() rather than in a world, so they can be changed before a system exists.
 */
#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World.h"

namespace engine {
namespace {

using physics_detail::FromBt;
using physics_detail::GlobalSettings;
using physics_detail::ToBt;
using physics_detail::World;

// Infinite queries are clamped to this length: far beyond any stage, near enough for floats.
constexpr float kFarthest = 20000.0f;

// Uses Find(), so a query never creates a physics system. Sync runs before each query even when
// autoSyncTransforms is off; the flag is passed on, where PhysicsSystem::SyncTransforms() passes
// true.
World* QueryWorld() {
  PhysicsSystem* system = PhysicsSystem::Find();
  if (!system) return nullptr;
  World& world = system->world();
  world.Sync(GlobalSettings().autoSyncTransforms);
  return &world;
}

// Ignore fails both tests and gives false. UseGlobal reads the setting at the time of the query,
// so a change applies from the next query on.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && GlobalSettings().queriesHitTriggers);
}

// First-stage test shared by the callbacks, run on broadphase proxies before any exact shape test.
// The trigger choice is applied here alone: AcceptsChild, the second stage, is given only the
// child and the mask.
struct Filter {
  const World* world;
  int mask;
  bool triggers;
  bool Object(const btBroadphaseProxy* proxy) const {
    return world->AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
};

// For a compound shape Bullet puts the child's index in m_triangleIndex. A null info, as for a
// single convex shape, becomes -1.
int ChildOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Resolve may find no collider, which leaves all three pointers null, so callers check
// hit.collider afterwards. The body's transform wins: a collider on a child object of a body
// reports the body's transform, not its own.
void Fill(const World& world, RaycastHit& hit, const btCollisionObject* object, int child, const Vector3& point,
          const Vector3& normal, float distance) {
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = world.Resolve(object, child);
  hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
  hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider ? hit.collider->transform() : nullptr;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
  Filter filter;
  btVector3 normal;
  int child = -1;
  explicit ClosestRay(Filter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  // The returned fraction shortens the ray for the rest of the test, so a later hit counts only if
  // it is nearer. A refused child returns the old fraction, which lets the ray go on through it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int c = ChildOf(r.m_localShapeInfo);
    if (!filter.world->AcceptsChild(r.m_collisionObject, c, filter.mask)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    // hasHit() tests this pointer, so setting it is what marks the ray as having hit.
    m_collisionObject = r.m_collisionObject;
    child = c;
    // A local normal is a direction, so it takes the object's rotation but not its position.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct AllRays : btCollisionWorld::RayResultCallback {
  struct Hit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 normal;
  };
  Filter filter;
  std::vector<Hit> hits;
  explicit AllRays(Filter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  // m_closestHitFraction keeps its starting value of 1, so the ray is never shortened. Hits arrive
  // in no set order, and one object may add several; RaycastAll sorts and thins them.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int c = ChildOf(r.m_localShapeInfo);
    if (!filter.world->AcceptsChild(r.m_collisionObject, c, filter.mask)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_collisionObject, c, r.m_hitFraction, n});
    return m_closestHitFraction;  // keep looking
  }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  Filter filter;
  const btCollisionObject* object = nullptr;
  int child = -1;
  btVector3 point, normal;
  explicit ClosestSweep(Filter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int c = ChildOf(r.m_localShapeInfo);
    if (!filter.world->AcceptsChild(r.m_hitCollisionObject, c, filter.mask)) return m_closestHitFraction;
    // Dropping hits beyond the best one makes the order in which they arrive irrelevant. An equal
    // fraction passes and replaces the earlier hit.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    child = c;
    // Despite its name, Bullet gives this point in world space, so unlike the normal it needs no
    // conversion.
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  Filter filter;
  const btCollisionObject* probe;
  std::vector<Collider*> found;
  bool stopAtFirst = false;
  Overlaps(Filter f, const btCollisionObject* p) : filter(f), probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Refusing all further proxies is how the Check queries end early. More contacts from the
    // object already being tested can still arrive.
    if (stopAtFirst && !found.empty()) return false;
    return proxy->m_clientObject != probe && filter.Object(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports near misses, with the gap as a positive distance. Exactly 0 counts as
    // touching.
    if (cp.getDistance() > 0) return 0;
    // The probe can be on either side of the pair, so the child index must come from the opposite
    // side: with the probe as w1, the child is index0.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = probeFirst ? index1 : index0;
    if (!filter.world->AcceptsChild(other, child, filter.mask)) return 0;
    Collider* c = filter.world->Resolve(other, child);
    // One pair can give several contact points, and a body can have several colliders, so each
    // collider is looked up before it is added.
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

// Infinity and NaN become kFarthest and negative lengths become 0. A finite length is kept even
// above kFarthest: 50000 stays 50000.
float Length(float maxDistance) { return std::isfinite(maxDistance) ? std::max(maxDistance, 0.0f) : kFarthest; }

// A capsule along the segment p1-p2. Axis-aligned segments use Bullet's X/Y/Z capsules
// unrotated (the sweep converges faster than with a rotated one).
struct SegmentCapsule {
  std::optional<btCapsuleShape> y;
  std::optional<btCapsuleShapeX> x;
  std::optional<btCapsuleShapeZ> z;
  // Points into whichever optional was filled. A copied or moved SegmentCapsule would still point
  // into the old one, so pass it by reference.
  btCapsuleShape* shape = nullptr;
  btTransform pose;
};
// Filled in place: the shape lives on the caller's stack.
void MakeCapsule(SegmentCapsule& c, const Vector3& p1, const Vector3& p2, float radius) {
  Vector3 axis = p2 - p1;
  // Bullet's capsule height is the distance between the sphere centres, without the caps, so the
  // segment length fits as it is. Points (0,0,0) and (0,2,0) with radius 0.5 give height 2 and 3
  // units from end to end.
  float length = axis.magnitude();
  float r = std::max(radius, 1e-4f);
  btVector3 center = ToBt((p1 + p2) * 0.5f);
  // Points that nearly coincide have no usable direction; dividing by their distance could give
  // NaN. Taking up instead leaves an upright capsule that is practically a sphere.
  Vector3 unit = length > 1e-6f ? axis / length : Vector3::up();
  const float aligned = 1.0f - 1e-6f;
  // The sign is ignored because a capsule is the same when turned end for end: a unit of (0,0,-1)
  // takes the Z shape too.
  if (std::fabs(unit.z) >= aligned) {
    c.shape = &c.z.emplace(r, length);
    c.pose = btTransform(btQuaternion::getIdentity(), center);
  } else if (std::fabs(unit.x) >= aligned) {
    c.shape = &c.x.emplace(r, length);
    c.pose = btTransform(btQuaternion::getIdentity(), center);
  } else {
    c.shape = &c.y.emplace(r, length);
    // The fabs test also catches an axis pointing straight down, opposite to up, for which no
    // single rotation axis exists.
    Quaternion q = std::fabs(unit.y) >= aligned ? Quaternion::identity() : Quaternion::FromToRotation(Vector3::up(), unit);
    c.pose = btTransform(ToBt(q), center);
  }
}

bool Sweep(World& world, const btConvexShape& shape, const btTransform& start, const Vector3& direction,
           RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  // Compared with a squared length, so directions shorter than 1e-6 count as zero. This also keeps
  // normalized() from working on a zero vector.
  if (direction.sqrMagnitude() < 1e-12f) return false;
  Vector3 dir = direction.normalized();
  float length = Length(maxDistance);
  btTransform end = start;
  // Only the origin moves; the rotation is the same at both ends, so the shape slides without
  // turning.
  end.setOrigin(start.getOrigin() + ToBt(dir * length));
  ClosestSweep cb(Filter{&world, layerMask, HitTriggers(q)});
  world.dynamics()->convexSweepTest(&shape, start, end, cb, 0);
  // A miss leaves the caller's hit untouched.
  if (!cb.object) return false;
  Vector3 normal = FromBt(cb.normal).normalized();
  // Turns the normal against the motion: moving along (0,0,1), a normal of (0,0,1) has dot product
  // 1 and becomes (0,0,-1).
  if (Vector3::Dot(normal, dir) > 0) normal = -normal;
  // The fraction is a share of the sweep's length: 0.25 of a 40 unit sweep is a distance of 10.
  Fill(world, hit, cb.object, cb.child, FromBt(cb.point), normal, cb.m_closestHitFraction * length);
  return hit.collider != nullptr;
}

std::vector<Collider*> Overlap(World& world, btCollisionShape& shape, const btTransform& pose, int layerMask,
                               QueryTriggerInteraction q, bool stopAtFirst) {
  // A temporary object that is never added to the world. It only borrows the shape, so the shape
  // must outlive this call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  Overlaps cb(Filter{&world, layerMask, HitTriggers(q)}, &probe);
  cb.stopAtFirst = stopAtFirst;
  world.dynamics()->contactTest(&probe, cb);
  // found is a member of a local, not a local itself, so without std::move it would be copied.
  return std::move(cb.found);
}

}  // namespace

// --- Rays --------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // Runs the full query and drops the details, so both overloads agree on what counts as a hit.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world || direction.sqrMagnitude() < 1e-12f) return false;
  Vector3 dir = direction.normalized();
  float length = Length(maxDistance);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRay cb(Filter{world, layerMask, HitTriggers(triggers)});
  world->dynamics()->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  // The point is rebuilt from the distance: a length of 50 and a fraction of 0.2 give 10, and so
  // origin + dir * 10.
  float distance = cb.m_closestHitFraction * length;
  Fill(*world, hit, cb.m_collisionObject, cb.child, origin + dir * distance, FromBt(cb.normal).normalized(), distance);
  return hit.collider != nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> result;
  World* world = QueryWorld();
  if (!world || direction.sqrMagnitude() < 1e-12f) return result;
  Vector3 dir = direction.normalized();
  float length = Length(maxDistance);
  AllRays cb(Filter{world, layerMask, HitTriggers(triggers)});
  world->dynamics()->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  // Sorting has to come before the duplicate check below, which keeps the first hit per collider.
  // A mesh crossed at fractions 0.6 and 0.2 is then reported at 0.2.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : cb.hits) {
    RaycastHit hit;
    float distance = h.fraction * length;
    Fill(*world, hit, h.object, h.child, origin + dir * distance, FromBt(h.normal).normalized(), distance);
    if (!hit.collider) continue;
    bool seen = std::any_of(result.begin(), result.end(), [&](const RaycastHit& r) { return r.collider == hit.collider; });
    if (!seen) result.push_back(hit);
  }
  return result;
}

// --- Sweeps ------------------------------------------------------------------------------

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return false;
  // A zero or negative radius is raised to a tiny sphere, so the sweep still runs, much like a
  // thick ray.
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Sweep(*world, sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), direction, hit, maxDistance,
               layerMask, triggers);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return false;
  // Must stay in scope until Sweep returns, since capsule.shape points inside it.
  SegmentCapsule capsule;
  MakeCapsule(capsule, point1, point2, radius);
  return Sweep(*world, *capsule.shape, capsule.pose, direction, hit, maxDistance, layerMask, triggers);
}

// --- Overlaps ----------------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return {};
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Overlap(*world, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers, false);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return {};
  // Each axis is raised separately: half extents (1, 0, 1) become (1, 0.0001, 1), a thin plate.
  btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(1e-4f, 1e-4f, 1e-4f))));
  return Overlap(*world, box, btTransform(ToBt(orientation), ToBt(center)), layerMask, triggers, false);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point1, const Vector3& point2, float radius,
                                               int layerMask, QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return {};
  SegmentCapsule capsule;
  MakeCapsule(capsule, point1, point2, radius);
  return Overlap(*world, *capsule.shape, capsule.pose, layerMask, triggers, false);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return false;
  btSphereShape sphere(std::max(radius, 1e-4f));
  // Passing true stops the search after the first collider found; only whether the list is empty
  // matters here.
  return !Overlap(*world, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers, true)
              .empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int layerMask, QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return false;
  btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(1e-4f, 1e-4f, 1e-4f))));
  return !Overlap(*world, box, btTransform(ToBt(orientation), ToBt(center)), layerMask, triggers, true).empty();
}

bool Physics::CheckCapsule(const Vector3& point1, const Vector3& point2, float radius, int layerMask,
                           QueryTriggerInteraction triggers) {
  World* world = QueryWorld();
  if (!world) return false;
  SegmentCapsule capsule;
  MakeCapsule(capsule, point1, point2, radius);
  return !Overlap(*world, *capsule.shape, capsule.pose, layerMask, triggers, true).empty();
}

// --- Settings ----------------------------------------------------------------------------

Vector3 Physics::gravity() { return GlobalSettings().gravity; }
// The version goes up even when the value is unchanged. Writing the gravity field directly would
// skip that mark of a change.
void Physics::SetGravity(const Vector3& value) {
  GlobalSettings().gravity = value;
  GlobalSettings().gravityVersion++;
}
bool Physics::queriesHitTriggers() { return GlobalSettings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { GlobalSettings().queriesHitTriggers = value; }
bool Physics::autoSyncTransforms() { return GlobalSettings().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool value) { GlobalSettings().autoSyncTransforms = value; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error(Str("Physics: IgnoreLayerCollision(", layer1, ", ", layer2, ") refused; layers are 0 to 31"));
    return;
  }
  // The matrix is kept symmetric, so a lookup from either layer agrees: ignoring 3 and 5 sets bit
  // 5 of m[3] and bit 3 of m[5]. With equal layers both lines touch the same bit. The unsigned 1u
  // keeps the shift to bit 31 well defined.
  auto& m = GlobalSettings().ignoreMatrix;
  if (ignore) {
    m[layer1] |= 1u << layer2;
    m[layer2] |= 1u << layer1;
  } else {
    m[layer1] &= ~(1u << layer2);
    m[layer2] &= ~(1u << layer1);
  }
  GlobalSettings().matrixVersion++;
}

// Out of range gives false without a log entry, while the setter logs an error.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return !physics_detail::LayersCollide(layer1, layer2);
}

// Does nothing without a physics system, and does not create one.
void Physics::SyncTransforms() {
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->SyncTransforms();
}

}  // namespace engine
