// Virtual cameras and the brain in headless scenes (60 frames a second).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/camera/CameraTestUtil.h"

namespace engine {
namespace {

using camera_test::ExpectNear;
using camera_test::MakeBrain;
using camera_test::MakeChaseCamera;
using camera_test::MakeStillCamera;
using camera_test::RigidBody;

// Steps small scenes a counted number of frames and reads the view from the brain's transform or
// its outputState. The brain picks a virtual camera, whose body, aim and collision settings shape
// the pose that the brain then copies or blends. Setters are followed by RunFrames before the view
// is checked, since the pose is worked out during a frame. A frame lasts 1/60 s, so frame counts
// stand for times: 60 frames are half of a two second blend. The time scale and the collision cast
// function are global and outlast a test's engine, so they have to be put back.
class CameraTest : public ::testing::Test {
 protected:
  // Without this a later test in the same process would inherit a stopped clock or the scripted
  // wall. That wall's lambda holds references to locals of its test body, which are already gone
  // when TearDown runs.
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    CameraCollision::SetCastFunction(savedCast);
  }
  Transform* Target(const Vector3& position, const Quaternion& rotation = Quaternion::identity()) {
    GameObject* go = GameObject::Create("Pivot");
    go->transform()->SetPositionAndRotation(position, rotation);
    return go->transform();
  }

  Engine engine;
  // Initialised after engine, since members follow declaration order, and before any test body
  // runs, so it holds the function in place before a test swaps in its own.
  CameraCastFunction savedCast = CameraCollision::castFunction();
};

// --- Chase body ---------------------------------------------------------------------------

TEST_F(CameraTest, ChaseBodyPlacesCameraAtDistanceOnTheChosenSide) {
  struct Case {
    const char* what;
    // Yaw and pitch are in degrees. Side runs from 0 (left) through 0.5 (centred) to 1 (right) and
    // scales the shoulder's x: an offset of 0.5 gives -0.5, 0 and +0.5 along the target's right.
    float yaw, pitch, side, arm;
    Vector3 shoulder;
    float distance;
    Vector3 expected;  // relative to the target at (1, 2, 3)
  };
  // Sine and cosine of 30 degrees. Four units back along a view pitched down by 30 end up 4 * 0.5
  // = 2 above the target and 4 * 0.866 = 3.46 behind it.
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
  const Case cases[] = {
      {"straight behind", 0, 0, 1, 0, {0, 0, 0}, 10, {0, 0, -10}},
      // Yaw 90 faces +X, so the right shoulder is towards -Z.
      {"right shoulder, turned right", 90, 0, 1, 1, {0.5f, 0, 0}, 5, {-5, 1, -0.5f}},
      {"left shoulder, turned right", 90, 0, 0, 1, {0.5f, 0, 0}, 5, {-5, 1, 0.5f}},
      {"centred", 0, 0, 0.5f, 0, {0.5f, 0.2f, 0}, 4, {0, 0.2f, -4}},
      // Pitching down raises the camera behind the target along the view.
      {"pitched down 30", 0, 30, 1, 0, {0, 0, 0}, 4, {0, 4 * s30, -4 * c30}},
      {"first person", 0, 0, 1, 1.5f, {0, 0, 0}, 0, {0, 1.5f, 0}},
  };
  const Vector3 origin(1, 2, 3);
  Transform* pivot = Target(origin);
  CameraBrain* brain = MakeBrain();
  ChaseBody body = RigidBody(10);
  VirtualCamera* cam = MakeChaseCamera("Chase", pivot, body);
  cam->SetLookAt(pivot);
  // One camera goes through all the cases. Its damping is zero, so a single frame reaches the new
  // pose and nothing of the previous case lingers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pivot->SetRotation(Quaternion::Euler(c.pitch, c.yaw, 0));
    body.cameraSide = c.side;
    body.verticalArmLength = c.arm;
    body.shoulderOffset = c.shoulder;
    body.cameraDistance = c.distance;
    // Editing the local body is not enough: MakeChaseCamera took it by value, so the changed
    // settings must be handed over again.
    cam->SetBody(body);
    engine.RunFrames(1);
    ExpectNear(brain->transform()->position(), origin + c.expected, 1e-4f);
  }
}

