// Physics layer: bodies, colliders, queries and trigger contacts in small headless scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {


// One fixed step per frame keeps step counts exact.
EngineConfig OneStepPerFrame() {
  EngineConfig cfg;
  // The figures in these tests assume a 0.02 s physics step, so RunFrames(20) is 20 steps or 0.4
  // s.
  cfg.fixedFrameTime = 0.02;
  return cfg;
}

// gtest builds a new fixture for each test, so every test starts with its own engine and scene.
// Layer names and ignored layer pairs are set through static calls instead of through this object,
// so a test that changes them has to undo it itself.
class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine{OneStepPerFrame()};

  // The position is the box's centre. Without a Rigidbody the box is static; tests add one when
  // the box has to move.
  GameObject* Box(const char* name, const Vector3& position, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // The top face is at y = 0, so a unit box rests on it with its centre at y = 0.5. It reaches 10
  // out in x and z, which leaves room for the sliding and falling bodies.
  GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }
};

// Compares axis by axis with non-fatal checks, so one failure still reports the other two axes. A
// tolerance of 0 asks for exact equality.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// --- Bodies ------------------------------------------------------------------------------

TEST_F(PhysicsTest, FallingBodyLandsOnGroundAndWeightlessBodyStaysPut) {
  Ground();
  GameObject* falling = Box("Falling", {0, 3, 0}, {1, 1, 1});
  auto* rb = falling->AddComponent<Rigidbody>();
  GameObject* floating = Box("Floating", {4, 3, 0}, {1, 1, 1});
  floating->AddComponent<Rigidbody>()->SetUseGravity(false);

  engine.RunFrames(20);
  // 20 steps of free fall: 0.5 g t^2 with t = 0.4 s, give or take Bullet's integration.
  EXPECT_NEAR(falling->transform()->position().y, 3.0f - 0.5f * 9.81f * 0.16f, 0.05f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.4f, 0.05f);
  // That makes 150 steps or 3 s in all. The 2.5 m drop takes about 0.7 s, and the rest is time to
  // come to rest.
  engine.RunFrames(130);
  ExpectNear(falling->transform()->position(), {0, 0.5f, 0}, 0.03f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
  ExpectNear(floating->transform()->position(), {4, 3, 0}, 1e-5f);
}

TEST_F(PhysicsTest, ConstraintsFreezeChosenAxes) {
  struct Case {
    int constraints;
    bool rotates;
    bool movesX;
  };
  const Case cases[] = {
      {kConstraintsNone, true, true},
      {kFreezeRotation, false, true},
      {kFreezePositionX, true, false},
      {kFreezeAll, false, false},
  };
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Spacing the boxes 5 apart in z keeps them from touching, so a difference in motion can come
    // from the constraints alone.
    GameObject* go = Box("Spinner", {0, 0, 5.0f * static_cast<float>(i)}, {1, 1, 1});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(cases[i].constraints);
    bodies.push_back(rb);
  }
  for (int frame = 0; frame < 10; ++frame) {
    for (Rigidbody* rb : bodies) {
      // Both velocities are set again before every step, on frozen axes too, so a constraint has
      // to hold against a fresh push each time. Free axes cover 2 * 10 * 0.02 = 0.4 m and 3 * 0.2
      // = 0.6 rad, about 34 degrees.
      rb->SetVelocity({2, 0, 0});
      rb->SetAngularVelocity({0, 3, 0});
    }
    engine.RunFrames(1);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    float angle = Quaternion::Angle(Quaternion::identity(), bodies[i]->rotation());
    if (cases[i].rotates)
      EXPECT_GT(angle, 20.0f);
    else
      EXPECT_NEAR(angle, 0.0f, 0.01f);
    EXPECT_NEAR(bodies[i]->position().x, cases[i].movesX ? 0.4f : 0.0f, 1e-3f);
  }
}

