// The bots' view of the generated world scenes: one parkour area per stage, and a bot that
// runs a whole world from the first area to the gate, jumping every gap on its links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/bots/ParkourBotManager.h"
#include "tests/game/GameTestEngine.h"

namespace game {
namespace {

// Rides the generated world scenes with bots, once per world in each of two ways. The first test
// sends one bot through all six stages and compares its jumps with the links counted in the scene;
// the second puts one bot on each stage and makes it keep choosing to die. Each case pairs a scene
// with the number of its first stage, and stage numbers run on across worlds, six to a world. Both
// tests load the scene, set up the bot manager, create bots and step frames, with the log captured
// from before the scene load.
struct WorldCase {
  const char* world;
  int firstStage;
};

class WorldCourse : public ::testing::TestWithParam<WorldCase> {};

TEST_P(WorldCourse, ABotRunsEveryAreaAndJumpsEveryGap) {
  auto eng = test::MakeGameTestEngine("bots-world");
  engine::LogCapture log;
  ASSERT_NE(engine::SceneManager::LoadScene(GetParam().world), nullptr);
  ParkourAreaManager* areas = ParkourAreaManager::Ins();
  ASSERT_NE(areas, nullptr);
  EXPECT_EQ(areas->TotalArea(), 6);
  EXPECT_EQ(areas->startIndex, GetParam().firstStage);
  // Counted from the scene itself, so the expected number of jumps follows the course when it is
  // regenerated.
  size_t links = 0;
  for (const auto& area : areas->areas) {
    ASSERT_TRUE(area.alive());
    EXPECT_GE(area->Points.size(), 3u);
    links += area->links.size();
    for (const auto& link : area->links) EXPECT_FALSE(link->enabled());  // nobody holds it yet
  }
  EXPECT_GE(links, 6u);

  auto* manager = engine::GameObject::Create("Bots")->AddComponent<ParkourBotManager>();
  manager->Initialize(std::make_shared<ProfileData>("Me", GetParam().firstStage, true));
  manager->bot = engine::Resources::Load<engine::Prefab>("Prefabs/Bots/BikerBot");
  manager->test = true;
  manager->testStartIndex = GetParam().firstStage;
  // The end is one past the last stage: Canyon starts at 6 and ends at 12, which is the stage the
  // profile must show after the run.
  manager->testEndIndex = GetParam().firstStage + 6;
  ParkourBot* bot = manager->CreateBot(false);
  ASSERT_NE(bot, nullptr);

  size_t jumps = 0;
  bool wasJumping = false;
  int lastStage = bot->Profile()->Stage();
  const bool done = eng->RunUntil(
      [&] {
        const bool jumping = bot->controller->isJumping();
        // A jump lasts several frames, so only the change from not jumping to jumping counts.
        if (jumping && !wasJumping) ++jumps;
        wasJumping = jumping;
        // Kept for the failure message, which names the last stage seen while the bot was still
        // connected.
        if (bot->IsConnected()) lastStage = bot->Profile()->Stage();
        return !bot->IsConnected();
      },
      60 * 150);
  EXPECT_TRUE(done) << "stuck at stage " << lastStage << " near " << bot->transform()->position().x << ", "
                    << bot->transform()->position().y << ", " << bot->transform()->position().z;
  EXPECT_EQ(bot->Profile()->Stage(), GetParam().firstStage + 6);
  // Equality works both ways: a skipped link or an extra hop on flat road fails. The zero deaths
  // below rule out gaps jumped again after a respawn.
  EXPECT_EQ(jumps, links);
  EXPECT_EQ(bot->dieCount(), 0);
  for (const auto& line : log.Lines()) EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;
  engine::Resources::ClearCache();
  engine::Log::SetConsoleEnabled(true);
}

TEST_P(WorldCourse, BotsThatKeepChoosingToDieFallOrCrashAndRespawnOnTheCourse) {
  auto eng = test::MakeGameTestEngine("bots-world-die");
  engine::LogCapture log;
  ASSERT_NE(engine::SceneManager::LoadScene(GetParam().world), nullptr);
  auto* manager = engine::GameObject::Create("Bots")->AddComponent<ParkourBotManager>();
  manager->Initialize(std::make_shared<ProfileData>("Me", GetParam().firstStage, true));
  manager->bot = engine::Resources::Load<engine::Prefab>("Prefabs/Bots/BikerBot");
  manager->test = true;
  std::vector<ParkourBot*> bots;
  for (int stage = 0; stage < 6; ++stage) {
    manager->testStartIndex = GetParam().firstStage + stage;
    // A range of one stage keeps each bot on its own area, so a death can be put down to that
    // stage.
    manager->testEndIndex = manager->testStartIndex + 1;
    ParkourBot* bot = manager->CreateBot(false);
    ASSERT_NE(bot, nullptr);
    // Far more deaths than the run should produce, so that the limit does not end a bot's run
    // early.
    bot->maxDie = 1000;
    bot->testConfig.DieRatio = 1;
    bot->UpdateConfigs();
    // The new ratio is applied first, then the delay between death checks is set to zero and its
    // next time is drawn again.
    bot->checkDieDelay.SetTime(0, 0);
    bot->checkDieDelay.ResetNextTime();
    bots.push_back(bot);
  }
  int stagesWithSuicides = 0;
  for (const auto& area : ParkourAreaManager::Ins()->areas) stagesWithSuicides += area->SuicidePoints.empty() ? 0 : 1;
  eng->RunFrames(60 * 30);
  int died = 0;
  for (ParkourBot* bot : bots) {
    if (bot->dieCount() > 0) ++died;
    // Respawned on its course, never lost below it.
    if (bot->isAlive() && !bot->IsSuiciding()) {
      EXPECT_GT(bot->transform()->position().y, -5);
    }
  }
  // One stage with suicide points may go without a death: with points on all six, five bots must
  // have died. The minimum of four below keeps this from passing on a course with hardly any
  // points.
  EXPECT_GE(died, stagesWithSuicides - 1);
  EXPECT_GE(stagesWithSuicides, 4);
  for (const auto& line : log.Lines()) EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;
  engine::Resources::ClearCache();
  engine::Log::SetConsoleEnabled(true);
}

// The last argument names each case after its world. GoogleTest needs those names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Worlds, WorldCourse,
                         ::testing::Values(WorldCase{"Meadow", 0}, WorldCase{"Canyon", 6}, WorldCase{"Glacier", 12},
                                           WorldCase{"Skyline", 18}),
                         [](const auto& info) { return std::string(info.param.world); });

}  // namespace
}  // namespace game