// The target's yaw of 45 is a decoy. If it were still followed, the camera would stand near
// (-1.41, 0, -1.41) instead of (2, 0, 0).
TEST_F(CameraTest, RigAnglesSetByCodeReplaceTheTargetRotation) {
  Transform* pivot = Target({0, 0, 0}, Quaternion::Euler(0, 45, 0));
  CameraBrain* brain = MakeBrain();
  ChaseBody body = RigidBody(2);
  body.useTargetRotation = false;
  VirtualCamera* cam = MakeChaseCamera("Chase", pivot, body);
  cam->SetRigAngles(-90, 0);  // facing -X: the camera sits at +X
  engine.RunFrames(1);
  ExpectNear(brain->transform()->position(), {2, 0, 0}, 1e-4f);
  ExpectNear(brain->transform()->forward(), {-1, 0, 0}, 1e-4f);
}

TEST_F(CameraTest, DampingConvergesWithoutOvershootAndPerAxis) {
  Transform* pivot = Target({0, 0, 0});
  CameraBrain* brain = MakeBrain();
  ChaseBody body = RigidBody(5);
  body.damping = {0, 0, 0.5f};  // sideways rigid, lag along the view
  MakeChaseCamera("Chase", pivot, body);
  engine.RunFrames(1);
  // The first frame lands on the goal with no lag, although damping is set: there is no earlier
  // pose to ease from. The loop below therefore starts from a known z of -5.
  ExpectNear(brain->transform()->position(), {0, 0, -5}, 1e-5f);

  // The goal becomes x = 3 and z = 10 - 5 = 5, which leaves a gap of 10 along the damped axis. The
  // undamped x has to arrive within the first frame.
  pivot->SetPosition({3, 0, 10});
  std::vector<float> zs;
  for (int i = 0; i < 120; ++i) {
    engine.RunFrames(1);
    zs.push_back(brain->transform()->position().z);
    EXPECT_NEAR(brain->transform()->position().x, 3.0f, 1e-5f) << "frame " << i;
  }
  for (size_t i = 0; i < zs.size(); ++i) {
    EXPECT_LE(zs[i], 5.0f + 1e-5f) << "overshoot at frame " << i;
    if (i > 0) {
      EXPECT_GE(zs[i], zs[i - 1]) << "moved back at frame " << i;
    }
  }
  // If the gap shrinks by a constant factor and 1 % is left after 30 frames, each frame keeps
  // about 0.86 of it. The first frame would then end near 5 - 8.6 = -3.6, well below this bound.
  EXPECT_LT(zs[0], 0.0f) << "no lag at all";
  // 99 % of the 10 m gap after the damping time (30 frames), all of it after two seconds.
  EXPECT_NEAR(zs[29], 5.0f, 0.1f + 1e-3f);
  EXPECT_NEAR(zs.back(), 5.0f, 1e-3f);
}

// --- Aim ----------------------------------------------------------------------------------

TEST_F(CameraTest, LookAtFacesTheTargetAndDampedAimClosesIn) {
  CameraBrain* brain = MakeBrain();
  VirtualCamera* cam = MakeStillCamera("Still", 10, {0, 0, 0});
  Transform* target = Target({3, 4, 10});
  CameraAim aim;
  aim.mode = AimMode::LookAt;
  cam->SetAim(aim);
  cam->SetLookAt(target);
  engine.RunFrames(1);
  ExpectNear(brain->transform()->forward(), Vector3(3, 4, 10).normalized(), 1e-4f);

  aim.damping = 0.5f;
  cam->SetAim(aim);
  target->SetPosition({-10, 0, 0});
  const Vector3 goal(-1, 0, 0);
  // The largest angle Vector3::Angle can give, so the first pass of the loop has nothing to fail
  // against.
  float lastAngle = 180;
  for (int i = 0; i < 90; ++i) {
    engine.RunFrames(1);
    const float angle = Vector3::Angle(brain->transform()->forward(), goal);
    EXPECT_LE(angle, lastAngle + 1e-3f) << "frame " << i;
    lastAngle = angle;
  }
  // Shows that the loop had real work to do: the cosine is -3 / 11.18, an angle of about 106
  // degrees. A start close to the goal would have met the other checks without any damping.
  EXPECT_GT(Vector3::Angle(Vector3(3, 4, 10), goal), 90.0f);
  EXPECT_LT(lastAngle, 0.1f);
}

// At distance 0 the camera stands exactly on the point it should look at, so the direction to it
// has no length. Normalising that could give NaN, hence the fallback to the rig's rotation and the
// explicit NaN check.
TEST_F(CameraTest, FirstPersonOnTheLookAtTargetKeepsTheRigRotation) {
  Transform* pivot = Target({0, 1, 0}, Quaternion::Euler(10, 30, 0));
  CameraBrain* brain = MakeBrain();
  VirtualCamera* cam = MakeChaseCamera("Chase", pivot, RigidBody(0));
  cam->SetLookAt(pivot);
  engine.RunFrames(1);
  const Quaternion r = brain->transform()->rotation();
  EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.w));
  EXPECT_LT(Quaternion::Angle(r, Quaternion::Euler(10, 30, 0)), 0.01f);
}