TEST_F(PhysicsTest, ForceModesAndKinematicMovePosition) {
  GameObject* puck = Box("Puck", {0, 5, 0}, {1, 1, 1});
  auto* rb = puck->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // A mass other than 1 tells the modes apart: Impulse and Force are divided by it (4 / 2 = 2 m/s
  // and 2 / 2 * 0.02 = 0.02 m/s), VelocityChange and Acceleration are not. The sum is 2 + 1 + 0.02
  // + 0.02 = 3.04.
  rb->SetMass(2);
  engine.RunFrames(1);
  rb->AddForce({4, 0, 0}, ForceMode::Impulse);         // +2 m/s
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);  // +1 m/s
  rb->AddForce({2, 0, 0}, ForceMode::Force);           // 2 N over one 0.02 s step: +0.02
  rb->AddForce({1, 0, 0}, ForceMode::Acceleration);    // +0.02
  engine.RunFrames(1);
  EXPECT_NEAR(rb->velocity().x, 3.04f, 1e-4f);
  // No force is added before this step, so a Force or Acceleration that was kept would raise the
  // speed above 3.04.
  engine.RunFrames(1);
  EXPECT_NEAR(rb->velocity().x, 3.04f, 1e-4f) << "forces last one step";

  // A kinematic pusher moved with MovePosition shoves a box out of its way.
  Ground();
  GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->SetIsKinematic(true);
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  engine.RunFrames(5);
  for (int i = 1; i <= 40; ++i) {
    // Each target is worked out from the start, not from the last position, so errors do not add
    // up. The last one is -2 + 0.05 * 40 = 0, which puts the pusher's face at x = 0.5 and the
    // crate's centre near 1; the check at 0.95 allows a little overlap.
    kin->MovePosition({-2.0f + 0.05f * static_cast<float>(i), 0.5f, 0});
    engine.RunFrames(1);
  }
  ExpectNear(pusher->transform()->position(), {0, 0.5f, 0}, 1e-4f);
  EXPECT_GT(crate->transform()->position().x, 0.95f);
  EXPECT_NEAR(kin->velocity().x, 2.5f, 0.01f) << "0.05 per 0.02 s step";
}

// A dynamic box resting on a kinematic platform that game code moves by its transform.
class PlatformMover : public Component {
 public:
  // World units per second. A test may change it between frames, and the next Update uses the new
  // value.
  Vector3 velocity;
  // Writes the transform and leaves the Rigidbody alone, so the physics side has to work out the
  // body's velocity from the change in position. Scaling by deltaTime makes 100 frames at 1 m/s
  // come to 2 m.
  void Update() override { transform()->SetPosition(transform()->position() + velocity * Time::deltaTime()); }
};

TEST_F(PhysicsTest, KinematicPlatformCarriesBoxByFriction) {
  // The top face is at 0.25, so the unit cargo box rests with its centre at 0.75.
  GameObject* platform = Box("Platform", {0, 0, 0}, {6, 0.5f, 6});
  platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* cargo = Box("Cargo", {0, 0.75f, 0}, {1, 1, 1});
  cargo->AddComponent<Rigidbody>();
  engine.RunFrames(20);  // settle

  // The mover is added after the cargo has settled, so friction is already acting when the
  // platform starts. The cargo begins at rest and may slip a little before it keeps pace, hence
  // the wider 0.15 tolerance.
  platform->AddComponent<PlatformMover>()->velocity = {1.0f, 0, 0};
  engine.RunFrames(100);  // two seconds
  EXPECT_NEAR(platform->transform()->position().x, 2.0f, 0.05f);
  EXPECT_NEAR(cargo->transform()->position().x, platform->transform()->position().x, 0.15f) << "carried along";
  EXPECT_NEAR(cargo->transform()->position().y, 0.75f, 0.05f) << "still on top";
  EXPECT_NEAR(platform->GetComponent<Rigidbody>()->velocity().x, 1.0f, 0.05f) << "velocity from the motion";
}

TEST_F(PhysicsTest, FrictionIsTheMeanOfBothSidesAndZeroLetsABodySlide) {
  Ground();
  struct Case {
    float friction;
    bool slows;
  };
  for (Case c : {Case{0.6f, true}, Case{0.0f, false}}) {
    GameObject* slider = Box("Slider", {0, 0.5f, 0}, {1, 1, 1});
    slider->GetComponent<BoxCollider>()->SetFriction(c.friction);
    auto* rb = slider->AddComponent<Rigidbody>();
    // With rotation frozen the box slides flat and cannot tip over, so a loss of speed comes from
    // friction.
    rb->SetConstraints(kFreezeRotation);
    engine.RunFrames(5);
    rb->SetVelocity({4, 0, 0});
    // Even without slowing, 0.5 s at 4 m/s covers 2 m, so the slider is still well inside the
    // ground's edge at 10.
    engine.RunFrames(25);  // half a second of sliding
    if (c.slows)
      EXPECT_LT(rb->velocity().x, 2.0f) << "friction " << c.friction;
    else
      EXPECT_NEAR(rb->velocity().x, 4.0f, 0.05f) << "friction " << c.friction;
    // Removed at once, since the next case creates its box at the same starting point and a
    // leftover slider could be in its way.
    DestroyImmediate(slider);
  }
}

