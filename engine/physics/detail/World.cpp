/*
 * Runs one Bullet world on behalf of the engine's colliders and bodies. Registration stores an
 * entry per component and marks the structure dirty; Sync then builds shapes, assigns colliders to
 * bodies, and brings over transform, layer and property changes. Solids on a body are merged into
 * that body's shape, while triggers and bodiless solids get Bullet objects of their own. Step
 * syncs, applies pending moves and forces, simulates once, writes poses and velocities back, and
 * finally turns contacts into trigger hooks. That order matters: hooks run last, so they see
 * finished transforms and may add or remove components.
 */
#include "engine/physics/detail/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

// One instance shared by all worlds. Each world keeps the version numbers it last applied and
// compares them with these, so a change to gravity or the layer matrix is picked up at the next
// sync.
Settings& GlobalSettings() {
  static Settings settings;
  return settings;
}

namespace {

// Bullet multiplies the two frictions of a contact: 0.775 on both sides gives 0.6.
// Bullet multiplies both sides' friction; storing the square root makes a contact's friction
// the geometric mean of the two colliders' values.
float BulletFriction(float friction) { return std::sqrt(friction < 0 ? 0.0f : friction); }
// Floor for half extents and radii, so that a zero size or zero scale still gives Bullet a shape
// with some volume.
constexpr float kMinExtent = 1e-4f;

// Who may touch whom: dynamic bodies touch everything; triggers report overlaps with
// anything when one side has a body; static and kinematic solids never meet each other.
struct ObjectInfo {
  const BodyEntry* body = nullptr;
  int layer = 0;
  // Set for the merged object of a non-kinematic body. A trigger on such a body is a separate
  // kinematic object and leaves this false.
  bool dynamic = false;
  bool trigger = false;
};

// Reads the user index first, because it tells which entry type the user pointer holds. An object
// with neither index yields the defaults: no body, layer 0, not dynamic.
ObjectInfo Describe(const btCollisionObject* o) {
  ObjectInfo info;
  if (o->getUserIndex() == kColliderObject) {
    auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
    info.body = e->body;
    info.layer = e->layer;
    info.trigger = e->trigger;
  } else if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    info.body = b;
    info.layer = b->layer;
    info.dynamic = !b->kinematic;
  }
  return info;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // An installed callback replaces Bullet's own group and mask test, so that test is repeated
    // here. It is also what keeps a body without solids, added with group 0 and mask 0, out of all
    // pairs.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
      return false;
    ObjectInfo a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
    ObjectInfo b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // A body's trigger overlaps its own solids all the time; such pairs are dropped. The null
    // check matters, as two bodiless objects would otherwise count as the same body.
    if (a.body && a.body == b.body) return false;
    bool contact = a.dynamic || b.dynamic;
    // A kinematic body's trigger against a static wall passes, since one side has a body. A static
    // trigger against a static wall does not: nobody there has a body and neither side is dynamic.
    bool triggerPair = (a.trigger || b.trigger) && (a.body || b.body);
    if (!contact && !triggerPair) return false;
    return LayersCollide(a.layer, b.layer);
  }
};

// The centre goes through the full transform, scale included, but the pose itself holds just
// rotation and position. The scale of the shape is baked into its dimensions by BuildShape.
btTransform ShapePose(const Collider* c) {
  const Transform* t = c->transform();
  Vector3 p = t->TransformPoint(c->center());
  return btTransform(ToBt(t->rotation()), ToBt(p));
}