// --- Collision with a scripted wall -------------------------------------------------------

TEST_F(CameraTest, CollisionPullsInFrontOfWallAndEasesBackWhenClear) {
  // A wall across z = -3 behind the target; the fake sweep reports where a sphere meets it.
  bool wall = true;
  // Keeps the latest query, because the fake wall itself ignores the layer mask and the tag; they
  // are checked from here afterwards.
  CameraCastQuery seen;
  CameraCollision::SetCastFunction([&](const CameraCastQuery& q, float& hit) {
    seen = q;
    // How far the sphere's centre can move along z before its surface touches the wall. From z = 0
    // with radius 0.25 that is 3 - 0.25 = 2.75, hence the expected camera at -2.75.
    const float gap = q.origin.z - (-3.0f) - q.radius;
    // Sweeps that run parallel to the wall or away from it cannot hit, and dropping them here also
    // keeps the division below away from zero. A negative gap means the sphere starts in or past
    // the wall's front.
    if (!wall || q.direction.z >= 0 || gap < 0) return false;
    // Turns the gap along z into a distance along the sweep: at direction.z = -0.5 the sphere
    // travels twice the gap before it touches.
    hit = gap / -q.direction.z;
    return hit <= q.maxDistance;
  });
  Transform* pivot = Target({0, 0, 0});
  CameraBrain* brain = MakeBrain();
  VirtualCamera* cam = MakeChaseCamera("Chase", pivot, RigidBody(10));
  auto* collision = cam->gameObject()->AddComponent<CameraCollision>();
  collision->SetCameraRadius(0.25f);
  collision->SetCollideAgainst(1 << 3);
  collision->SetDampingFromCollision(0.5f);

  engine.RunFrames(1);
  // Pulling in happens within one frame despite the damping of 0.5; just the way back out is
  // eased.
  ExpectNear(brain->transform()->position(), {0, 0, -2.75f}, 1e-4f);
  EXPECT_TRUE(collision->IsObstructed());
  EXPECT_EQ(seen.layerMask, 1 << 3);
  EXPECT_EQ(seen.ignoreTag, "Player");
  EXPECT_NEAR(seen.maxDistance, 10.0f, 1e-4f);

  wall = false;
  float lastZ = brain->transform()->position().z;
  for (int i = 0; i < 60; ++i) {
    engine.RunFrames(1);
    const float z = brain->transform()->position().z;
    EXPECT_LE(z, lastZ + 1e-5f) << "frame " << i;
    EXPECT_GE(z, -10.0f - 1e-5f) << "frame " << i;
    if (i == 0) {
      // The wall is gone, so an undamped camera would already be at -10 after this frame.
      EXPECT_GT(z, -9.0f) << "snapped back instead of easing out";
    }
    lastZ = z;
  }
  EXPECT_LT(brain->transform()->position().z, -9.9f);

  // Turned off, the camera ignores the wall.
  wall = true;
  // Switching the component off drops the correction at once, without the easing seen above, and
  // switching it on again pulls the camera in within a frame.
  collision->SetEnabled(false);
  engine.RunFrames(1);
  ExpectNear(brain->transform()->position(), {0, 0, -10}, 1e-4f);
  collision->SetEnabled(true);
  engine.RunFrames(1);
  ExpectNear(brain->transform()->position(), {0, 0, -2.75f}, 1e-4f);
}

// --- Brain --------------------------------------------------------------------------------

TEST_F(CameraTest, BrainPicksHighestPriorityAndMostRecentOnTies) {
  // A zero blend time makes a switch complete in one frame, so position and active camera can be
  // checked together.
  CameraBrain* brain = MakeBrain(0);
  VirtualCamera* a = MakeStillCamera("A", 10, {1, 0, 0});
  VirtualCamera* b = MakeStillCamera("B", 20, {2, 0, 0});
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  ExpectNear(brain->transform()->position(), {2, 0, 0}, 1e-6f);

  b->SetPriority(5);
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);

  b->SetPriority(10);  // tie: the one enabled last wins
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  // Turning it off and on again makes A the most recently enabled, which now decides the tie at
  // priority 10. No frame runs in between.
  a->SetEnabled(false);
  a->SetEnabled(true);
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);
  ExpectNear(brain->transform()->position(), {1, 0, 0}, 1e-6f);
}