// Drives its body as the rider does: its own velocity every step, no engine gravity.
class PressDown : public Component {
 public:
  // This also sets x and z to zero on every step, so a rider that still keeps up with a moving
  // platform is being carried by the engine and not by speed left over in its own velocity.
  void FixedUpdate() override { GetComponent<Rigidbody>()->SetVelocity({0, -1, 0}); }
};

TEST_F(PhysicsTest, BodyMadeChildOfPlatformTravelsAlongItsPath) {
  GameObject* platform = Box("Platform", {0, 0, 0}, {3, 0.5f, 3});
  platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* rider = GameObject::Create("Rider");
  rider->transform()->SetPosition({0.5f, 0.75f, 0});
  rider->AddComponent<CapsuleCollider>()->SetDirection(2);
  rider->GetComponent<CapsuleCollider>()->SetRadius(0.25f);
  rider->GetComponent<CapsuleCollider>()->SetHeight(1.0f);
  auto* body = rider->AddComponent<Rigidbody>();
  body->SetConstraints(kFreezeRotation);
  body->SetUseGravity(false);
  rider->AddComponent<PressDown>();
  // The capsule lies along z with radius 0.25, so it rests at 0.25 + 0.25 = 0.5. From 0.75 at 1
  // m/s it lands after about 0.25 s, well within these 0.6 s, and is parented once it is resting.
  engine.RunFrames(30);
  rider->transform()->SetParent(platform->transform());

  // Out along +x, then up a ramp-like rise along +z, as a path tween would.
  const Vector3 path[] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 4}, {0, 1, 6}};
  auto* mover = platform->AddComponent<PlatformMover>();
  for (int leg = 0; leg + 1 < 4; ++leg) {
    // Each leg lasts 100 frames or 2 s, so dividing by 2 gives the speed that ends on the next
    // point. The second leg, from {4, 0, 0} to {4, 1, 4}, gets {0, 0.5, 2}.
    mover->velocity = (path[leg + 1] - path[leg]) / 2.0f;
    engine.RunFrames(100);
  }
  mover->velocity = Vector3::zero();
  engine.RunFrames(10);
  ExpectNear(platform->transform()->position(), path[3], 0.05f);
  // The platform is neither turned nor scaled, so the local point is the plain offset. It has to
  // equal the resting offset from before the trip, which shows that the rider did not drift over
  // three legs.
  Vector3 local = platform->transform()->InverseTransformPoint(rider->transform()->position());
  ExpectNear(local, {0.5f, 0.5f, 0}, 0.03f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f) << "resting: the floor cancels its own press, not the carry";
}

