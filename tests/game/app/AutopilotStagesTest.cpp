// The autopilot rides every stage of every world scene headless: placed at a stage's start
// point it rides into that stage's checkpoint, which unlocks the stage once, then follows the
// stage's course line to the next stage's start point (or into the gate), alive, and on into
// the next checkpoint. The rider comes from its template; the stage flow managers are left out,
// the game flow (which stores each unlock) is in.
#include <gtest/gtest.h>

#include "tests/game/GameTestEngine.h"
#include <unistd.h>  // Required for: getpid (a data folder per test process)

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/tween/TweenSystem.h"
#include "game/app/Autopilot.h"
#include "game/app/GameFlow.h"
#include "game/app/StageCourseB.h"
#include "game/app/StageRide.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/InputManagerB.h"
#include "game/data/DataManagerB.h"
#include "game/data/WorldData.h"
#include "game/world/CheckPointB.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kStagesPerWorld = 6;

class AutopilotStage : public ::testing::TestWithParam<std::pair<const char*, int>> {
 protected:
  void SetUp() override {
    eng = test::MakeGameTestEngine("autopilot_stages");
    GameFlow::Install();
    engine::TweenSystem::Install(*eng);  // movers and ships
    ASSERT_NE(engine::SceneManager::LoadScene(GetParam().first), nullptr);
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<InputManagerB>();
    auto* gm = managers->AddComponent<GameplayManagerB>();
    GameObject::Create("Stick")->AddComponent<ControlPositionJoyStick>();
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = engine::Instantiate(prefab);
    ASSERT_NE(go, nullptr);
    rider = go->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    gm->player.Reset(rider);
    rider->SetIsActivated(true);
    eng->RunFrames(2);
  }
  void TearDown() override {
    engine::Input::ClearSimulatedAxis("Horizontal");
    engine::Input::ClearSimulatedAxis("Vertical");
    eng.reset();
    engine::Log::SetConsoleEnabled(true);
  }
  std::unique_ptr<engine::Engine> eng;
  Biker* rider = nullptr;
};

TEST_P(AutopilotStage, RidesFromTheStartPointToTheEndOfTheCourse) {
  std::string world = GetParam().first;
  const int stage = GetParam().second;
  for (char& ch : world) ch = static_cast<char>(std::tolower(ch));
  StageCourseB* course = StageCourseB::Find("stage_" + world + "_" + std::to_string(stage));
  ASSERT_NE(course, nullptr);
  GameObject* start = GameObject::Find("Stage" + std::to_string(stage) + "/CheckPoint/StartPoint");
  ASSERT_NE(start, nullptr);
  // Its own checkpoint stands just ahead of the start point, the next stage's on the way
  // (the gate ends the last stage instead); both locked.
  auto stageData = [&](int n) {
    return engine::Resources::Load<StageData>(std::string("Datas/Stages/") + GetParam().first + "/Stage" + std::to_string(n));
  };
  std::shared_ptr<StageData> own = stageData(stage);
  ASSERT_NE(own, nullptr);
  own->SetIsUnlocked(false);
  std::shared_ptr<StageData> next;
  if (stage < kStagesPerWorld) next = stageData(stage + 1);
  if (next) next->SetIsUnlocked(false);
  const int countBefore = DataManagerB::StageUnlockedCount();
  std::vector<StageData*> unlocked;
  int countAtOwn = -1;
  GameObject* listener = GameObject::Create("Listener");
  CheckPointB::OnUnlockStage.Add(listener, [&](StageData* data) {
    unlocked.push_back(data);
    if (data == own.get()) countAtOwn = DataManagerB::StageUnlockedCount();
  });

  rider->SetPosition(start->transform(), false);
  eng->RunFrames(10);
  EXPECT_TRUE(unlocked.empty()) << "the start point lies outside the checkpoint";

  auto* pilot = GameObject::Create("Autopilot")->AddComponent<Autopilot>();
  pilot->followNext = false;
  StageRide ride;
  RideCourse(*eng, *rider, *pilot, *course, 60.0f, ride);
  const Vector3 pos = rider->transform()->position();
  const Vector3 end = course->points.back().position;
  EXPECT_TRUE(ride.finished) << "stopped before point " << pilot->PointIndex() << " of " << course->points.size()
                             << " at " << pos.x << ", " << pos.y << ", " << pos.z << " after " << ride.seconds << " s";
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_LT(Vector3::Distance(Vector3(pos.x, 0, pos.z), Vector3(end.x, 0, end.z)), 2.0f);
  EXPECT_NEAR(pos.y, end.y, 0.5f);

  // The stage's own checkpoint: unlocked, counted and announced once.
  EXPECT_TRUE(own->IsUnlocked());
  ASSERT_FALSE(unlocked.empty());
  EXPECT_EQ(unlocked[0], own.get());
  EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), own.get()), 1);
  EXPECT_EQ(countAtOwn, countBefore + 1);
  if (stage < kStagesPerWorld) {
    // The course ends at the next start point; coasting on carries the rider into the next
    // checkpoint.
    eng->RunFrames(90);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsUnlocked());
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked[1], next.get());
    EXPECT_EQ(DataManagerB::StageUnlockedCount(), countBefore + 2);
  } else {
    EXPECT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(DataManagerB::StageUnlockedCount(), countBefore + 1);
  }
}

std::vector<std::pair<const char*, int>> EveryStage() {
  std::vector<std::pair<const char*, int>> all;
  for (const char* world : {"Meadow", "Canyon", "Glacier", "Skyline"})
    for (int stage = 1; stage <= kStagesPerWorld; ++stage) all.emplace_back(world, stage);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Worlds, AutopilotStage, ::testing::ValuesIn(EveryStage()),
                         [](const auto& info) { return std::string(info.param.first) + std::to_string(info.param.second); });

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(AutopilotInstall, OneKeptAcrossWorldLoadsThatPicksUpTheNewWorldsCourse) {
  engine::Log::SetConsoleEnabled(false);
  engine::DataFolder::Set(::testing::TempDir() + "autopilot_install-" + std::to_string(getpid()));
  engine::Engine eng;
  ASSERT_NE(engine::SceneManager::LoadScene("Meadow"), nullptr);
  Autopilot* pilot = Autopilot::Install();
  ASSERT_NE(pilot, nullptr);
  EXPECT_EQ(Autopilot::Install(), pilot);
  engine::Ref<Autopilot> kept(pilot);
  ASSERT_NE(engine::SceneManager::LoadScene("Canyon"), nullptr);
  eng.RunFrames(1);
  ASSERT_TRUE(kept.alive());
  EXPECT_EQ(Autopilot::Install(), pilot);
  // Without a rider it holds no course yet; the courses it will pick from are Canyon's.
  size_t index = 0;
  StageCourseB* nearest = StageCourseB::Nearest(engine::Vector3(0, 0, 3), &index);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->StageID, "stage_canyon_1");
  EXPECT_EQ(index, 1u);
  engine::Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