btTransform BodyPose(const Rigidbody* rb) {
  const Transform* t = rb->transform();
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

Vector3 AbsScale(const Transform* t) {
  Vector3 s = t->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Bullet damping is the fraction lost per second, applied as (1 - d)^dt; this matches a
// loss of drag * dt per step at the fixed step.
float DampingFor(float drag, float dt) {
  // For drag 1 and dt 0.02 the wanted factor per step is 1 / 1.02, about 0.98. Solving (1 -
  // d)^0.02 = 1 / 1.02 gives d = 1 - 1.02^-50, about 0.63, which is what Bullet receives.
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// The limit is on the squared length, so positions up to 1e-5 apart count as equal.
bool NearlySame(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool NearlySame(const Quaternion& a, const Quaternion& b) {
  // The absolute value is needed because q and -q describe the same rotation.
  return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-7f;
}

}  // namespace

World::World() {
  // Bullet's pools are made and touched whole at the start; a stage holds a few hundred contact
  // pairs at most, and past the pool Bullet takes from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  // Each Bullet part keeps raw pointers to the ones made before it, so they are created in
  // dependency order. The pair cache likewise keeps a raw pointer to the filter, which this object
  // must hold for as long as the broadphase is in use.
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamicsWorld =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  filter = std::make_unique<PairFilter>();
  dynamicsWorld->getPairCache()->setOverlapFilterCallback(filter.get());
  // Static objects keep their boxes; whatever we move gets its box updated right away.
  dynamicsWorld->setForceUpdateAllAabbs(false);
  dynamicsWorld->setGravity(ToBt(GlobalSettings().gravity));
  matrixVersion = GlobalSettings().matrixVersion;
}

World::~World() {
  // Pairs with the Watch call in AddCollider. After that the objects leave the Bullet world while
  // they still exist, and the components' entry pointers are cleared so that none points at a
  // freed entry.
  for (auto& e : colliders) const_cast<Transform*>(e->transform)->Unwatch();
  for (auto& b : bodies)
    if (b->inWorld) dynamicsWorld->removeRigidBody(b->body.get());
  for (auto& e : colliders)
    if (e->inWorld) dynamicsWorld->removeRigidBody(e->object.get());
  for (auto& e : colliders) e->collider->entry = nullptr;
  for (auto& b : bodies) b->rb->entry = nullptr;
}

ColliderEntry* World::Find(const Collider* collider) const {
  auto it = colliderIndex.find(collider);
  return it == colliderIndex.end() ? nullptr : it->second;
}

BodyEntry* World::Find(const Rigidbody* body) const {
  auto it = bodyIndex.find(body);
  return it == bodyIndex.end() ? nullptr : it->second;
}

// --- Registration --------------------------------------------------------------------

void World::AddCollider(Collider* collider) {
  // Registering twice does nothing, which keeps one entry, one watch slot and one Watch count per
  // collider.
  if (Find(collider)) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = collider;
  e->transform = collider->transform();
  e->owner = collider->gameObject();
  e->index = colliders.size();
  // The watch list runs parallel to the collider list: slot i of both is the same collider.
  // Whoever reorders one must reorder the other. The seen version starts at 0.
  watch.push_back({e->transform, 0});
  const_cast<Transform*>(e->transform)->Watch();
  byTransform[e->transform].push_back(e.get());
  collider->entry = e.get();
  colliderIndex[collider] = e.get();
  colliders.push_back(std::move(e));
  structureDirty = true;
}

void World::RemoveCollider(Collider* collider, bool sendExits) {
  ColliderEntry* e = Find(collider);
  if (!e) return;
  if (sendExits) {
    // The ended pairs are taken out of the list before any hook runs, and kept as handles, because
    // a hook may destroy either collider or change the pair list itself. Erasing in place keeps
    // the list sorted, as FindPair needs.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ended;
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->first.first == collider || it->first.second == collider) {
        ended.emplace_back(it->second.a, it->second.b);
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
    // Delivered while the entry still knows its body (the body's object hears it too).
    for (auto& [a, b] : ended)
      if (a.alive() && b.alive()) DeliverPair(TriggerHook::Exit, a.get(), b.get());
    e = Find(collider);  // a hook may have removed it already
    if (!e) return;
  } else {
    std::erase_if(pairs, [&](const auto& p) { return p.first.first == collider || p.first.second == collider; });
  }
  // Must come before the entry is freed: the Bullet object's user pointer and the body's lists
  // still refer to it.
  Detach(*e);
  collider->entry = nullptr;
  colliderIndex.erase(collider);
  const_cast<Transform*>(e->transform)->Unwatch();
  if (auto it = byTransform.find(e->transform); it != byTransform.end()) {
    std::erase(it->second, e);
    if (it->second.empty()) byTransform.erase(it);
  }
  size_t index = e->index;
  // Removal in constant time: the last entry moves into the gap. With three colliders and index 0
  // removed, entry 2 goes to slot 0 in both lists and its stored index becomes 0.
  if (index + 1 != colliders.size()) {
    std::swap(colliders[index], colliders.back());
    std::swap(watch[index], watch.back());
    colliders[index]->index = index;
  }
  colliders.pop_back();
  watch.pop_back();
}

void World::ColliderChanged(Collider* collider) {
  if (ColliderEntry* e = Find(collider)) {
    // The work is left to the next sync, so several changes to one collider between syncs cost a
    // single rebuild. This is also how a change of the trigger flag gets noticed, as Sync compares
    // it just for colliders that moved or need a shape.
    e->needsShape = true;
    structureDirty = true;
  }
}

void World::AddBody(Rigidbody* rb) {
  // A new body can take over colliders below it from an outer body. Resetting their seen versions
  // to 0 makes the next sync treat them as moved and look their body up again, unless a
  // transform's version is itself 0.
  if (Find(rb)) return;
  auto b = std::make_unique<BodyEntry>();
  b->rb = rb;
  b->index = bodies.size();
  rb->entry = b.get();
  bodyIndex[rb] = b.get();
  bodies.push_back(std::move(b));
  // Colliders below may belong to this body now.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
    if (ColliderEntry* e = Find(c)) Seen(*e) = 0;
  structureDirty = true;
}

void World::RemoveBody(Rigidbody* rb) {
  BodyEntry* b = Find(rb);
  if (!b) return;
  if (b->inWorld) dynamicsWorld->removeRigidBody(b->body.get());
  b->inWorld = false;
  // Copied, because Detach erases from the body's own lists while this loop runs.
  auto orphans = b->solids;
  orphans.insert(orphans.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderEntry* e : orphans) {
    Detach(*e);
    e->pending = true;  // built again at the next sync, on its next body or none
  }
  rb->entry = nullptr;
  bodyIndex.erase(rb);
  size_t index = b->index;
  if (index + 1 != bodies.size()) {
    std::swap(bodies[index], bodies.back());
    bodies[index]->index = index;
  }
  bodies.pop_back();
  structureDirty = true;
}

void World::Forget(Component* component) {
  // No exit hooks are sent on this path; the collider's pairs are silently erased.
  if (auto* c = dynamic_cast<Collider*>(component)) RemoveCollider(c, false);
  if (auto* rb = dynamic_cast<Rigidbody*>(component)) RemoveBody(rb);
}

// --- Building ------------------------------------------------------------------------

BodyEntry* World::FindBodyFor(Collider* collider) const {
  // Walks from the collider's own object to the root and takes the first registered body. A
  // Rigidbody without an entry here is passed over, so its colliders fall to the next body up, or
  // become static if there is none.
  for (const Transform* t = collider->transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
      if (BodyEntry* b = Find(rb)) return b;
  return nullptr;
}

void World::BuildShape(ColliderEntry& e) {
  ColliderGeometry g = e.collider->Geometry();
  Vector3 s = AbsScale(e.collider->transform());
  e.builtScale = s;
  // The shape goes before the mesh array because a triangle shape points into it. Marking the
  // entry invalid and the request as served up front means the early returns below leave a
  // collider without a shape, and the warning is not repeated each sync.
  e.shape.reset();
  e.meshArray.reset();
  e.valid = false;
  e.needsShape = false;
  auto maxOf = [](float a, float b) { return a > b ? a : b; };
  // Depends on the entry's body and trigger flag, so both must be set before this call. A solid on
  // a body is built as a convex hull even from a triangle mesh, since Bullet's triangle mesh shape
  // is meant for objects that are not simulated.
  bool convexOnly = e.body != nullptr && !e.trigger;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      btVector3 half(std::max(std::fabs(g.size.x) * 0.5f * s.x, kMinExtent),
                     std::max(std::fabs(g.size.y) * 0.5f * s.y, kMinExtent),
                     std::max(std::fabs(g.size.z) * 0.5f * s.z, kMinExtent));
      auto box = std::make_unique<btBoxShape>(half);
      // Thin boxes need a margin within their half size.
      box->setMargin(std::min<btScalar>(0.04f, half[half.minAxis()] * 0.5f));
      e.shape = std::move(box);
      break;
    }
    case ColliderGeometry::Kind::Sphere:
      // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale (1,
      // 2, 3) becomes 1.5.
      e.shape = std::make_unique<btSphereShape>(
          std::max(std::fabs(g.radius) * maxOf(s.x, maxOf(s.y, s.z)), kMinExtent));
      break;
    case ColliderGeometry::Kind::Capsule: {
      int axis = std::clamp(g.direction, 0, 2);
      float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
      float across = axis == 0 ? maxOf(s.y, s.z) : axis == 1 ? maxOf(s.x, s.z) : maxOf(s.x, s.y);
      float r = std::max(std::fabs(g.radius) * across, kMinExtent);
      // The engine's height includes both caps, Bullet's is the cylinder between them. Height 2
      // with radius 0.5 leaves 1; height 0.8 with the same radius would be negative and is cut to
      // 0, which is a sphere.
      float cylinder = std::max(std::fabs(g.height) * along - 2.0f * r, 0.0f);
      if (axis == 0)
        e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case ColliderGeometry::Kind::ConvexMesh:
    case ColliderGeometry::Kind::TriangleMesh: {
      if (!g.vertices || g.vertices->empty()) {
        Log::Warning(Str("MeshCollider: '", e.collider->gameObject()->name(),
                         "' has no mesh (or an empty one); it collides with nothing until a mesh is set"));
        return;
      }
      bool convex = g.kind == ColliderGeometry::Kind::ConvexMesh || convexOnly;
      if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false skips a bounds update per point; the one call after the loop covers them
        // all.
        for (const Vector3& v : *g.vertices) hull->addPoint(btVector3(v.x * s.x, v.y * s.y, v.z * s.z), false);
        hull->recalcLocalAabb();
        e.shape = std::move(hull);
        break;
      }
      const auto& idx = *g.indices;
      size_t triangles = g.indices ? idx.size() / 3 : 0;
      if (triangles == 0) {
        Log::Warning(Str("MeshCollider: '", e.collider->gameObject()->name(), "' has a mesh without triangles"));
        return;
      }
      e.meshVertices.clear();
      e.meshVertices.reserve(g.vertices->size() * 3);
      for (const Vector3& v : *g.vertices) {
        e.meshVertices.push_back(v.x * s.x);
        e.meshVertices.push_back(v.y * s.y);
        e.meshVertices.push_back(v.z * s.z);
      }
      e.meshIndices.clear();
      e.meshIndices.reserve(triangles * 3);
      for (size_t i = 0; i < triangles * 3; ++i) {
        // Bullet reads vertices through these indices without checking them, so one bad index
        // rejects the whole mesh.
        if (idx[i] >= g.vertices->size()) {
          Log::Warning(Str("MeshCollider: '", e.collider->gameObject()->name(), "' has triangle index ", idx[i],
                           " beyond its ", g.vertices->size(), " vertices; the mesh is ignored"));
          return;
        }
        e.meshIndices.push_back(static_cast<int>(idx[i]));
      }
      // Holds pointers into the entry's vertex and index vectors, not copies. Those vectors must
      // not be changed or freed while the shape lives. A stride of three elements matches the flat
      // layout filled above.
      e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(triangles), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(g.vertices->size()), e.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
      break;
    }
  }
  e.valid = e.shape != nullptr;
}

void World::MakeOwnObject(ColliderEntry& e) {
  RemoveOwnObject(e);
  if (!e.valid) return;
  // Mass 0 makes Bullet mark the object static; the flags below turn it kinematic when it belongs
  // to a body or has been seen moving.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get(), btVector3(0, 0, 0));
  info.m_friction = BulletFriction(e.collider->friction());
  e.object = std::make_unique<btRigidBody>(info);
  btTransform pose = ShapePose(e.collider);
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  int flags = e.object->getCollisionFlags();
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (e.body || e.moving) {
    flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  e.object->setCollisionFlags(flags);
  // Index and pointer must be set before the object is added, because adding it to the broadphase
  // can already call the pair filter, which reads them.
  e.object->setUserIndex(kColliderObject);
  e.object->setUserPointer(&e);
  dynamicsWorld->addRigidBody(e.object.get(), 1, -1);
  if (e.body || e.moving) e.object->setActivationState(DISABLE_DEACTIVATION);
  e.inWorld = true;
}

void World::RemoveOwnObject(ColliderEntry& e) {
  // The object leaves the world before it is destroyed. Callers that replace the shape call this
  // first, since the object points at it.
  if (e.object && e.inWorld) dynamicsWorld->removeRigidBody(e.object.get());
  e.inWorld = false;
  e.object.reset();
}

void World::Attach(ColliderEntry& e, BodyEntry* body) {
  // Body, trigger flag and layer are filled in first: BuildShape chooses hull or triangles from
  // them, and the pair filter reads them once the object is added.
  e.body = body;
  e.trigger = e.collider->isTrigger();
  e.layer = e.collider->gameObject()->layer();
  BuildShape(e);
  // A solid on a body gets no object of its own. It is listed there, and the body's next rebuild
  // merges it in.
  if (body && !e.trigger) {
    body->solids.push_back(&e);
    body->rebuild = true;
  } else {
    if (body) body->triggers.push_back(&e);
    MakeOwnObject(e);
  }
}

void World::Detach(ColliderEntry& e) {
  RemoveOwnObject(e);
  if (BodyEntry* b = e.body) {
    if (std::erase(b->solids, &e) > 0) {
      // The compound points at this shape: take the body out until it is rebuilt.
      if (b->inWorld) dynamicsWorld->removeRigidBody(b->body.get());
      b->inWorld = false;
      if (b->compound) {
        b->body->setCollisionShape(nullptr);
        b->compound.reset();
      }
      b->rebuild = true;
      structureDirty = true;
    }
    std::erase(b->triggers, &e);
  }
  e.body = nullptr;
  e.childIndex = -1;
}

void World::UpdateOwnPose(ColliderEntry& e) {
  if (!e.object) return;
  btTransform pose = ShapePose(e.collider);
  if (!e.body && !e.moving) {
    // A static collider that moves becomes kinematic, so that it carries what it touches.
    btTransform previous = e.object->getWorldTransform();
    // Stays set in later rebuilds, so the collider remains kinematic from its first move on.
    // Putting the old pose back as the interpolation pose lets Bullet derive a velocity from the
    // move instead of seeing a jump.
    e.moving = true;
    MakeOwnObject(e);
    e.object->setInterpolationWorldTransform(previous);
    return;
  }
  // Kinematic: Bullet takes the velocity from the previous pose at the step.
  e.object->setWorldTransform(pose);
  dynamicsWorld->updateSingleAabb(e.object.get());
}

void World::ApplyBodyProperties(BodyEntry& b) {
  Rigidbody* rb = b.rb;
  btRigidBody* body = b.body.get();
  int f = rb->constraints();
  body->setLinearFactor(btVector3((f & kFreezePositionX) ? 0 : 1, (f & kFreezePositionY) ? 0 : 1,
                                  (f & kFreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3((f & kFreezeRotationX) ? 0 : 1, (f & kFreezeRotationY) ? 0 : 1,
                                   (f & kFreezeRotationZ) ? 0 : 1));
  float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
  body->setDamping(DampingFor(rb->drag(), dt), DampingFor(rb->angularDrag(), dt));
  // With world gravity disabled for the body, addRigidBody does not overwrite the value set on the
  // next line. Bullet stores gravity as a force computed from the mass, so the mass must be set
  // before this method runs.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(rb->useGravity() && !b.kinematic ? ToBt(GlobalSettings().gravity) : btVector3(0, 0, 0));
  b.gravityVersion = GlobalSettings().gravityVersion;
}

void World::RebuildBody(BodyEntry& b) {
  Rigidbody* rb = b.rb;
  // Taken out first, since collision flags, group and shape are about to change and Bullet sorts
  // the object by them when it is added.
  if (b.inWorld) dynamicsWorld->removeRigidBody(b.body.get());
  b.inWorld = false;
  b.rebuild = false;
  rb->propertiesDirty = false;
  b.kinematic = rb->isKinematic();
  b.layer = rb->gameObject()->layer();

  btTransform pose = BodyPose(rb);
  btTransform inverse = pose.inverse();
  std::erase_if(b.solids, [](ColliderEntry* e) { return !e->valid; });
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  // A lone solid on the body's own transform with no offset is used directly, without a compound.
  // Resolve and AcceptsChild recognise this case by the missing compound.
  if (b.solids.size() == 1 && b.solids[0]->collider->transform() == rb->transform() &&
      b.solids[0]->collider->center().sqrMagnitude() == 0) {
    shape = b.solids[0]->shape.get();
    b.solids[0]->childIndex = 0;
    b.solids[0]->relativePosition = Vector3::zero();
    b.solids[0]->relativeRotation = Quaternion::identity();
  } else if (!b.solids.empty()) {
    // Above eight children the compound gets a bounding tree; for fewer, testing each child is
    // cheap enough. Children are added in the order of the solids list, so a child index from
    // Bullet is also an index into that list.
    compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderEntry* e = b.solids[i];
      btTransform local = inverse * ShapePose(e->collider);
      compound->addChildShape(local, e->shape.get());
      e->childIndex = static_cast<int>(i);
      // Remembered so that Sync can tell a collider that moved within the body from one that
      // merely moved along with it.
      e->relativePosition = FromBt(local.getOrigin());
      e->relativeRotation = FromBt(local.getRotation());
    }
    shape = compound.get();
  } else {
    // Bullet needs some shape, so a body without solids gets a tiny sphere, and group and mask 0
    // below keep it from touching anything.
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
    shape = b.placeholder.get();
  }

  // Bullet treats a kinematic object as having no mass. Setting mass 0 also raises its static
  // flag, which is why the flags are rewritten further down, after the mass.
  float mass = b.kinematic ? 0.0f : rb->mass();
  btVector3 inertia(0, 0, 0);
  if (mass > 0) shape->calculateLocalInertia(mass, inertia);
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setLinearVelocity(ToBt(rb->velocity()));
    b.body->setAngularVelocity(ToBt(rb->angularVelocity()));
  } else {
    // The Bullet body survives a rebuild, so its velocity carries over.
    b.body->setCollisionShape(shape);
    b.body->setMassProps(mass, inertia);
    b.body->updateInertiaTensor();
  }
  float lowest = 0.6f;
  // A body has one friction value, so the lowest among its solids counts. Solids of 0.4 and 0.9
  // give 0.4, stored as about 0.63; against another surface of 0.4 the product is 0.4 again.
  for (size_t i = 0; i < b.solids.size(); ++i) {
    float f = b.solids[i]->collider->friction();
    lowest = i == 0 ? f : std::min(lowest, f);
  }
  b.body->setFriction(BulletFriction(lowest));
  // Replaced only now, when the body already points at the new shape; this frees the old compound.
  b.compound = std::move(compound);
  int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  ApplyBodyProperties(b);
  bool collides = !b.solids.empty();
  dynamicsWorld->addRigidBody(b.body.get(), collides ? 1 : 0, collides ? -1 : 0);
  b.body->setActivationState(DISABLE_DEACTIVATION);
  b.inWorld = true;
  b.seenVersion = rb->transform()->changeVersion();
}

void World::RefreshAllProxies() {
  matrixVersion = GlobalSettings().matrixVersion;
  // Bullet filters a pair when it is formed and does not ask again. Refreshing a proxy drops its
  // pairs, and they are then formed anew under the current layer matrix.
  for (auto& b : bodies)
    if (b->inWorld) dynamicsWorld->refreshBroadphaseProxy(b->body.get());
  for (auto& e : colliders)
    if (e->inWorld) dynamicsWorld->refreshBroadphaseProxy(e->object.get());
}

// --- Sync ------------------------------------------------------------------------------

void World::Sync(bool transforms) {
  if (!transforms && !structureDirty) return;
  // Read and cleared before the work, because Detach may set the flag again during this pass; that
  // request must survive for the next sync.
  const bool structureDirtyNow = structureDirty;
  structureDirty = false;
  bool refresh = matrixVersion != GlobalSettings().matrixVersion;

  // Colliders first: they decide which body each belongs to.
  // A layer change without a move is noticed by a sweep over a few colliders per pass
  // (queries read layers live; only contact filtering waits for it).
  // Only colliders whose transforms (or their parents) changed can have moved: the core
  // lists them, so a step does not look at every static collider.
  const size_t sweepEnd = layerSweep + 4;
  Transform::DrainMovedWatched(movedTransforms);
  visit.clear();
  if (structureDirtyNow) {
    for (size_t i = 0; i < colliders.size(); ++i) visit.push_back(i);
  } else {
    for (const Transform* t : movedTransforms)
      if (auto it = byTransform.find(t); it != byTransform.end())
        for (const ColliderEntry* e : it->second) visit.push_back(e->index);
    // With 10 colliders the passes cover 0 to 3, 4 to 7 and 8 to 9, then start over, so a layer
    // change is seen within three passes.
    for (size_t i = layerSweep; i < sweepEnd && i < colliders.size(); ++i) visit.push_back(i);
    // In index order, as a pass over all of them would go.
    std::sort(visit.begin(), visit.end());
    visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
  }
  for (size_t i : visit) {
    uint64_t version = watch[i].transform->changeVersion();
    bool moved = version != watch[i].seen;
    bool swept = i >= layerSweep && i < sweepEnd;
    if (!moved && !swept && !structureDirtyNow) continue;
    ColliderEntry& e = *colliders[i];
    Collider* c = e.collider;
    const Transform* t = e.transform;
    // A collider waiting to be built has no current shape or body to compare with, so it goes
    // straight to Attach.
    if (e.pending) {
      e.pending = false;
      Attach(e, FindBodyFor(c));
      watch[i].seen = t->changeVersion();
      continue;
    }
    int layer = e.owner->layer();
    if (layer != e.layer) {
      e.layer = layer;
      // A solid has no proxy of its own, so its body is rebuilt, which adds it to the broadphase
      // again.
      if (e.body && !e.trigger) {
        e.body->rebuild = true;
      } else if (e.inWorld) {
        dynamicsWorld->refreshBroadphaseProxy(e.object.get());
      }
    }
    if (!moved && !e.needsShape) continue;
    watch[i].seen = version;
    // Looked up on each move because re-parenting also counts as one. A changed trigger flag needs
    // the same full path, as it decides between joining the body and having an own object.
    BodyEntry* body = FindBodyFor(c);
    if (body != e.body || e.trigger != c->isTrigger()) {
      Detach(e);
      Attach(e, body);
      continue;
    }
    bool rescaled = !NearlySame(AbsScale(t), e.builtScale);
    if (e.needsShape || rescaled) {
      BodyEntry* b = e.body;
      if (b && !e.trigger) {
        Detach(e);  // the compound must drop the old shape first
        Attach(e, b);
      } else {
        RemoveOwnObject(e);  // before its shape goes
        BuildShape(e);
        MakeOwnObject(e);
      }
      continue;
    }
    if (e.body && !e.trigger) {
      // When the whole body moves, this relative pose stays the same and nothing is rebuilt. It
      // differs when the collider was shifted against its body, and then the compound is stale.
      btTransform local = BodyPose(e.body->rb).inverse() * ShapePose(c);
      if (!NearlySame(FromBt(local.getOrigin()), e.relativePosition) ||
          !NearlySame(FromBt(local.getRotation()), e.relativeRotation))
        e.body->rebuild = true;
    } else {
      UpdateOwnPose(e);
    }
  }

  // Runs after the colliders, which may have flagged bodies for a rebuild above.
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    Rigidbody* rb = b.rb;
    if (b.rebuild || rb->propertiesDirty || rb->gameObject()->layer() != b.layer) {
      RebuildBody(b);
      continue;
    }
    if (b.gravityVersion != GlobalSettings().gravityVersion) ApplyBodyProperties(b);
    if (!transforms) continue;
    uint64_t version = rb->transform()->changeVersion();
    if (version != b.seenVersion) {
      b.seenVersion = version;
      btTransform pose = BodyPose(rb);
      const Transform* t = rb->transform();
      // A changed world pose with an unchanged local pose under the same parent means that the
      // parent moved and took the dynamic body along. Otherwise the change is a teleport and gives
      // no carry.
      bool carried = !b.kinematic && t->parent() && t->parent() == b.lastParent &&
                     NearlySame(t->localPosition(), b.lastLocalPosition) &&
                     NearlySame(t->localRotation(), b.lastLocalRotation);
      float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
      // Must be worked out before the next line overwrites the old pose. A parent that moved 0.1
      // during 0.02 s gives 5 units per second.
      b.carry = carried ? FromBt(pose.getOrigin() - b.body->getWorldTransform().getOrigin()) / dt : Vector3::zero();
      b.body->setWorldTransform(pose);
      // A dynamic body's jump should not look like motion, so both poses are set. A kinematic body
      // keeps its old interpolation pose, from which Bullet takes its velocity.
      if (!b.kinematic) b.body->setInterpolationWorldTransform(pose);
      dynamicsWorld->updateSingleAabb(b.body.get());
    }
  }
  layerSweep = sweepEnd >= colliders.size() ? 0 : sweepEnd;
  if (refresh) RefreshAllProxies();
}

// --- Step ------------------------------------------------------------------------------

void World::Step(float dt) {
  if (dt <= 0) return;
  // Kept for WriteBack, which needs it to undo the distance that the carry velocity added.
  lastStep = dt;
  Sync(true);
  const Settings& settings = GlobalSettings();
  if (dynamicsWorld->getGravity() != ToBt(settings.gravity)) dynamicsWorld->setGravity(ToBt(settings.gravity));

  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    // Applied after Sync, so a requested pose wins over a transform change from the same step.
    // Position and rotation are independent; whichever was not requested keeps its current value.
    if (rb->hasMovePosition || rb->hasMoveRotation) {
      btTransform pose = body->getWorldTransform();
      if (rb->hasMovePosition) pose.setOrigin(ToBt(rb->movePosition));
      if (rb->hasMoveRotation) pose.setRotation(ToBt(rb->moveRotation));
      body->setWorldTransform(pose);
      if (!b.kinematic) body->setInterpolationWorldTransform(pose);
      dynamicsWorld->updateSingleAabb(body);
    }
    if (b.kinematic) continue;
    if (rb->velocityDirty) {
      // Frozen axes hold whatever velocity game code sets.
      body->setLinearVelocity(ToBt(rb->linearVelocity) * body->getLinearFactor());
      body->setAngularVelocity(ToBt(rb->spin) * body->getAngularFactor());
      rb->velocityDirty = false;
    }
    // The pose already includes the parent's move. The velocity is added so that contacts in this
    // step see it, and WriteBack takes it out again.
    if (b.carry.sqrMagnitude() > 0) body->setLinearVelocity(body->getLinearVelocity() + ToBt(b.carry));
    if (rb->pendingForce.sqrMagnitude() > 0) body->applyCentralForce(ToBt(rb->pendingForce));
    if (rb->pendingTorque.sqrMagnitude() > 0) body->applyTorque(ToBt(rb->pendingTorque));
    if (rb->pendingTorqueImpulse.sqrMagnitude() > 0) body->applyTorqueImpulse(ToBt(rb->pendingTorqueImpulse));
    if (rb->pendingAngularAcceleration.sqrMagnitude() > 0) {
      // Torque is inertia times angular acceleration. Bullet keeps the inverse inertia, so it is
      // inverted back to get the tensor in world axes.
      btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
      body->applyTorque(inertia * ToBt(rb->pendingAngularAcceleration));
    }
  }

  // With 0 as the substep limit Bullet takes exactly one step of dt, without splitting or
  // interpolating. It clears the applied forces at the end, so they act for this step alone.
  dynamicsWorld->stepSimulation(dt, 0, dt);

  WriteBack();
  CollectTriggerPairs();
}

void World::WriteBack() {
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    // Cleared before the trigger hooks run, so a force added inside a hook is kept for the next
    // step.
    rb->pendingForce = Vector3::zero();
    rb->pendingTorque = Vector3::zero();
    rb->pendingTorqueImpulse = Vector3::zero();
    rb->pendingAngularAcceleration = Vector3::zero();
    rb->velocityDirty = false;
    if (b.carry.sqrMagnitude() > 0) {
      btTransform pose = body->getWorldTransform();
      // With a carry of 5 and a step of 0.02 the body goes back by 0.1, the distance its transform
      // had already travelled with the parent. What is left is the body's own motion.
      pose.setOrigin(pose.getOrigin() - ToBt(b.carry * lastStep));
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      body->setLinearVelocity(body->getLinearVelocity() - ToBt(b.carry));
      b.carry = Vector3::zero();
    }
    rb->linearVelocity = FromBt(body->getLinearVelocity());
    rb->spin = FromBt(body->getAngularVelocity());
    Transform* t = rb->transform();
    if (b.kinematic) {
      // A kinematic body normally follows its transform, so the pose is written just when a move
      // was requested.
      if (rb->hasMovePosition || rb->hasMoveRotation) {
        const btTransform& pose = body->getWorldTransform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      }
    } else {
      const btTransform& pose = body->getWorldTransform();
      t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    rb->hasMovePosition = false;
    rb->hasMoveRotation = false;
    // Recorded after the write above; otherwise the next sync would take the body's own result for
    // a move made by game code. The local pose is stored for the carry test in Sync.
    b.seenVersion = t->changeVersion();
    b.lastParent = t->parent();
    b.lastLocalPosition = t->localPosition();
    b.lastLocalRotation = t->localRotation();
    for (ColliderEntry* e : b.solids) Seen(*e) = e->transform->changeVersion();
    for (ColliderEntry* e : b.triggers) {
      // Triggers have their own objects, which Bullet does not move with the body, so they are
      // placed here before their versions are marked as seen.
      UpdateOwnPose(*e);
      Seen(*e) = e->transform->changeVersion();
    }
  }
}

// --- Triggers ------------------------------------------------------------------------

Collider* World::Resolve(const btCollisionObject* o, int child) const {
  if (o->getUserIndex() == kColliderObject) return static_cast<const ColliderEntry*>(o->getUserPointer())->collider;
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  // Without a compound there is one solid and the child index means nothing. An index out of range
  // also falls back to the first solid.
  if (!b->compound) return b->solids[0]->collider;
  if (child < 0 || child >= static_cast<int>(b->solids.size())) return b->solids[0]->collider;
  return b->solids[child]->collider;
}

bool World::AcceptsObject(const btCollisionObject* o, int layerMask, bool hitTriggers) const {
  // Layers are read live: game code may move an object to another layer between steps.
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  if (o->getUserIndex() == kColliderObject) {
    auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
    if (e->trigger && !hitTriggers) return false;
    // The shift binds before the bitwise and: mask 8 with layer 3 gives 1, so the object is
    // accepted. The unsigned mask keeps layer 31 free of sign extension.
    return (mask >> e->owner->layer() & 1u) != 0;
  }
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    // One solid in the mask is enough to let the body through. AcceptsChild then decides for the
    // single child that was hit.
    for (const ColliderEntry* e : b->solids)
      if ((mask >> e->owner->layer() & 1u) != 0) return true;
  }
  return false;
}