// --- Queries -----------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastReportsPointNormalDistanceAndCollider) {
  GameObject* wall = Box("Wall", {0, 0, 5}, {2, 2, 2});
  GameObject* turned = Box("Turned", {10, 0, 5}, {2, 2, 2});
  turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  GameObject* body = Box("Body", {20, 0, 5}, {2, 2, 2});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);

  RaycastHit hit;
  // No frame has run yet, so these casts also show that new colliders can be found before the
  // first step. The wall's near face is at 5 - 1 = 4.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  ExpectNear(hit.point, {0, 0, 4}, 1e-3f);
  ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.transform, wall->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);

  ASSERT_TRUE(Physics::Raycast({9.7f, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit
  // Turned by 45 degrees, the box points an edge at the ray's side, sqrt(2) in front of its
  // centre. The ray passes 0.3 beside that edge and so travels 0.3 further: 5 - 1.414 + 0.3 =
  // 3.886. The distance is in world units even though the direction has length 2.
  EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f) + 0.3f, 1e-3f);
  ExpectNear(hit.normal, Vector3(-1, 0, -1).normalized(), 1e-3f);

  ASSERT_TRUE(Physics::Raycast({20, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.transform, body->transform());

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.9f)) << "beyond maxDistance";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));

  // Resizing takes effect for the next query; scaling the transform at the next step.
  wall->GetComponent<BoxCollider>()->SetSize({2, 2, 4});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // A depth of 4 reaches 2 out from the centre, so the face is at 5 - 2 = 3. Doubling the z scale
  // below makes that 4 and moves the face to 1.
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  wall->transform()->SetLocalScale({1, 1, 2});
  engine.RunFrames(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastFiltersLayersAndTriggers) {
  LayerMask::SetLayerName(8, "Ground");
  GameObject* ground = Box("Ground", {0, 0, 6}, {2, 2, 2});
  ground->SetLayer(8);
  GameObject* zone = Box("Zone", {0, 0, 3}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // Near faces along the ray are at 1.25 for this box, 2 for the zone and 5 for the ground. The
  // nearest box a query accepts is its hit, so each result tells which filters were applied.
  GameObject* ignored = Box("Ignored", {0, 0, 1.5f}, {0.5f, 0.5f, 0.5f});
  ignored->SetLayer(LayerMask::kIgnoreRaycast);

  RaycastHit hit;
  const Vector3 o{0, 0, 0}, fwd{0, 0, 1};
  ASSERT_TRUE(Physics::Raycast(o, fwd, hit));
  EXPECT_EQ(hit.collider->gameObject(), ground) << "trigger and Ignore Raycast skipped by default";
  // The default mask already drops the ignored box and the trigger is skipped, so taking out the
  // ground's layer leaves nothing to hit.
  EXPECT_FALSE(Physics::Raycast(o, fwd, hit, Mathf::Infinity, kDefaultRaycastLayers & ~LayerMask::GetMask("Ground")));
  EXPECT_TRUE(Physics::Raycast(o, fwd, hit, 100, LayerMask::GetMask("Ground")));
  ASSERT_TRUE(Physics::Raycast(o, fwd, hit, 100, kDefaultRaycastLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject(), zone);
  // kAllLayers lets in the Ignore Raycast layer but not triggers; those are governed by the
  // separate QueryTriggerInteraction argument.
  ASSERT_TRUE(Physics::Raycast(o, fwd, hit, 100, kAllLayers));
  EXPECT_EQ(hit.collider->gameObject(), ignored);

  // With both filters open the three boxes come back sorted from near to far.
  auto all = Physics::RaycastAll(o, fwd, 100, kAllLayers, QueryTriggerInteraction::Collide);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject(), ignored);
  EXPECT_EQ(all[1].collider->gameObject(), zone);
  EXPECT_EQ(all[2].collider->gameObject(), ground);

  // Layer changed after creation: the world picks it up.
  ground->SetLayer(0);
  EXPECT_FALSE(Physics::Raycast(o, fwd, hit, 100, LayerMask::GetMask("Ground")));
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  LayerMask::SetLayerName(8, "");
}

TEST_F(PhysicsTest, CapsuleAndSphereCastsHitAtExpectedDistanceAndNormal) {
  // A wall whose face is at z = 4.5, and a 20 degree slope through the origin far away.
  Box("Wall", {0, 1, 5}, {4, 4, 1});
  GameObject* slope = Box("Slope", {100, 0, 0}, {6, 1, 6});
  // Since the top face goes through the pivot, turning the box leaves that plane passing through
  // {100, 0, 0}, and the expected distances need no extra offset.
  slope->GetComponent<BoxCollider>()->SetCenter({0, -0.5f, 0});  // top face through the pivot
  slope->transform()->SetRotation(Quaternion::Euler(20, 0, 0));
  const float r = 0.4f;

  RaycastHit hit;
  // The two points are the centres of the capsule's end spheres, and the distance is how far the
  // capsule travels, not how far away the hit point is: 4.5 - 0.4 = 4.1.
  ASSERT_TRUE(Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, r, {0, 0, 1}, hit, 10));
  EXPECT_NEAR(hit.distance, 4.5f - r, 2e-3f);
  ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 2e-3f);

  // The rider's horizontal capsule (axis across the slope) cast straight down from height h.
  const float h = 2.0f;
  Vector3 up = Quaternion::Euler(20, 0, 0) * Vector3::up();
  ASSERT_TRUE(Physics::CapsuleCast({99.5f, h, 0}, {100.5f, h, 0}, r, {0, -1, 0}, hit, 5));
  // A round shape touches a slope when its centre is r away at right angles, which is r / cos(20)
  // measured straight down. That gives 2 - 0.4 / 0.940 = 1.574, so the same cast limited to 1.0
  // has to miss.
  EXPECT_NEAR(hit.distance, h - r / std::cos(20.0f * Mathf::Deg2Rad), 2e-3f);
  ExpectNear(hit.normal, up, 2e-3f);
  EXPECT_EQ(hit.collider->gameObject(), slope);
  EXPECT_FALSE(Physics::CapsuleCast({99.5f, h, 0}, {100.5f, h, 0}, r, {0, -1, 0}, hit, 1.0f)) << "too short";

  // A capsule turned off the axes (the rider after a turn), down onto the slope's box top.
  ASSERT_TRUE(Physics::CapsuleCast({99.6f, h, -0.3f}, {100.4f, h, 0.3f}, r, {0, -1, 0}, hit, 5));
  // The lower end (0.3 along the slope's fall line) touches first.
  const float rad = 20.0f * Mathf::Deg2Rad;
  // One end is above a part of the slope that is 0.3 * tan(20) = 0.109 higher than at the pivot,
  // and it touches before the middle would: 2 - 0.109 - 0.426 = 1.465.
  EXPECT_NEAR(hit.distance, h - 0.3f * std::tan(rad) - r / std::cos(rad), 2e-3f);
  ExpectNear(hit.normal, up, 2e-3f);

  ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, r, {0, 0, 1}, hit, 10));
  EXPECT_NEAR(hit.distance, 4.5f - r, 2e-3f);

  // Overlaps.
  EXPECT_TRUE(Physics::CheckSphere({0, 1, 4.2f}, 0.5f));
  // The spheres around this face at 4.5 reach z = 4.7 and 4.3, so the first overlaps the wall and
  // the second stops short of it.
  EXPECT_FALSE(Physics::CheckSphere({0, 1, 3.8f}, 0.5f));
  EXPECT_TRUE(Physics::CheckCapsule({0, 0, 4}, {0, 2, 4}, 0.6f));
  // The second argument is half extents: 50 plus or minus 60 covers x from -10 to 110, taking in
  // both the wall at 0 and the slope at 100. Read as full sizes it would span 20 to 80 and find
  // neither.
  auto near = Physics::OverlapBox({50, 0, 0}, {60, 5, 5});
  EXPECT_EQ(near.size(), 2u);
}

