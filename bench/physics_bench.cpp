// The physics layer against plain Bullet building the same world: ray casts and capsule
// casts among 500 static boxes, a step of 100 dynamic boxes, and the rider's step (one body
// driven by velocity, 200 static boxes, 50 triggers it rides through, contacts collected).
// The plain loops do the same work by hand; the ratio is the cost of our layer.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Vector3;

// --- Scene layouts, shared by both sides ---------------------------------------------------

struct BoxSpec {
  // `position` is the centre and `size` the full edge lengths. `AddBox` halves the size for
  // Bullet, which wants half extents.
  Vector3 position, size;
};

// A grid of blocks of varied heights, 4 m apart.
std::vector<BoxSpec> Blocks(int count) {
  std::vector<BoxSpec> boxes;
  for (int i = 0; i < count; ++i) {
    // Rows of 25 along X: i = 27 gives x = 8, z = 4. With 500 blocks there are 20 rows, so the
    // centres span 0..96 by 0..76.
    float x = static_cast<float>(i % 25) * 4.0f, z = static_cast<float>(i / 25) * 4.0f;
    // The height cycles through 0.5, 1.5, 2.5, 1.0 and 2.0 as i runs from 0 to 4, then repeats.
    float h = 0.5f + static_cast<float>((i * 7) % 5) * 0.5f;
    // Centred at half its height, so each block stands on y = 0. Blocks 3 m wide at a spacing of 4
    // m leave gaps of 1 m, where a downward query can miss.
    boxes.push_back({{x, h * 0.5f, z}, {3, h, 3}});
  }
  return boxes;
}

// Query starts spread over the grid, off its exact edges.
std::vector<Vector3> Probes() {
  // The count must stay 64, as the loops pick a probe with `i++ & 63`. Probe 1 is at x = 37.13, z
  // = 53.29, and a height of 6 clears the tallest block (2.5).
  std::vector<Vector3> probes;
  for (int i = 0; i < 64; ++i)
    probes.push_back({static_cast<float>((i * 37) % 100) + 0.13f, 6.0f, static_cast<float>((i * 53) % 80) + 0.29f});
  return probes;
}

// The world keeps pointers to the dispatcher, broadphase, solver and configuration, so it is
// declared after them and destroyed before them. Bodies likewise come after the shapes they point
// to.
struct Plain {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Plain() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Nothing static moves here, so the boxes of sleeping and static objects can stay.
    world.setForceUpdateAllAabbs(false);
  }
  ~Plain() {
    // The `bodies` vector is destroyed before `world`, so bodies must leave the world here, or its
    // destructor would walk over freed objects.
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  // Takes ownership of `shape` and keeps the body too; the returned pointer is valid as long as
  // this object. A mass of 0 makes a static body, which needs no inertia.
  btRigidBody* Add(btCollisionShape* shape, const Vector3& at, float mass, int flags = 0) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    // The pose must be set before the body is added: adding computes its bounding box, and the
    // world does not refresh the boxes of static bodies afterwards.
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    // Or-ed in, so that the static flag Bullet set for a zero mass is kept.
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    world.addRigidBody(body.get());
    // Keeps dynamic bodies awake, so that a pile at rest still costs a full step.
    if (mass > 0) body->setActivationState(DISABLE_DEACTIVATION);
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }
  btRigidBody* AddBox(const BoxSpec& b, float mass = 0, int flags = 0) {
    return Add(new btBoxShape(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f), b.position, mass, flags);
  }
};

// Our counterpart of `AddBox`. It has a collider and no Rigidbody; callers add a body or turn the
// collider into a trigger.
engine::GameObject* MakeBox(const BoxSpec& b) {
  engine::GameObject* go = engine::GameObject::Create("Block");
  go->transform()->SetPosition(b.position);
  go->AddComponent<engine::BoxCollider>()->SetSize(b.size);
  return go;
}

// --- Ray casts ---------------------------------------------------------------------------

void BM_Raycast_Ours(benchmark::State& state) {
  engine::Engine e;
  for (const BoxSpec& b : Blocks(500)) MakeBox(b);
  // No step runs in this benchmark, so the new boxes' poses are synced by hand before the first
  // query.
  engine::Physics::SyncTransforms();
  auto probes = Probes();
  size_t i = 0, hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    const Vector3& p = probes[i++ & 63];
    // The direction is not of unit length (about 1.063). The plain side normalises the same vector
    // itself and then scales it to 20 m.
    hits += engine::Physics::Raycast(p, {0.3f, -1, 0.2f}, hit, 20);
    benchmark::DoNotOptimize(hit);
  }
  // Both sides report their share of hits. If the shares differ, the two loops are not doing the
  // same work and their ratio means little.
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_Ours);

