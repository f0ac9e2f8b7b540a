/*
 * Checks the vector types' conventions (handedness, signs of angles), their results for degenerate
 * input, and the stepping functions used over time. Results that should come out exactly are
 * compared with EXPECT_EQ, while those that pass through roots or trigonometry use Near or a
 * tolerance. The tests share no state; SmoothDamp alone carries something between calls, in the
 * velocity its caller passes in.
 */
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using mathtest::Near;

TEST(Vector3, BasisIsLeftHanded) {
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_EQ(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(Vector3, AnglesAndSignedTurns) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3(0, 0, -3)), 180.0f, 1e-4f);
  // A zero vector has no direction, so the angle is defined as 0 instead of becoming NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
  // A right turn seen from above is positive about +Y, a left turn negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3(-1, 0, 1), Vector3::up()), -45.0f, 1e-4f);
  // Flipping the axis flips the sign of the same turn.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::down()), -90.0f, 1e-4f);
  // Vector2: counter-clockwise is positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
}

TEST(Vector3, LengthHelpers) {
  // Below a small length the direction counts as undefined and the result is zero, not a unit
  // vector along x.
  EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
  EXPECT_TRUE(Near(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f)));
  Vector3 v(3, 0, 4);
  v.Normalize();
  EXPECT_NEAR(v.magnitude(), 1.0f, 1e-6f);
  // Length 5 is cut to 1, giving 3 / 5 and 4 / 5. The next vector has length 0.5, under the limit,
  // and must come back unchanged.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 3, 4), 1.0f), Vector3(0, 0.6f, 0.8f)));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 0.3f, 0.4f), 1.0f), Vector3(0, 0.3f, 0.4f));
  EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 4), Vector3(0, 0, 4)));
  // Just 1 unit is left and the step is 4, so the result is the target itself.
  EXPECT_EQ(Vector3::MoveTowards(Vector3(0, 0, 9), Vector3(0, 0, 10), 4), Vector3(0, 0, 10));
  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3::one(), 2.0f), Vector3::one());
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3::one(), 2.0f), Vector3(2, 2, 2));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Vector2(1, 2) * Vector2(3, 4), Vector2(3, 8));
}

TEST(Vector3, ProjectionsAndReflection) {
  Vector3 v(3, 4, 5);
  EXPECT_TRUE(Near(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3(0, 2, 0)), Vector3(3, 0, 5)));
  // Projecting onto a zero vector would divide by its squared length, 0; the result is zero
  // instead.
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  // The dot product with the normal is -1, so twice the normal is added: y goes from -1 to 1.
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0)));
}

TEST(Vector3, SlerpTurnsAndBlendsLength) {
  float h = std::sqrt(0.5f);
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward(), Vector3::right(), 0.5f), Vector3(h, 0, h)));
  // Lengths 1 and 3 meet at 2, still on the arc.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward(), Vector3(3, 0, 0), 0.5f), Vector3(2 * h, 0, 2 * h)));
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward(), Vector3::right(), 7.0f), Vector3::right()));
  // Opposite directions still pass through a perpendicular of unit length.
  Vector3 mid = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
  // Opposite vectors define no single plane to turn in, so the test fixes the length and the right
  // angle but not which perpendicular is chosen.
  EXPECT_NEAR(mid.magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(mid, Vector3::forward()), 0.0f, 1e-5f);
}

TEST(Vector3, RotateTowardsLimitsTurnAndLength) {
  // The two limits act separately: 30 of the 90 degrees are turned, and the length grows from 1
  // towards 5 by at most 1, to 2.
  Vector3 r = Vector3::RotateTowards(Vector3::forward(), Vector3(5, 0, 0), 30.0f * Mathf::Deg2Rad, 1.0f);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), r), 30.0f, 1e-3f);
  EXPECT_NEAR(r.magnitude(), 2.0f, 1e-5f);
  EXPECT_GT(r.x, 0.0f);  // turned towards the target, not away
  // 10 radians and 10 units both exceed what is left, so the target is reached without overshoot.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward(), Vector3(5, 0, 0), 10.0f, 10.0f), Vector3(5, 0, 0)));
  Vector3 back = Vector3::RotateTowards(Vector3::forward(), Vector3::back(), 90.0f * Mathf::Deg2Rad, 0.0f);
  EXPECT_NEAR(Vector3::Dot(back, Vector3::forward()), 0.0f, 1e-5f);
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
  // The velocity must be the same variable in each step, since SmoothDamp reads and updates it.
  // Starting at the origin makes the path lie along the target vector, which is why projecting
  // onto target measures sideways drift below.
  Vector3 pos(0, 0, 0), vel, target(4, -2, 8);
  float prevDist = Vector3::Distance(pos, target);
  for (int i = 0; i < 600; ++i) {
    pos = Vector3::SmoothDamp(pos, target, vel, 0.4f, Mathf::Infinity, 1.0f / 60.0f);
    float d = Vector3::Distance(pos, target);
    ASSERT_LE(d, prevDist + 1e-6f);
    // Stays on the segment: no sideways drift, no passing the target.
    ASSERT_LE(Vector3::Distance(pos, Vector3::Project(pos, target)), 1e-4f);
    ASSERT_LE(Vector3::Dot(pos - target, target), 1e-4f);
    prevDist = d;
  }
  EXPECT_TRUE(Near(pos, target, 1e-3f));
  // A step far longer than the smoothing time lands on the target, not past it.
  Vector3 v2;
  Vector3 landed = Vector3::SmoothDamp(Vector3::zero(), target, v2, 0.01f, Mathf::Infinity, 1.0f);
  EXPECT_TRUE(Near(landed, target, 1e-2f));
  // A positive dot product would mean that the step went beyond the target.
  EXPECT_LE(Vector3::Dot(landed - target, target), 0.0f);
  // Starting with a velocity towards the target that would carry past it snaps and stops.
  Vector3 fast = target * 100.0f;
  EXPECT_EQ(Vector3::SmoothDamp(target * 0.99f, target, fast, 0.3f, Mathf::Infinity, 0.1f), target);
  EXPECT_EQ(fast, Vector3::zero());
}

TEST(Vector, ConversionsAndIndexing) {
  Vector3 v(Vector2(1, 2));
  EXPECT_EQ(v, Vector3(1, 2, 0));
  EXPECT_EQ(ToVector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(ToVector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
  // Indexing returns a reference, so the write must show up in the named member z.
  v[2] = 7;
  EXPECT_EQ(v[2], 7.0f);
  EXPECT_EQ(v.z, 7.0f);
  Vector4 w(1, 2, 3, 4);
  w[3] += 1;
  EXPECT_EQ(w, Vector4(1, 2, 3, 5));
  EXPECT_EQ(-Vector2(1, -2), Vector2(-1, 2));
  Vector3 a(1, 1, 1);
  // Traced: (2, 3, 4), then (4, 6, 8), then (3, 5, 7), which dividing by 1 leaves alone.
  a += Vector3(1, 2, 3);
  a *= 2;
  a -= Vector3::one();
  a /= 1;
  EXPECT_EQ(a, Vector3(3, 5, 7));
}

}  // namespace
}  // namespace engine