TEST_F(PhysicsTest, ReparentedColliderFollowsItsNewParent) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  b->transform()->SetPosition({10, 0, 0});
  GameObject* piece = Box("Piece", {0, 0, 0}, {1, 1, 1});
  piece->transform()->SetParent(a->transform());
  engine.RunFrames(1);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  // Passing false keeps the local position instead of the world one, so the piece jumps to its new
  // parent's place at x = 10.
  piece->transform()->SetParent(b->transform(), false);
  engine.RunFrames(1);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody, nullptr);

  // Moving the new parent moves the piece; a parent with a body takes the piece in.
  b->transform()->SetPosition({20, 0, 0});
  // Giving the parent a body turns the piece from a static collider into part of that body, and
  // hits then report the body's transform instead of the piece's own.
  auto* rb = b->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  engine.RunFrames(1);
  ASSERT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(piece->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  EXPECT_EQ(hit.transform, b->transform());

  // Without its body the piece is a static collider again.
  Destroy(rb);
  // Destroy takes effect at the end of a frame, so a second frame is needed for a step that runs
  // without the body.
  engine.RunFrames(2);
  ASSERT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, piece->transform());
}

// The step looks only at colliders the core reports as moved, directly or through any
// ancestor, however many levels up.
TEST_F(PhysicsTest, ColliderDeepInAHierarchyFollowsEveryAncestorMove) {
  GameObject* top = GameObject::Create("Top");
  GameObject* mid = GameObject::Create("Mid");
  mid->transform()->SetParent(top->transform());
  GameObject* piece = Box("Piece", {0, 0, 0}, {1, 1, 1});
  piece->transform()->SetParent(mid->transform());
  engine.RunFrames(1);

  RaycastHit hit;
  // Each row: which node moves (0 top, 1 mid) and to where (local); then where the piece is.
  struct Move {
    int node;
    Vector3 local;
    Vector3 expected;
  };
  // Rows build on each other, because the node that is not moved keeps its last place. In the
  // third row mid goes to x = 6 while top is still at z = 5, so the piece is at {6, 0, 5}.
  const Move moves[] = {
      {1, {3, 0, 0}, {3, 0, 0}},
      {0, {0, 0, 5}, {3, 0, 5}},
      {1, {6, 0, 0}, {6, 0, 5}},
      {0, {0, 0, -5}, {6, 0, -5}},
  };
  for (const Move& m : moves) {
    (m.node == 0 ? top : mid)->transform()->SetLocalPosition(m.local);
    engine.RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(m.expected + Vector3(0, 5, 0), {0, -1, 0}, hit, 10))
        << "piece not at " << m.expected.x << ", " << m.expected.z;
    EXPECT_EQ(hit.transform, piece->transform());
  }
  // Two moves before a step count once and end where the last put it.
  top->transform()->SetLocalPosition({0, 0, 10});
  mid->transform()->SetLocalPosition({1, 0, 0});
  engine.RunFrames(1);
  EXPECT_TRUE(Physics::Raycast({1, 5, 10}, {0, -1, 0}, hit, 10));
  // The piece's place before these two moves, which has to be empty now.
  EXPECT_FALSE(Physics::Raycast({6, 5, -5}, {0, -1, 0}, hit, 10));
}

