// Parkour areas: holding counts switching the navigation pieces, stage lookups clamped to
// the world's areas, and the suicide points that lie far enough ahead.
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "tests/game/bots/BotTestSupport.h"

namespace game {
namespace {

using bots_test::GapCourse;
using engine::GameObject;
using engine::Vector3;

TEST(ParkourArea, PiecesGoOnWithTheFirstHolderAndOffAfterTheLast) {
  auto eng = test::MakeGameTestEngine("bots-area-count");
  GapCourse course(0, false);
  eng->RunFrames(1);
  ParkourArea* area = course.area[0];
  EXPECT_FALSE(course.link->enabled());  // off from the first enable on
  engine::NavMeshPath path;
  engine::NavMesh::CalculatePath({0, 0, 0}, {0, 0, 20}, engine::NavMesh::AllAreas, path);
  EXPECT_NE(path.status, engine::NavMeshPathStatus::PathComplete);

  area->Connect();
  area->Connect();
  EXPECT_TRUE(course.link->enabled());
  engine::NavMesh::CalculatePath({0, 0, 0}, {0, 0, 20}, engine::NavMesh::AllAreas, path);
  EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
  area->Disconnect();
  EXPECT_TRUE(course.link->enabled());
  area->Disconnect();
  EXPECT_FALSE(course.link->enabled());
  area->Disconnect();  // unmatched: logged, the count stays at 0
  EXPECT_EQ(area->ConnectCount(), 0);
  area->Connect();
  EXPECT_TRUE(course.link->enabled());
}

TEST(ParkourAreaManager, StageLookupsAreClampedToTheWorldsAreas) {
  auto eng = test::MakeGameTestEngine("bots-area-lookup");
  GapCourse course(5);
  eng->RunFrames(1);
  ParkourAreaManager* m = course.areas;
  EXPECT_EQ(m->TotalArea(), 2);
  EXPECT_EQ(m->LastAreaIndex(), 6);
  EXPECT_EQ(course.area[1]->Index(), 1);
  struct Case {
    int stage;
    int area;
  };
  for (Case k : {Case{0, 0}, Case{5, 0}, Case{6, 1}, Case{40, 1}}) {
    SCOPED_TRACE(k.stage);
    EXPECT_EQ(m->GetArea(k.stage), course.area[k.area]);
  }
  // Points of stage 5 up to, not including, stage 6; and of both.
  EXPECT_EQ(m->GetArea(5, 6).size(), 3u);
  auto all = m->GetArea(0, 99);
  ASSERT_EQ(all.size(), 3u);  // the end clamps to the last area, which is left out
  EXPECT_FLOAT_EQ(all.front()->position().z, -8);
}

TEST(ParkourArea, ASuicidePointCountsOnlyBeyondTheFrontDistance) {
  auto eng = test::MakeGameTestEngine("bots-area-front");
  GapCourse course;
  ParkourArea* area = course.area[0];
  GameObject* bot = GameObject::Create("Bot");
  bot->transform()->SetPosition({0, 0, -8});
  std::vector<BotSuicidePoint*> points;
  for (float z : {-20.0f, -2.0f, -1.9f, 0.0f}) {  // behind, exactly 6 ahead, a little more, more
    GameObject* p = GameObject::Create("K");
    p->transform()->SetPosition({0, 0, z});
    points.push_back(p->AddComponent<BotSuicidePoint>());
    area->SuicidePoints.emplace_back(points.back());
  }
  EXPECT_FALSE(area->IsFrontOf({0, 0, -2}, *bot->transform()));
  auto valid = area->GetValidSuicidePoints(*bot->transform());
  ASSERT_EQ(valid.size(), 2u);
  EXPECT_EQ(valid[0], points[2]);
  EXPECT_EQ(valid[1], points[3]);

  bot->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));  // facing back
  valid = area->GetValidSuicidePoints(*bot->transform());
  ASSERT_EQ(valid.size(), 1u);
  EXPECT_EQ(valid[0], points[0]);
}

}  // namespace
}  // namespace game