bool World::AcceptsChild(const btCollisionObject* o, int child, int layerMask) const {
  if (o->getUserIndex() != kBodyObject) return true;
  auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
  if (!b->compound || child < 0 || child >= static_cast<int>(b->solids.size())) return true;
  return (static_cast<uint32_t>(layerMask) >> b->solids[child]->owner->layer() & 1u) != 0;
}

namespace {
bool IsTriggerObject(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject && static_cast<const ColliderEntry*>(o->getUserPointer())->trigger;
}
}  // namespace

void World::CollectTriggerPairs() {
  found.clear();
  int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!IsTriggerObject(a) && !IsTriggerObject(b)) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Bullet keeps contact points for shapes that are near but still apart; a positive distance
      // is such a gap and does not count as an overlap.
      if (pt.getDistance() > 0) continue;
      Collider* ca = Resolve(a, pt.m_index0);
      Collider* cb = Resolve(b, pt.m_index1);
      if (ca && cb && ca != cb) found.push_back(Key(ca, cb));
    }
  }
  std::sort(found.begin(), found.end());
  // One pair can have several contact points, each adding the same key. Sorting brings them
  // together so that each hook is sent once per pair.
  found.erase(std::unique(found.begin(), found.end()), found.end());

  // Both lists are sorted: one merge tells entered, staying and ended contacts.
  std::vector<TriggerEvent> events;
  events.swap(triggerEvents);  // a hook that steps again gets fresh scratch
  events.clear();
  nextPairs.clear();
  size_t i = 0, j = 0;
  while (i < found.size() || j < pairs.size()) {
    // Take previous pairs A and B, and found keys A and C, in that order. A matches and stays, B
    // is smaller than C and has ended, and C remains and is entered.
    if (j == pairs.size() || (i < found.size() && found[i] < pairs[j].first)) {
      PairState state{Ref<Collider>(found[i].first), Ref<Collider>(found[i].second)};
      nextPairs.emplace_back(found[i], std::move(state));
      events.push_back({TriggerHook::Enter, found[i], {}});
      ++i;
    } else if (i == found.size() || pairs[j].first < found[i]) {
      endedPairs.push_back(std::move(pairs[j]));
      ++j;
    } else {
      nextPairs.push_back(std::move(pairs[j]));
      events.push_back({TriggerHook::Stay, found[i], {}});
      ++i;
      ++j;
    }
  }
  // The new list becomes current before any hook runs, so a collider removed by a hook is dropped
  // from it and the later events for that pair find nothing. Ended pairs travel inside their
  // events, since the list no longer holds them.
  pairs.swap(nextPairs);
  nextPairs.clear();
  // Enters and stays in key order, then exits.
  for (auto& [key, state] : endedPairs) events.push_back({TriggerHook::Exit, key, std::move(state)});
  endedPairs.clear();
  for (TriggerEvent& ev : events) {
    // A hook earlier in the list may have ended this contact (disabled a collider).
    const PairState* state = ev.hook == TriggerHook::Exit ? &ev.exited : FindPair(ev.key);
    if (!state || !state->a.alive() || !state->b.alive()) continue;
    DeliverPair(ev.hook, state->a.get(), state->b.get());
  }
  events.clear();
  if (triggerEvents.empty()) triggerEvents.swap(events);
}