// The core's list of moved watched transforms, which the step above relies on.
TEST(TransformWatch, ListsWatchedTransformsMovedDirectlyOrThroughAncestors) {
  Engine engine;
  GameObject* top = GameObject::Create("Top");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  GameObject* other = GameObject::Create("Other");
  mid->transform()->SetParent(top->transform());
  leaf->transform()->SetParent(mid->transform());
  std::vector<Transform*> moved;
  // The list is reached through a static call, so it is emptied first and whatever was on it
  // cannot show up in the checks below.
  Transform::DrainMovedWatched(moved);
  Transform* watched = leaf->transform();
  watched->Watch();
  // Draining both reads and clears the list. The same vector is passed each time, and the checks
  // for an empty result depend on the call replacing its old contents. No frame runs in this test,
  // so no engine step drains in between.
  auto drained = [&] {
    Transform::DrainMovedWatched(moved);
    return moved;
  };

  EXPECT_TRUE(drained().empty());
  other->transform()->SetPosition({1, 0, 0});
  EXPECT_TRUE(drained().empty()) << "unrelated moves are not listed";
  watched->SetPosition({1, 0, 0});
  watched->SetRotation(Quaternion::Euler(0, 30, 0));
  EXPECT_EQ(drained(), std::vector<Transform*>{watched}) << "listed once per drain";
  mid->transform()->SetPosition({0, 1, 0});  // mid and leaf dirty, nobody reads them
  EXPECT_EQ(drained(), std::vector<Transform*>{watched});
  // mid is still dirty from the move above, so marking has no reason to go below it. The leaf has
  // to be listed all the same, or its collider would stay behind when two ancestors move in a row.
  top->transform()->SetPosition({0, 2, 0});  // dirty marking stops at mid
  EXPECT_EQ(drained(), std::vector<Transform*>{watched});

  // Moved to another parent: the old one no longer carries it, the new one does.
  leaf->transform()->SetParent(other->transform());
  // Changing parent counts as a move in itself, even though no position was set.
  EXPECT_EQ(drained(), std::vector<Transform*>{watched});
  top->transform()->SetPosition({0, 3, 0});
  EXPECT_TRUE(drained().empty());
  other->transform()->SetPosition({0, 4, 0});
  EXPECT_EQ(drained(), std::vector<Transform*>{watched});

  // Watches are counted; the last Unwatch takes it off the list at once.
  watched->Watch();
  watched->Unwatch();
  other->transform()->SetPosition({0, 5, 0});
  // Two watches were held and this drops the second. The move just before it had already put the
  // transform on the list, so the drain shows that the pending entry is removed as well.
  watched->Unwatch();
  EXPECT_FALSE(watched->watched());
  EXPECT_TRUE(drained().empty());
  other->transform()->SetPosition({0, 6, 0});
  EXPECT_TRUE(drained().empty());

  // A listed transform that is destroyed leaves the list.
  watched->Watch();
  watched->SetPosition({2, 0, 0});
  // An entry left on the list here would be a pointer to a destroyed transform, handed out by the
  // next drain.
  DestroyImmediate(leaf);
  EXPECT_TRUE(drained().empty());
}

TEST_F(PhysicsTest, IgnoredLayerPairsDoNotTouch) {
  Physics::IgnoreLayerCollision(8, 9);
  GameObject* ground = Ground();
  ground->SetLayer(9);
  GameObject* ghost = Box("Ghost", {0, 2, 0}, {1, 1, 1});
  ghost->SetLayer(8);
  ghost->AddComponent<Rigidbody>();
  GameObject* solid = Box("Solid", {3, 2, 0}, {1, 1, 1});
  solid->AddComponent<Rigidbody>();
  // In 1.2 s a free fall covers about 7 m, which takes the ghost from 2 to about -5, far below the
  // ground. The solid box needs about 0.55 s to land and settles in the time left.
  engine.RunFrames(60);
  // Asked with the layers swapped, since an ignored pair holds in both orders.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_LT(ghost->transform()->position().y, -2.0f) << "fell through";
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);
  // The pair is set through a static call, so it is switched back to keep it from affecting a
  // later test that uses these layers.
  Physics::IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

