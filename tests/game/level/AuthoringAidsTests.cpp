// The layout helpers level tools use: Bezier sampling, even resampling and spiral stacks.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/AuthoringAids.h"

namespace game {
namespace {

using engine::Vector3;

TEST(AuthoringAids, BezierSamplesRunFromFirstToLastControlPoint) {
  const Vector3 p0(0, 0, 0), p1(0, 3, 0), p2(3, 3, 0), p3(3, 0, 0);
  for (int n : {2, 5, 7}) {
    auto pts = BizierRouteB::Sample(p0, p1, p2, p3, n);
    ASSERT_EQ(pts.size(), static_cast<size_t>(n)) << n;
    EXPECT_EQ(pts.front(), p0);
    EXPECT_LT(Vector3::Distance(pts.back(), p3), 1e-5f);
  }
  // The middle of a symmetric curve: (1.5, 2.25).
  auto five = BizierRouteB::Sample(p0, p1, p2, p3, 5);
  EXPECT_LT(Vector3::Distance(five[2], Vector3(1.5f, 2.25f, 0)), 1e-5f);
  EXPECT_TRUE(BizierRouteB::Sample(p0, p1, p2, p3, 1).empty());
}

TEST(AuthoringAids, ResampleSpacesPointsEvenlyAlongTheWholeLine) {
  // An L of lengths 6 and 4: 11 points, 1 apart, the corner among them.
  auto pts = SimplePointCreator::Resample({{0, 0, 0}, {6, 0, 0}, {6, 0, 4}}, 11);
  ASSERT_EQ(pts.size(), 11u);
  for (size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(Vector3::Distance(pts[i - 1], pts[i]), 1.0f, 1e-4f) << i;
  EXPECT_LT(Vector3::Distance(pts[6], Vector3(6, 0, 0)), 1e-4f);
  EXPECT_EQ(pts.back(), Vector3(6, 0, 4));
  // Never fewer points than the line has.
  EXPECT_EQ(SimplePointCreator::Resample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 2).size(), 4u);
}

TEST(AuthoringAids, SpiralSortStacksAndTurnsChildren) {
  engine::Engine e;
  auto* root = engine::GameObject::Create("Spiral");
  for (int i = 0; i < 3; ++i) engine::GameObject::Create("Step")->transform()->SetParent(root->transform());
  auto* spiral = root->AddComponent<SpiralSortB>();
  spiral->stepHeight = 0.5f;
  spiral->stepAngle = 30;
  spiral->Sort();
  const auto& steps = root->transform()->Children();
  EXPECT_NEAR(steps[2]->localPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(steps[2]->localEulerAngles().y, 60.0f, 1e-3f);
}

}  // namespace
}  // namespace game
