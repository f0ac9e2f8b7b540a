/*
 * Checks rotations mostly by their effect on vectors, since q and -q stand for the same rotation
 * and raw components can differ. The axis directions and the order of composition are fixed first,
 * and the later tests for Euler angles, look directions, blending and stepping rely on both.
 * Degenerate input such as zero vectors, opposite directions and gimbal lock has a defined answer
 * that is checked along with the ordinary cases.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

const Vector3 kForward = Vector3::forward();
const Vector3 kRight = Vector3::right();
const Vector3 kUp = Vector3::up();

TEST(Quaternion, AxisConventions) {
  // Yaw is a right turn, pitch tips the nose down, roll lifts +X towards +Y.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * kForward, kRight));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * kForward, Vector3::down()));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * kRight, kUp));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, kUp) * kForward, kRight));
  // A negative angle turns the other way about the same axis.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(-90, kUp) * kForward, Vector3::left()));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * kForward, kRight));  // axis normalised
  // A zero axis gives no direction to turn about, so the result is exactly no rotation instead of
  // a division by zero length.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, CompositionAppliesRightOperandFirst) {
  Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // Pitch first sends forward down, and yaw leaves down alone.
  EXPECT_TRUE(Near((yaw * pitch) * kForward, Vector3::down()));
  // Yaw first sends forward right, and pitch (about X) leaves right alone.
  EXPECT_TRUE(Near((pitch * yaw) * kForward, kRight));
  // Angles on all three axes make a and b fail to commute, so a product taken in the wrong order
  // would be caught.
  Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 50, 60);
  Vector3 v(0.3f, -1.2f, 2.0f);
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
  // Euler applies roll, then pitch, then yaw.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(10, 20, 30), Quaternion::AngleAxis(20, kUp) *
                                                              Quaternion::AngleAxis(10, kRight) *
                                                              Quaternion::AngleAxis(30, kForward)));
  Quaternion c = a;
  // Multiplies on the right, so b is the rotation that acts first on a vector.
  c *= b;
  EXPECT_TRUE(SameRotation(c, a * b));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  struct Case {
    Vector3 in;
    Vector3 expect;  // canonical read-back in [0, 360)
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 180, 270}, {45, 180, 270}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
      {{0, 720 + 15, -360}, {0, 15, 0}},
      {{89.5f, 30, 40}, {89.5f, 30, 40}},
      {{-89.5f, 30, 40}, {270.5f, 30, 40}},
      // Pitch past 90 is the same rotation as 180 - pitch, with yaw and roll flipped.
      {{100, 0, 0}, {80, 180, 180}},
      // Gimbal lock: roll folds into yaw (pitch +90: yaw - roll, pitch -90: yaw + roll).
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 45, 10}, {270, 55, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.in.x << ", " << c.in.y << ", " << c.in.z);
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // The range is half open: a full turn has to read as 0, never as 360.
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      // Compares around the circle, so a reading of 359.99 counts as close to an expected 0.
      EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expect[i]), 0.0f, 0.02f) << "axis " << i << " read " << e[i];
    }
    // The angles may come back in another form than they went in, as 100 pitch does as (80, 180,
    // 180), but they must still describe the same rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
  }
  Quaternion s;
  s.SetEulerAngles({5, 6, 7});
  EXPECT_TRUE(SameRotation(s, Quaternion::Euler(5, 6, 7)));
}

TEST(Quaternion, EulerRoundTripSweep) {
  // Every read-back rebuilds the same rotation, gimbal-near or not.
  for (float x = -180; x <= 180; x += 22.5f)
    for (float y = -180; y <= 180; y += 45)
      for (float z = -180; z <= 180; z += 60) {
        // The steps give 17 * 9 * 7 = 1071 rotations. Pitch passes exactly through -90 and 90,
        // since 22.5 adds up without rounding, so gimbal lock is hit with many yaw and roll pairs.
        // The tolerance is wider than the default 0.01.
        Quaternion q = Quaternion::Euler(x, y, z);
        ASSERT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.05f)) << x << " " << y << " " << z;
      }
}

TEST(Quaternion, LookRotationPointsForwardKeepsUp) {
  // The list mixes directions of different lengths with straight up, straight down and one just
  // 0.001 off vertical, where the default up gives little or no help in choosing a right side.
  const Vector3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -2}, {3, 4, 5}, {-1, -1, 0.2f}, {0, 7, 0}, {0, -1, 0}, {1e-3f, 1, 0}};
  for (const Vector3& d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
    Quaternion q = Quaternion::LookRotation(d);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * kForward, d.normalized(), 1e-4f));
    // Right stays level whenever up is not parallel to forward.
    if (Vector3::Cross(d.normalized(), kUp).magnitude() > 0.01f) {
      // Skipped for the three vertical or nearly vertical directions, whose cross product with up
      // is at most about 0.001. For the others, a level right side and an up that isn't upside
      // down leave just one possible roll.
      EXPECT_NEAR((q * kRight).y, 0.0f, 1e-4f);
      EXPECT_GE((q * kUp).y, 0.0f);
    }
  }
  // There is no direction to face, so nothing is turned.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // A custom up: lying on the right side.
  Quaternion side = Quaternion::LookRotation(kForward, kRight);
  // Rolling by +90 lifts +X to +Y, so taking +Y to +X needs -90.
  EXPECT_TRUE(Near(side * kUp, kRight));
  EXPECT_TRUE(SameRotation(side, Quaternion::Euler(0, 0, -90)));
}

TEST(Quaternion, FromToRotation) {
  // Three of the pairs point in opposite directions. Their cross product is zero and gives no
  // axis, and any perpendicular axis would do, so the check looks only at where the vector lands
  // and not at the rotation chosen.
  const Vector3 pairs[][2] = {{kForward, kRight}, {{1, 2, 3}, {-2, 0.5f, 1}}, {kUp, Vector3::down()},
                              {kRight, Vector3::left()}, {kForward, Vector3::back()}, {kUp, kUp}};
  for (const auto& p : pairs) {
    Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
    EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized(), 1e-4f));
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), kUp), Quaternion::identity());
}

TEST(Quaternion, InverseAngleAndEquality) {
  Quaternion q = Quaternion::Euler(30, -70, 15);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-4f));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // The headings 10 and 350 lie 20 degrees apart across zero, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-2f);
  // Negating all four components gives the same rotation, so the angle between the two must be 0
  // and not 360.
  Quaternion neg(-q.x, -q.y, -q.z, -q.w);
  EXPECT_EQ(Quaternion::Angle(q, neg), 0.0f);  // same rotation
  EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
  EXPECT_TRUE(q == Quaternion::Euler(30, -70, 15));
  // A single degree of pitch is enough to make two rotations unequal.
  EXPECT_TRUE(q != Quaternion::Euler(30, -69, 15));
  // A quaternion of length zero can't be scaled to length one, so it becomes the identity.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(Quaternion, AngleAxisRoundTrip) {
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(75, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75.0f, 1e-3f);
  // The axis comes back with length one, although (1, 1, 0) went in longer.
  EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized(), 1e-4f));
  // No rotation has no axis of its own, so a fixed one is returned. The variable still holds the
  // earlier axis here, which shows that it really is written.
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, kRight);
}

TEST(Quaternion, InterpolationTakesTheShortWay) {
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
  // Slerp limits t to 1 and stops at b, while the unclamped form carries on: twice 90 is 180.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
  // -b is the same rotation; the blend must not swing the long way round.
  Quaternion nb(-b.x, -b.y, -b.z, -b.w);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0)));
  // 350 -> 10 passes through 0, not 180.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                           Quaternion::identity()));
  Quaternion tiny = Quaternion::Euler(0, 0.01f, 0);
  // The whole turn is only 0.01 degrees, as large as the default tolerance, so the tighter limit
  // is needed to tell the halfway point from either end. With the two rotations nearly equal, the
  // sine in the usual slerp formula is close to zero, which makes this a case of its own.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, tiny, 0.5f), Quaternion::Euler(0, 0.005f, 0), 1e-3f));
}

// The first step covers 30 of the 100 degrees and leaves 70.
TEST(Quaternion, RotateTowardsStepsThenLands) {
  Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 100, 0);
  Quaternion step = Quaternion::RotateTowards(from, to, 30);
  EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(step, to), 70.0f, 1e-2f);
  Quaternion q = from;
  int steps = 0;
  // Compares components exactly, so the last step has to return the target itself and not a blend
  // close to it. The limit of 100 ends the loop if that never happens.
  while (!(q.x == to.x && q.y == to.y && q.z == to.z && q.w == to.w) && steps < 100) {
    q = Quaternion::RotateTowards(q, to, 30);
    ++steps;
  }
  EXPECT_EQ(steps, 4);  // 30, 60, 90, then exactly `to`
}

}  // namespace
}  // namespace engine