TEST_F(CameraTest, BrainBlendsOverTheDefaultTimeWithTheMidpointAtHalfTime) {
  CameraBrain* brain = MakeBrain(2.0f);
  VirtualCamera* a = MakeStillCamera("A", 10, {0, 0, 0}, Quaternion::identity(), 40);
  VirtualCamera* b = MakeStillCamera("B", 10, {10, 4, 0}, Quaternion::Euler(0, 90, 0), 80);
  b->SetEnabled(false);
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);

  // The controller's switch: the old camera off, the next one on.
  a->SetEnabled(false);
  b->SetEnabled(true);
  // Half of the blend is over, so every blended value should be midway: position (5, 2, 0), yaw 45
  // between 0 and 90, and field of view 60 between 40 and 80.
  engine.RunFrames(60);  // 1 s of the 2 s blend
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_NEAR(brain->blendElapsed(), 1.0f, 1e-4f);
  ExpectNear(brain->transform()->position(), {5, 2, 0}, 1e-3f);
  EXPECT_NEAR(brain->transform()->eulerAngles().y, 45.0f, 0.05f);
  EXPECT_NEAR(brain->outputState().lens.fieldOfView, 60.0f, 0.01f);

  // Frame 119 of 120 must still be blending. The next one completes the two seconds and has to
  // land exactly on B.
  engine.RunFrames(59);
  EXPECT_TRUE(brain->IsBlending()) << "the blend ended early";
  engine.RunFrames(1);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(brain->transform()->position(), {10, 4, 0}, 1e-5f);
  EXPECT_NEAR(brain->outputState().lens.fieldOfView, 80.0f, 1e-5f);
}

TEST_F(CameraTest, DisabledCameraHandsOverToTheNextAndZeroBlendCuts) {
  CameraBrain* brain = MakeBrain(0);
  VirtualCamera* a = MakeStillCamera("A", 20, {1, 0, 0});
  VirtualCamera* b = MakeStillCamera("B", 10, {2, 0, 0});
  engine.RunFrames(1);
  ASSERT_EQ(brain->activeVirtualCamera(), a);
  // Deactivating the object takes its camera out of the choice just as disabling the component
  // does further down, so B wins despite its lower priority.
  a->gameObject()->SetActive(false);
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(brain->transform()->position(), {2, 0, 0}, 1e-6f);

  // With nothing enabled the real camera stays where it was.
  b->SetEnabled(false);
  engine.RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
  ExpectNear(brain->transform()->position(), {2, 0, 0}, 1e-6f);
}

TEST_F(CameraTest, InterruptedBlendStartsFromWhatIsOnScreen) {
  CameraBrain* brain = MakeBrain(1.0f);
  VirtualCamera* a = MakeStillCamera("A", 10, {0, 0, 0});
  VirtualCamera* b = MakeStillCamera("B", 10, {10, 0, 0});
  b->SetEnabled(false);
  engine.RunFrames(1);
  a->SetEnabled(false);
  b->SetEnabled(true);
  engine.RunFrames(30);
  const float before = brain->transform()->position().x;
  // Guards the comparison below: if the view were still close to A at 0, a jump straight back to A
  // would pass unnoticed.
  ASSERT_GT(before, 1.0f);
  b->SetEnabled(false);
  a->SetEnabled(true);
  engine.RunFrames(1);
  // One frame into the new blend: still next to where the view was, not back at A or B.
  EXPECT_NEAR(brain->transform()->position().x, before, 0.05f);
  // The way back takes the full second again, counted from the interruption; with the frame
  // already run, 61 frames cover it.
  engine.RunFrames(60);
  ExpectNear(brain->transform()->position(), {0, 0, 0}, 1e-5f);
}

TEST(CameraTimeTest, GameTimeBlendsFreezeAtTimeScaleZeroAndUnscaledOnesRun) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "game time");
    // This test does not use the fixture, so each pass builds its own engine and starts with fresh
    // cameras and no blend under way.
    Engine local;
    CameraBrain* brain = MakeBrain(1.0f);
    brain->SetIgnoreTimeScale(unscaled);
    VirtualCamera* a = MakeStillCamera("A", 10, {0, 0, 0});
    VirtualCamera* b = MakeStillCamera("B", 10, {10, 0, 0});
    b->SetEnabled(false);
    local.RunFrames(1);
    Time::SetTimeScale(0.0f);
    a->SetEnabled(false);
    b->SetEnabled(true);
    // Half a second of real frames. The unscaled blend gets halfway, x = 5, while the game-time
    // blend has switched to B but stays at weight 0, so x is still 0.
    local.RunFrames(30);
    // Put back before the check, because no TearDown does it here and the next pass needs a
    // running clock.
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(brain->transform()->position().x, unscaled ? 5.0f : 0.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace engine
