/*
 * Checks the easing curves as plain functions of time, with no engine or frames involved. One test
 * walks the enum for the rules the curves share, one compares chosen points with worked values,
 * and one samples curves that leave the 0 to 1 range. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::Easing;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  // The loop covers the enum values from Linear to InOutBounce, so a curve declared after
  // InOutBounce goes unchecked until this bound moves.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    SCOPED_TRACE(Easing::Name(e));
    EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
    // Out of range times clamp to the ends.
    EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 2.0f), 1.0f);
    float mid = Easing::Evaluate(e, 0.5f);
    EXPECT_TRUE(std::isfinite(mid));
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // In and Out variants mirror each other: InBounce at 0.5 is 1 - 0.765625 = 0.234375. The circle
  // rows come out even: InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutQuint, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Easing::Name(c.ease));
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, BackAndElasticOvershootTheEnd) {
  float maxBack = 0.0f, maxElastic = 0.0f, minInBack = 0.0f;
  // Samples run from 0.01 to 0.99; the two ends are left out because the curves are exactly 0 and
  // 1 there.
  for (int i = 1; i < 100; ++i) {
    float t = i / 100.0f;
    maxBack = std::max(maxBack, Easing::Evaluate(Ease::OutBack, t));
    maxElastic = std::max(maxElastic, Easing::Evaluate(Ease::OutElastic, t));
    minInBack = std::min(minInBack, Easing::Evaluate(Ease::InBack, t));
  }
  EXPECT_GT(maxBack, 1.05f);
  EXPECT_GT(maxElastic, 1.05f);
  EXPECT_LT(minInBack, -0.05f);
  // A larger overshoot goes further.
  engine::EaseParams big;
  big.overshoot = 4.0f;
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f, big), Easing::Evaluate(Ease::OutBack, 0.7f));
}