void BM_Raycast_PlainBullet(benchmark::State& state) {
  Plain w;
  for (const BoxSpec& b : Blocks(500)) w.AddBox(b);
  w.world.updateAabbs();
  auto probes = Probes();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Vector3& p = probes[i++ & 63];
    btVector3 from(p.x, p.y, p.z);
    btVector3 dir = btVector3(0.3f, -1, 0.2f).normalized();
    // Bullet takes two end points instead of a direction and a length. The callback keeps the
    // nearest hit, matching the single `hit` of our call.
    btCollisionWorld::ClosestRayResultCallback cb(from, from + dir * 20);
    w.world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_PlainBullet);

// --- Capsule casts (the rider's ground check: a horizontal capsule cast down) ---------------

void BM_CapsuleCast_Ours(benchmark::State& state) {
  engine::Engine e;
  for (const BoxSpec& b : Blocks(500)) MakeBox(b);
  engine::Physics::SyncTransforms();
  auto probes = Probes();
  size_t i = 0, hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    const Vector3& p = probes[i++ & 63];
    // The end points are the centres of the caps: 0.8 m apart with radius 0.3, the same shape as
    // `btCapsuleShapeZ(0.3f, 0.8f)` on the plain side.
    hits += engine::Physics::CapsuleCast(p + Vector3(0, 0, -0.4f), p + Vector3(0, 0, 0.4f), 0.3f, {0, -1, 0}, hit, 8);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CapsuleCast_Ours);

