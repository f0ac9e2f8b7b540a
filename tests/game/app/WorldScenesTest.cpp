// The world scenes written by tools/levels/make_levels.py: they load without errors and
// carry, per stage in catalogue order, a course line for the autopilot that starts at the
// stage's start point; their roads bake into a navigation mesh under every start point; their
// scenery stands clear of every course line, with nothing the rider or a bot could touch.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid (a data folder per test process)

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureScroller.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "game/app/StageCourseB.h"
#include "game/level/pickups/CoinB.h"
#include "game/level/pickups/GetPointB.h"
#include "game/level/pickups/WatchAdsTriggerB.h"
#include "game/world/SceneryB.h"

namespace game {
namespace {

TEST(WorldScenes, LoadCleanlyWithOneCourseLinePerStageInOrder) {
  for (std::string world : {"Meadow", "Canyon", "Glacier", "Skyline"}) {
    SCOPED_TRACE(world);
    engine::Log::SetConsoleEnabled(false);
    engine::DataFolder::Set(::testing::TempDir() + "world_scenes-" + std::to_string(getpid()));
    engine::Engine eng;
    eng.AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    engine::LogCapture log;
    ASSERT_NE(engine::SceneManager::LoadScene(world), nullptr);
    eng.RunFrames(2);
    // Water flows: its texture slides from frame to frame.
    if (engine::GameObject* water = engine::GameObject::Find("Water")) {
      auto material = water->GetComponent<engine::MeshRenderer>()->sharedMaterial();
      ASSERT_NE(material, nullptr);
      ASSERT_NE(water->GetComponent<engine::TextureScroller>(), nullptr);
      const engine::Vector2 before = material->mainTextureOffset();
      eng.RunFrames(30);
      EXPECT_GT((material->mainTextureOffset() - before).magnitude(), 0.005f);
    }
    for (const auto& line : log.Lines()) EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;

    std::string lower = world;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
    StageCourseB* course = StageCourseB::Find("stage_" + lower + "_1");
    ASSERT_NE(course, nullptr);
    engine::Vector3 lastEnd;
    std::vector<StageCourseB*> courses;
    for (int i = 1; i <= 6; ++i) {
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
      courses.push_back(course);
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

    // Scenery: built into meshes, drawn without shadows, nothing solid, nothing baked, and
    // every piece at least 6 m (besides its own half width) from every course line.
    const auto chunks = engine::GameObject::FindObjectsOfType<SceneryB>();
    ASSERT_GE(chunks.size(), 6u);
    size_t items = 0;
    for (SceneryB* chunk : chunks) {
      auto* renderer = chunk->gameObject()->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      ASSERT_NE(renderer->meshOf(), nullptr);
      EXPECT_GT(renderer->meshOf()->vertexCount(), 0);
      EXPECT_EQ(renderer->shadowCastingMode(), engine::ShadowCastingMode::Off);
      EXPECT_TRUE(chunk->gameObject()->GetComponentsInChildren<engine::Collider>(true).empty());
      EXPECT_TRUE(chunk->gameObject()->GetComponentsInChildren<engine::NavMeshSource>(true).empty());
      for (const SceneryItemB& item : chunk->items) {
        ++items;
        engine::MeshCombiner probe;
        EXPECT_TRUE(SceneryB::AddModel(item, probe)) << item.kind;
        const float clearance = 6.0f + std::max(item.size.x, item.size.z) / 2;
        for (StageCourseB* c : courses)
          ASSERT_GT(c->DistanceTo(item.position), clearance)
              << item.kind << " at " << item.position.x << ", " << item.position.z << " by " << c->StageID;
      }
    }
    EXPECT_GT(items, 100u);
    engine::Log::SetConsoleEnabled(true);
  }
}

}  // namespace
}  // namespace game
