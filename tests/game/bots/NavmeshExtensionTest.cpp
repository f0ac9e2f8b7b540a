// The navigation helpers on the gap course: path lengths over the link, moves stopped by
// the mesh's edge, and the furthest and nearest points by path.
#include <gtest/gtest.h>

#include "orvextension/NavmeshExtension.h"
#include "tests/game/bots/BotTestSupport.h"

namespace game {
namespace {

using engine::Vector3;
using OrvExtension::NavmeshExtension;

TEST(NavmeshExtension, PathLengthsMovesAndPicksFollowTheMesh) {
  auto eng = test::MakeGameTestEngine("bots-navext");
  bots_test::GapCourse course;
  eng->RunFrames(1);
  // Ends off the mesh are brought down to it first; the path crosses the gap on its link.
  const float length = NavmeshExtension::TotalNavmeshPathMagnitude({0, 5, -8}, {0, 0, 20});
  EXPECT_NEAR(length, 28, 1.0f);
  EXPECT_FLOAT_EQ(NavmeshExtension::TotalNavmeshPathMagnitude({100, 0, 0}, {0, 0, 20}), 0);

  struct Move {
    Vector3 direction;
    float distance;
    Vector3 expected;
  };
  for (Move m : {Move{{0, 0, 5}, 3, {0, 0.12f, 3}}, Move{{1, 0, 0}, 10, {2.5f, 0.12f, 0}}, Move{{0, 0, 0}, 4, {0, 0.12f, 0}}}) {
    SCOPED_TRACE(testing::Message() << m.direction.x << " " << m.direction.z);
    Vector3 got = NavmeshExtension::GetMovablePoint({0, 0.12f, 0}, m.direction, m.distance);
    EXPECT_NEAR(got.x, m.expected.x, 0.3f);  // the edge within a voxel
    EXPECT_NEAR(got.z, m.expected.z, 0.15f);
  }

  engine::GameObject* at = engine::GameObject::Create("At");
  at->transform()->SetPosition({0, 0.12f, 0});
  auto fan = NavmeshExtension::GetMovablePoints(*at->transform(), 2);
  ASSERT_EQ(fan.size(), 41u);
  EXPECT_NEAR(fan[0].z, 2, 0.15f);
  EXPECT_LT(fan[1].x, 0);  // turned left first
  EXPECT_GT(fan[2].x, 0);

  const std::vector<Vector3> points = {{0, 0, -5}, {0, 0, 30}, {0, 0, 20}};
  EXPECT_EQ(NavmeshExtension::GetFurthestInNav(points, {0, 0, 0}).z, 30);
  EXPECT_EQ(NavmeshExtension::GetFurthestInNav({}, {0, 0, 0}).z, 0);
  engine::GameObject* near = engine::GameObject::Create("Near");
  near->transform()->SetPosition({0, 0, 12});
  engine::GameObject* far = engine::GameObject::Create("Far");
  far->transform()->SetPosition({0, 0, -9});
  std::vector<engine::Component*> candidates = {far->transform(), near->transform()};
  EXPECT_EQ(NavmeshExtension::GetNearestInNav(candidates, {0, 0, 4}), near->transform());  // 8 m, not 13
  EXPECT_EQ(NavmeshExtension::GetNearestInNav({}, {0, 0, 0}), nullptr);
}

}  // namespace
}  // namespace game