const World::PairState* World::FindPair(const PairKey& key) const {
  // Binary search relies on the list being sorted by key, which the merge and the erasing in
  // RemoveCollider both preserve.
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                             [](const auto& p, const PairKey& k) { return p.first < k; });
  return it != pairs.end() && it->first == key ? &it->second : nullptr;
}

void World::DeliverPair(TriggerHook hook, Collider* a, Collider* b) {
  Ref<Collider> ra(a), rb(b);
  Deliver(hook, a, b);
  // The first delivery may destroy either collider, so both are checked before the other side is
  // told.
  if (ra.alive() && rb.alive()) Deliver(hook, b, a);
}

void World::Deliver(TriggerHook hook, Collider* self, Collider* other) {
  GameObject* targets[2] = {self->gameObject(), nullptr};
  // The body's object hears the event too, unless the collider sits on that same object, which
  // would otherwise be told twice.
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  Ref<Collider> otherRef(other);
  for (GameObject* go : targets) {
    if (!go || !go->activeInHierarchy()) continue;
    // Handles, since a hook may remove components; kept off the heap for the usual few.
    const auto& components = go->Components();
    constexpr size_t kInline = 12;
    Ref<Component> inlineRefs[kInline];
    std::vector<Ref<Component>> moreRefs;
    Ref<Component>* listeners = inlineRefs;
    size_t count = components.size();
    if (count > kInline) {
      moreRefs.resize(count);
      listeners = moreRefs.data();
    }
    // All handles are taken before the first hook, so a component added by a hook does not get
    // this event and a destroyed one reads as null.
    for (size_t i = 0; i < count; ++i) listeners[i].Reset(components[i].get());
    for (size_t i = 0; i < count; ++i) {
      Component* c = listeners[i].get();
      if (!c || !otherRef.alive()) continue;
      switch (hook) {
        case TriggerHook::Enter: c->OnTriggerEnter(other); break;
        case TriggerHook::Stay: c->OnTriggerStay(other); break;
        case TriggerHook::Exit: c->OnTriggerExit(other); break;
      }
    }
  }
}

}  // namespace engine::physics_detail