TEST_F(PhysicsTest, CollidersAndBodiesLoadFromTemplatesAndCopy) {
  auto prefab = Prefab::FromText(R"({"root": {"name": "Rider", "tag": "Player", "position": [0, 0, -5], "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.4, "direction": 2, "center": [0, 0.5, 0]}},
      {"type": "Rigidbody", "fields": {"useGravity": false, "constraints": 112, "mass": 70}}]}})",
                                 "rider.json");
  ASSERT_TRUE(prefab);
  GameObject* rider = Instantiate(prefab);
  ASSERT_TRUE(rider);
  auto* rb = rider->GetComponent<Rigidbody>();
  ASSERT_TRUE(rb);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_EQ(rb->constraints(), kFreezeRotation);
  EXPECT_FLOAT_EQ(rb->mass(), 70.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, -5}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 5.0f - 0.8f, 1e-3f) << "centre 0.5 up, radius 0.3";
  EXPECT_EQ(hit.rigidbody, rb);

  GameObject* zone = Box("Zone", {10, 0, 0}, {2, 4, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // The copy gets its own position, while the trigger flag and size have to come from the
  // original's components. The ray at x = 20 then meets the copy's top at 4 / 2 = 2, a distance of
  // 5 - 2 = 3.
  GameObject* copy = Instantiate(zone, {20, 0, 0}, Quaternion::identity());
  auto* box = copy->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->isTrigger());
  ExpectNear(box->size(), {2, 4, 2}, 0);
  ASSERT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, hit, 10, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// --- Triggers ----------------------------------------------------------------------------

// Counts contacts with colliders tagged "Player", as the game's trigger components do.
class PlayerCounter : public Component {
 public:
  // Running totals that are not reset between phases of a test, so expected values include
  // everything that came before.
  int enters = 0, stays = 0, exits = 0;
  // Set on a counted enter and kept after the exit, so it does not tell whether the collider is
  // still inside or still exists.
  Collider* last = nullptr;
  void OnTriggerEnter(Collider* other) override {
    // The tag is read from the collider's own object, not from the object that holds its body. A
    // player whose collider sits on a child therefore needs the tag on that child.
    if (!other->CompareTag("Player")) return;
    ++enters;
    last = other;
  }
  void OnTriggerStay(Collider* other) override {
    if (other->CompareTag("Player")) ++stays;
  }
  void OnTriggerExit(Collider* other) override {
    if (other->CompareTag("Player")) ++exits;
  }
};

// Counts every contact, on the player's side.
class AnyCounter : public Component {
 public:
  int enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter(Collider*) override { ++enters; }
  void OnTriggerStay(Collider*) override { ++stays; }
  void OnTriggerExit(Collider*) override { ++exits; }
};

// Puts a static trigger zone of half size 1 at the origin and a player outside it at x = -5, then
// counts contacts on both. The zone's counter filters by tag and the player's does not, so the two
// can be compared.
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    counter = zone->AddComponent<PlayerCounter>();
    player = MakeRider("Player", {-5, 0, 0});
    player->SetTag("Player");
    playerSide = player->AddComponent<AnyCounter>();
  }
  GameObject* MakeRider(const char* name, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.2f);
    capsule->SetDirection(2);
    // Without gravity the rider stays where it is put, so contacts change when a test moves it or
    // switches something and not because it falls out of the zone.
    go->AddComponent<Rigidbody>()->SetUseGravity(false);
    return go;
  }
  // Checks the zone's totals since SetUp; the player's side is checked separately where it
  // matters.
  void Expect(int enters, int stays, int exits) {
    EXPECT_EQ(counter->enters, enters);
    EXPECT_EQ(counter->stays, stays);
    EXPECT_EQ(counter->exits, exits);
  }
  // Moves the transform directly, so the contact shows up in the next step and not during this
  // call.
  void GoIn() { player->transform()->SetPosition({0, 0, 0}); }
  void GoOut() { player->transform()->SetPosition({-5, 0, 0}); }

  GameObject* zone = nullptr;
  GameObject* player = nullptr;
  PlayerCounter* counter = nullptr;
  AnyCounter* playerSide = nullptr;
};

