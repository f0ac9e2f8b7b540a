// The world scenes written by tools/levels/make_levels.py: they load without errors and
// carry, per stage in catalogue order, a course line for the autopilot that starts at the
// stage's start point; their roads bake into a navigation mesh under every start point.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid (a data folder per test process)

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "game/app/StageCourseB.h"
#include "game/level/pickups/CoinB.h"
#include "game/level/pickups/GetPointB.h"
#include "game/level/pickups/WatchAdsTriggerB.h"

namespace game {
namespace {

TEST(WorldScenes, LoadCleanlyWithOneCourseLinePerStageInOrder) {
  for (std::string world : {"Meadow", "Canyon"}) {
    SCOPED_TRACE(world);
    engine::Log::SetConsoleEnabled(false);
    engine::DataFolder::Set(::testing::TempDir() + "world_scenes-" + std::to_string(getpid()));
    engine::Engine eng;
    eng.AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    engine::LogCapture log;
    ASSERT_NE(engine::SceneManager::LoadScene(world), nullptr);
    eng.RunFrames(2);
    for (const auto& line : log.Lines()) EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;

    std::string lower = world;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
    StageCourseB* course = StageCourseB::Find("stage_" + lower + "_1");
    ASSERT_NE(course, nullptr);
    engine::Vector3 lastEnd;
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(course, nullptr);
      EXPECT_EQ(course->StageID, "stage_" + lower + "_" + std::to_string(i));
      ASSERT_GE(course->points.size(), 3u);
      engine::GameObject* start = engine::GameObject::Find("Stage" + std::to_string(i) + "/CheckPoint/StartPoint");
      ASSERT_NE(start, nullptr);
      EXPECT_LT(engine::Vector3::Distance(course->points.front().position, start->transform()->position()), 0.01f);
      engine::NavMeshHit hit;
      EXPECT_TRUE(engine::NavMesh::SamplePosition(start->transform()->position(), hit, 1.0f, engine::NavMesh::AllAreas));
      EXPECT_LT(hit.distance, 0.5f);
      // Each course runs on to the next stage's start point, just short of its checkpoint.
      if (i > 1) {
        EXPECT_NEAR(engine::Vector3::Distance(course->points.front().position, lastEnd), 0.0f, 1e-3f);
      }
      lastEnd = course->points.back().position;
      course = course->next.get();
    }
    EXPECT_EQ(course, nullptr);  // the last stage's course ends at the gate
    // The pickups of the stage descriptions, with their records.
    EXPECT_GE(engine::GameObject::FindObjectsOfType<CoinB>().size(), 10u);
    for (auto* point : engine::GameObject::FindObjectsOfType<GetBoosterPointB>()) EXPECT_NE(point->booster, nullptr);
    EXPECT_FALSE(engine::GameObject::FindObjectsOfType<GetBoosterPointB>().empty());
    for (auto* point : engine::GameObject::FindObjectsOfType<GetSkinPointB>()) EXPECT_NE(point->shopData, nullptr);
    EXPECT_FALSE(engine::GameObject::FindObjectsOfType<GetSkinPointB>().empty());
    EXPECT_FALSE(engine::GameObject::FindObjectsOfType<WatchAdsTriggerB>().empty());
    engine::Log::SetConsoleEnabled(true);
  }
}

}  // namespace
}  // namespace game