void BM_CapsuleCast_PlainBullet(benchmark::State& state) {
  Plain w;
  for (const BoxSpec& b : Blocks(500)) w.AddBox(b);
  w.world.updateAabbs();
  auto probes = Probes();
  size_t i = 0, hits = 0;
  // Along Z: the capsule lies along the rider's forward axis.
  btCapsuleShapeZ capsule(0.3f, 0.8f);
  for (auto _ : state) {
    const Vector3& p = probes[i++ & 63];
    btTransform from(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    btTransform to(btQuaternion::getIdentity(), btVector3(p.x, p.y - 8, p.z));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    // Only the translation differs between the two poses, so this is a straight sweep of 8 m down.
    // The last argument allows no penetration.
    w.world.convexSweepTest(&capsule, from, to, cb, 0);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CapsuleCast_PlainBullet);

// --- A step of 100 dynamic boxes resting in piles on a floor ------------------------------

BoxSpec Floor() { return {{0, -0.5f, 0}, {60, 1, 60}}; }
// Ten columns, ten crates high. Crate 23 is at x = 3 * 1.5 - 7 = -2.5, y = 0.5 + 2 * 1.05 = 2.6.
// The 5 cm between layers closes as the piles settle on the floor's top at y = 0.
Vector3 CratePosition(int i) {
  return {static_cast<float>(i % 10) * 1.5f - 7.0f, 0.5f + static_cast<float>(i / 10) * 1.05f, 0};
}

void BM_Step100Bodies_Ours(benchmark::State& state) {
  engine::Engine e;
  MakeBox(Floor());
  for (int i = 0; i < 100; ++i) MakeBox({CratePosition(i), {1, 1, 1}})->AddComponent<engine::Rigidbody>();
  auto* physics = engine::PhysicsSystem::Get();
  // 100 steps of 0.02 s give the piles two simulated seconds to drop before timing starts.
  for (int i = 0; i < 100; ++i) physics->Simulate(0.02f);  // settle
  for (auto _ : state) physics->Simulate(0.02f);
}
BENCHMARK(BM_Step100Bodies_Ours)->Unit(benchmark::kMicrosecond);

void BM_Step100Bodies_PlainBullet(benchmark::State& state) {
  Plain w;
  w.AddBox(Floor());
  std::vector<btRigidBody*> crates;
  for (int i = 0; i < 100; ++i) crates.push_back(w.AddBox({CratePosition(i), {1, 1, 1}}, 1.0f));
  // With zero as the maximum of substeps Bullet advances by exactly the time given, one step per
  // call, instead of gathering time into fixed steps.
  for (int i = 0; i < 100; ++i) w.world.stepSimulation(0.02f, 0, 0.02f);
  // Reading every pose back is part of the work a game needs.
  float sink = 0;
  for (auto _ : state) {
    w.world.stepSimulation(0.02f, 0, 0.02f);
    for (btRigidBody* b : crates) sink += b->getWorldTransform().getOrigin().y();
  }
  // Using the sum keeps the compiler from dropping the pose reads in the loop.
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Step100Bodies_PlainBullet)->Unit(benchmark::kMicrosecond);

// --- The rider's step: a velocity-driven capsule, 200 static boxes, 50 triggers ------------

BoxSpec Ground() { return {{50, -0.5f, 20}, {120, 1, 60}}; }
// The row runs from x = 0 to 98 along z = 2, the rider's line, each box reaching from the ground
// to 2 m.
BoxSpec TriggerAt(int i) { return {{static_cast<float>(i) * 2.0f, 1.0f, 2.0f}, {1, 2, 1}}; }
// Back and forth along the row of triggers at 10 m/s.
Vector3 RiderVelocity(int step) { return {(step / 500) % 2 == 0 ? 10.0f : -10.0f, -1.0f, 0}; }

void BM_RiderStep_Ours(benchmark::State& state) {
  engine::Engine e;
  MakeBox(Ground());
  // Moved 10 m along Z, the nearest blocks begin at z = 8.5, clear of the rider's line at z = 2.
  // With the ground they make 200 static boxes.
  for (const BoxSpec& b : Blocks(199)) MakeBox({b.position + Vector3(0, 0, 10), b.size});
  for (int i = 0; i < 50; ++i) MakeBox(TriggerAt(i))->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  engine::GameObject* rider = engine::GameObject::Create("Rider");
  rider->SetTag("Player");
  rider->transform()->SetPosition({0, 0.6f, 2});
  auto* capsule = rider->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.3f);
  // The height here includes both caps: 0.8 + 2 * 0.3 = 1.4, the length of the plain side's
  // capsule.
  capsule->SetHeight(1.4f);
  capsule->SetDirection(2);
  auto* rb = rider->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetConstraints(engine::kFreezeRotation);
  auto* physics = engine::PhysicsSystem::Get();
  int step = 0;
  for (auto _ : state) {
    // The direction flips every 500 steps: 500 * 0.02 s * 10 m/s = 100 m, just past the last
    // trigger. The velocity is set again each step because contacts change it, and its -1 in Y
    // presses the rider onto the ground.
    rb->SetVelocity(RiderVelocity(step++));
    physics->Simulate(0.02f);
  }
}
BENCHMARK(BM_RiderStep_Ours)->Unit(benchmark::kMicrosecond);

// The part of our step that plain Bullet does not have: checking every collider's
// transform for motion (nothing moves here).
void BM_SyncTransforms250_Ours(benchmark::State& state) {
  engine::Engine e;
  MakeBox(Ground());
  for (const BoxSpec& b : Blocks(199)) MakeBox({b.position + Vector3(0, 0, 10), b.size});
  for (int i = 0; i < 50; ++i) MakeBox(TriggerAt(i))->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* physics = engine::PhysicsSystem::Get();
  // The first sync, left out of the timing, meets the freshly made colliders; the loop then
  // measures only the pass that finds nothing changed.
  physics->SyncTransforms();
  for (auto _ : state) physics->SyncTransforms();
}
BENCHMARK(BM_SyncTransforms250_Ours)->Unit(benchmark::kMicrosecond);

void BM_RiderStep_PlainBullet(benchmark::State& state) {
  Plain w;
  w.AddBox(Ground());
  for (const BoxSpec& b : Blocks(199)) w.AddBox({b.position + Vector3(0, 0, 10), b.size});
  std::vector<btRigidBody*> triggers;
  for (int i = 0; i < 50; ++i)
    triggers.push_back(w.AddBox(TriggerAt(i), 0, btCollisionObject::CF_NO_CONTACT_RESPONSE));
  btRigidBody* rider = w.Add(new btCapsuleShapeZ(0.3f, 0.8f), {0, 0.6f, 2}, 1.0f);
  rider->setGravity(btVector3(0, 0, 0));
  // Adding the body already gave it the world's gravity, so that is zeroed above; this flag keeps
  // the world from assigning it again.
  rider->setFlags(rider->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // No turning about any axis, the counterpart of `kFreezeRotation`.
  rider->setAngularFactor(btVector3(0, 0, 0));
  // Overlaps as (trigger, other) pairs, compared with the last step's as a game would.
  std::vector<std::pair<const void*, const void*>> now, before;
  int step = 0, events = 0;
  for (auto _ : state) {
    Vector3 v = RiderVelocity(step++);
    rider->setLinearVelocity(btVector3(v.x, v.y, v.z));
    w.world.stepSimulation(0.02f, 0, 0.02f);
    btTransform pose = rider->getWorldTransform();
    benchmark::DoNotOptimize(pose);
    now.clear();
    for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
      // A pair counts as an overlap if at least one of its bodies gives no contact response; two
      // solid bodies are skipped.
      if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
      // A manifold can exist while its bodies are still slightly apart, so a point must touch or
      // penetrate. One such point is enough, and the break records the pair once.
      for (int j = 0; j < m->getNumContacts(); ++j)
        if (m->getContactPoint(j).getDistance() <= 0) {
          now.emplace_back(m->getBody0(), m->getBody1());
          break;
        }
    }
    // Only pairs absent from the previous step count, so staying inside a trigger adds nothing.
    for (auto& p : now) events += std::find(before.begin(), before.end(), p) == before.end() ? 1 : 0;
    // This step's list becomes the reference for the next. Both vectors keep their capacity, so
    // the loop soon stops allocating.
    std::swap(now, before);
  }
  benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_RiderStep_PlainBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