TEST_F(TriggerTest, EnterStayExitCountsOnBothObjects) {
  engine.RunFrames(2);
  Expect(0, 0, 0);
  GoIn();
  engine.RunFrames(1);
  // The first step inside reports an enter without a stay. Stays begin with the following step, so
  // three more frames give exactly three.
  Expect(1, 0, 0);
  EXPECT_EQ(counter->last, player->GetComponent<CapsuleCollider>());
  engine.RunFrames(3);
  Expect(1, 3, 0);
  GoOut();
  engine.RunFrames(2);
  Expect(1, 3, 1);
  EXPECT_EQ(playerSide->enters, 1);
  EXPECT_EQ(playerSide->stays, 3);
  EXPECT_EQ(playerSide->exits, 1);

  // Riding through with velocity, as the rider does.
  auto* rb = player->GetComponent<Rigidbody>();
  for (int i = 0; i < 50; ++i) {
    // At 0.2 m per step, 50 steps carry the player from -5 to about 5. It crosses the zone in
    // small steps that each overlap it, so stays are counted as well as the enter and exit.
    rb->SetVelocity({10, 0, 0});
    engine.RunFrames(1);
  }
  EXPECT_GT(player->transform()->position().x, 4.0f);
  EXPECT_EQ(counter->enters, 2);
  EXPECT_EQ(counter->exits, 2);
  EXPECT_GT(counter->stays, 3);
}

TEST_F(TriggerTest, OthersThanThePlayerAreFilteredByTag) {
  GameObject* bot = MakeRider("Bot", {0, 0, 0});
  auto* botSide = bot->AddComponent<AnyCounter>();
  engine.RunFrames(2);
  Expect(0, 0, 0);
  EXPECT_EQ(botSide->enters, 1) << "the bot itself still hears the zone";
}

TEST_F(TriggerTest, ExitWhenDisabledDestroyedOrDeactivatedInside) {
  GoIn();
  engine.RunFrames(2);
  Expect(1, 1, 0);

  player->GetComponent<CapsuleCollider>()->SetEnabled(false);
  // The exit has arrived although no frame has run: disabling the collider reports it during the
  // call. The steps after it must not report it a second time.
  Expect(1, 1, 1);
  engine.RunFrames(2);
  Expect(1, 1, 1);
  player->GetComponent<CapsuleCollider>()->SetEnabled(true);
  engine.RunFrames(1);
  // Being enabled while already inside counts as a new enter, not as a continued stay.
  Expect(2, 1, 1);

  player->SetActive(false);
  Expect(2, 1, 2);
  player->SetActive(true);
  engine.RunFrames(1);
  Expect(3, 1, 2);

  // The zone itself switched off: the player hears the exit.
  int playerExits = playerSide->exits;
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  // Switching off either side ends the contact for both, so the player hears its exit without
  // having moved.
  EXPECT_EQ(playerSide->exits, playerExits + 1);
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  engine.RunFrames(1);
  Expect(4, 1, 3);

  Destroy(player);
  engine.RunFrames(1);  // destroyed at the end of this frame
  // The step of this frame still finds the player inside and adds a stay. The exit follows when
  // the object is destroyed at the frame's end.
  Expect(4, 2, 4);
  engine.RunFrames(2);
  Expect(4, 2, 4);
  // The zone's collider is the one left, so the destroyed player's has been taken out of the
  // physics system too.
  EXPECT_EQ(PhysicsSystem::Find()->ColliderCount(), 1u);
}

TEST_F(TriggerTest, ChildColliderOfBodyReportsToTheBodysObject) {
  // The rider's capsule on a child object: the body's object hears the zone too.
  Destroy(player);
  // Lets the destruction finish. The player was still outside the zone, so the counters remain at
  // zero for the check below.
  engine.RunFrames(1);
  GameObject* root = GameObject::Create("Rider");
  root->AddComponent<Rigidbody>()->SetUseGravity(false);
  auto* rootSide = root->AddComponent<AnyCounter>();
  GameObject* child = GameObject::Create("Body");
  // The tag goes on the child, which holds the collider, and the zone's counter compares that
  // object. The untagged root still receives the trigger calls because it holds the body.
  child->SetTag("Player");
  child->transform()->SetParent(root->transform());
  child->AddComponent<SphereCollider>()->SetRadius(0.4f);
  root->transform()->SetPosition({0, 0.5f, 0});
  engine.RunFrames(2);
  Expect(1, 1, 0);
  EXPECT_EQ(rootSide->enters, 1);
  EXPECT_EQ(child->GetComponent<SphereCollider>()->attachedRigidbody(), root->GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace engine
