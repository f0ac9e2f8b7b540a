/*
 * Checks the random generator from two sides: a seed or a saved state must replay the same stream,
 * and every draw must stay inside its range. The generator is one shared static state, so each
 * test seeds it before drawing, and adding, removing or reordering draws changes the values that
 * follow.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// One pass over every call, so a seed pins all of them.
std::vector<float> Draw() {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::value());
    out.push_back(static_cast<float>(Random::Range(-5, 17)));
    out.push_back(Random::Range(-2.5f, 9.0f));
    Vector2 c = Random::insideUnitCircle();
    Vector3 s = Random::onUnitSphere();
    Quaternion q = Random::rotation();
    out.insert(out.end(), {c.x, c.y, s.x, s.y, s.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST(Random, SameSeedRepeatsTheRun) {
  Random::InitState(1234);
  std::vector<float> a = Draw();
  Random::InitState(1234);
  std::vector<float> b = Draw();
  EXPECT_EQ(a, b);
  Random::InitState(1235);
  EXPECT_NE(Draw(), a);

  // Saving the state mid-run replays from there.
  Random::InitState(99);
  // Moves the stream off its seeded start, so the state saved next is a mid-run one.
  Draw();
  Random::State saved = Random::state();
  std::vector<float> c = Draw();
  Random::SetState(saved);
  EXPECT_EQ(Draw(), c);
}

TEST(Random, RangesStayInBounds) {
  Random::InitState(7);
  int counts[5] = {};
  // Staying in (2, 5] does not prove that 5 can come up, so this flag records it.
  bool sawSwappedTop = false;
  for (int i = 0; i < 5000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    int k = Random::Range(0, 5);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 5);
    ++counts[k];
    int s = Random::Range(5, 2);  // swapped: (2, 5]
    ASSERT_GT(s, 2);
    ASSERT_LE(s, 5);
    sawSwappedTop |= s == 5;
    float f = Random::Range(-3.0f, -1.0f);
    ASSERT_GE(f, -3.0f);
    ASSERT_LE(f, -1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    Quaternion q = Random::rotation();
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
  for (int n : counts) EXPECT_GT(n, 800);  // roughly uniform (expect 1000 each)
  EXPECT_TRUE(sawSwappedTop);
  EXPECT_EQ(Random::Range(3, 3), 3);
  // The integer upper bound is exclusive, which leaves INT32_MIN as the sole result.
  EXPECT_EQ(Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
  // The span here is 4294967295, too large for a signed 32-bit difference.
  int wide = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

}  // namespace
}  // namespace engine
