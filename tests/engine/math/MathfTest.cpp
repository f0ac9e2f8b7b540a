/*
 * Checks the scalar math helpers: wrapped angles, ranges and rounding, damped motion and noise.
 * Most checks compare single calls with worked values, while damping and noise are run over many
 * steps or samples and tested for properties such as bounds and direction.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// The difference is wrapped into half a turn either way: 0 to 190 becomes 190 - 360 = -170, while
// exactly 180 stays positive.
TEST(Mathf, AngleHelpersWrapTheShortWay) {
  struct Case {
    float a, b, delta;
  };
  const Case cases[] = {
      {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 190, -170}, {-720, 30, 30}, {45, 45 + 360 * 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
    EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f);
    // The result isn't wrapped again: going from 350 to 10 ends at 350 + 20 = 370.
    EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 1.0f), c.a + c.delta, 1e-3f);
    EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 2.0f), c.a + c.delta, 1e-3f);  // t clamps
  }
  // MoveTowardsAngle takes the short way and never passes the target.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
  // Only 20 degrees remain, so a step of 50 lands on the target, given as 10 and not as 370.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f);
}

TEST(Mathf, ScalarHelpers) {
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
  // Negative input wraps up into the range, where fmod would return -0.5.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 3.0f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
  // One trip up and back is 6 long, so 7 is 1 into the next climb.
  EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
  // An empty range answers 0 instead of dividing by zero.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1.0f);
  // Halves round to even.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  // The sum is one float step above 1, the smallest difference possible there.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    float start, target, smoothTime, maxSpeed, dt;
  };
  const Case cases[] = {
      {0, 10, 0.3f, Mathf::Infinity, 1.0f / 60.0f},
      {10, -5, 0.5f, Mathf::Infinity, 1.0f / 30.0f},
      {0, 10, 0.05f, Mathf::Infinity, 0.5f},  // a step much longer than the smoothing time
      {0, 100, 0.2f, 20.0f, 1.0f / 60.0f},    // speed-limited
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " dt " << c.dt);
    // Multiplying by dir makes rising and falling cases share the same checks: a positive product
    // means movement towards the target, or a position past it.
    float v = c.start, vel = 0.0f, dir = c.target > c.start ? 1.0f : -1.0f;
    float prev = v;
    for (float t = 0; t < 10.0f; t += c.dt) {
      v = Mathf::SmoothDamp(v, c.target, vel, c.smoothTime, c.maxSpeed, c.dt);
      ASSERT_GE((v - prev) * dir, -1e-6f) << "moved away from the target";
      ASSERT_LE((v - c.target) * dir, 0.0f) << "overshot";
      if (c.maxSpeed < Mathf::Infinity) {
        // At 20 units per second and 1/60 s a step may cover about 0.333, with 1% allowed for
        // rounding.
        ASSERT_LE(std::abs(v - prev), c.maxSpeed * c.dt * 1.01f);
      }
      prev = v;
    }
    EXPECT_NEAR(v, c.target, 1e-3f);
  }
  // A velocity that would carry past the target snaps onto it and stops.
  float fast = 100.0f;
  // At 100 units per second a step of 0.1 s would travel 10 units with only 0.1 left to go.
  EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10.0f, fast, 0.3f, Mathf::Infinity, 0.1f), 10.0f);
  EXPECT_EQ(fast, 0.0f);
  float vel = 3.0f;
  // A zero time step must change neither the value nor the velocity.
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, vel, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(vel, 3.0f);
}

TEST(Mathf, PerlinNoiseIsSmoothAndInRange) {
  // Each starts at the opposite end of the range, so the first sample replaces both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      float x = i * 0.173f - 7.0f, y = j * 0.131f + 3.0f;
      float n = Mathf::PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
      // Gradient noise: tiny steps give tiny changes.
      ASSERT_NEAR(Mathf::PerlinNoise(x + 1e-3f, y), n, 0.01f);
    }
  }
  // A constant 0.5 would pass the checks in the loop; this demands that the noise really spreads
  // out.
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
  EXPECT_NEAR(Mathf::PerlinNoise(3.0f, -2.0f), 0.5f, 1e-5f);  // zero at lattice points
  EXPECT_EQ(Mathf::PerlinNoise(1.37f, 8.21f), Mathf::PerlinNoise(1.37f, 8.21f));
}

}  // namespace
}  // namespace engine
