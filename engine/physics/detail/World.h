// Internal to engine/physics: the Bullet world behind PhysicsSystem and Physics. Only .cpp
// files of this folder include it (Bullet types never reach a public header).
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Component;
class Rigidbody;
class Transform;
class GameObject;
}  // namespace engine

namespace engine::physics_detail {

// Settings shared by every world (Physics:: setters change them).
struct Settings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = false;
  bool autoSyncTransforms = false;
  uint32_t ignoreMatrix[32] = {};  // bit b of row a: layers a and b do not collide
  uint64_t gravityVersion = 1;
  uint64_t matrixVersion = 1;
};
Settings& GlobalSettings();

inline bool LayersCollide(int a, int b) {
  return (GlobalSettings().ignoreMatrix[a & 31] >> (b & 31) & 1u) == 0;
}

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// btCollisionObject::getUserIndex() tells which entry the user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodyEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  // Cached: the per-step pass over every collider reads these.
  const Transform* transform = nullptr;
  const GameObject* owner = nullptr;
  size_t index = 0;           // in World::colliders
  BodyEntry* body = nullptr;  // the attached Rigidbody's entry
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btRigidBody> object;  // static or kinematic object of a trigger or a lone solid
  int childIndex = -1;                  // in the body's compound
  Vector3 builtScale;
  Vector3 relativePosition;  // pose in the body's space when last built
  Quaternion relativeRotation = Quaternion::identity();
  int layer = 0;
  bool trigger = false;
  bool moving = false;        // a lone collider that moved: kinematic from then on
  bool pending = true;        // not yet built
  bool needsShape = true;
  bool valid = false;         // has a usable shape
  bool inWorld = false;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::vector<ColliderEntry*> solids;    // compound children in order
  std::vector<ColliderEntry*> triggers;  // their own objects follow the body
  uint64_t seenVersion = 0;
  uint64_t gravityVersion = 0;
  // A body moved only by its parents (a rider made a child of a moving zone) is solved in
  // their moving frame: `carry` is their velocity at the body, added for the step and
  // taken out after it, so that a moving floor does not push it a second time.
  const Transform* lastParent = nullptr;
  Vector3 lastLocalPosition;
  Quaternion lastLocalRotation = Quaternion::identity();
  Vector3 carry;
  int layer = 0;
  bool rebuild = true;
  bool inWorld = false;
  bool kinematic = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void AddCollider(Collider* collider);
  // With `sendExits`, trigger contacts of the collider end now with OnTriggerExit.
  void RemoveCollider(Collider* collider, bool sendExits);
  void ColliderChanged(Collider* collider);
  void AddBody(Rigidbody* body);
  void RemoveBody(Rigidbody* body);
  void Forget(Component* component);

  // Builds pending colliders and bodies; with `transforms`, also follows moved transforms.
  void Sync(bool transforms);
  // Sync, step by dt, write back, deliver trigger messages.
  void Step(float dt);

  ColliderEntry* Find(const Collider* collider) const;
  BodyEntry* Find(const Rigidbody* body) const;

  // --- For queries.
  btDiscreteDynamicsWorld* dynamics() const { return dynamicsWorld.get(); }
  // The collider behind an object (child index for compound bodies; -1 when unknown).
  Collider* Resolve(const btCollisionObject* object, int child) const;
  bool AcceptsObject(const btCollisionObject* object, int layerMask, bool hitTriggers) const;
  bool AcceptsChild(const btCollisionObject* object, int child, int layerMask) const;

  size_t ColliderCount() const { return colliders.size(); }
  size_t BodyCount() const { return bodies.size(); }

 private:
  using PairKey = std::pair<Collider*, Collider*>;
  struct PairState {
    Ref<Collider> a;
    Ref<Collider> b;
  };
  enum class TriggerHook { Enter, Stay, Exit };

  BodyEntry* FindBodyFor(Collider* collider) const;
  void BuildShape(ColliderEntry& e);
  void Attach(ColliderEntry& e, BodyEntry* body);
  void Detach(ColliderEntry& e);
  void MakeOwnObject(ColliderEntry& e);
  void RemoveOwnObject(ColliderEntry& e);
  void UpdateOwnPose(ColliderEntry& e);
  void RebuildBody(BodyEntry& b);
  void ApplyBodyProperties(BodyEntry& b);
  void RefreshAllProxies();
  void WriteBack();
  void CollectTriggerPairs();
  void Deliver(TriggerHook hook, Collider* self, Collider* other);
  void DeliverPair(TriggerHook hook, Collider* a, Collider* b);
  static PairKey Key(Collider* a, Collider* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;

  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  // The per-step pass reads this contiguous list, not the entries: colliders[i] has
  // watch[i], its transform and the transform version it was last built at.
  struct Watch {
    const Transform* transform;
    uint64_t seen;
  };
  std::vector<Watch> watch;
  uint64_t& Seen(const ColliderEntry& e) { return watch[e.index].seen; }
  // Colliders by transform, for the transforms Transform::DrainMovedWatched reports.
  std::unordered_map<const Transform*, std::vector<ColliderEntry*>> byTransform;
  std::vector<Transform*> movedTransforms;  // scratch of Sync
  std::vector<size_t> visit;      // scratch of Sync: collider indices to look at
  size_t layerSweep = 0;  // next collider whose layer the step looks at
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::unordered_map<const Collider*, ColliderEntry*> colliderIndex;
  std::unordered_map<const Rigidbody*, BodyEntry*> bodyIndex;
  // Trigger contacts of the last step, sorted by key (a flat map: a few live at a time).
  std::vector<std::pair<PairKey, PairState>> pairs;
  struct TriggerEvent {
    TriggerHook hook;
    PairKey key;
    PairState exited;  // the handles of an ended contact (no longer in `pairs`)
  };
  // Scratch of CollectTriggerPairs, kept so that a step does not allocate.
  std::vector<PairKey> found;
  std::vector<std::pair<PairKey, PairState>> nextPairs, endedPairs;
  std::vector<TriggerEvent> triggerEvents;
  const PairState* FindPair(const PairKey& key) const;
  uint64_t matrixVersion = 0;
  float lastStep = 0.02f;
  bool structureDirty = false;
};

}  // namespace engine::physics_detail
