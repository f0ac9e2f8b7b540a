// Parkour bots and their manager: placement relative to the player, tuning by distance,
// ranking, a bot running a course (link jump, stage change, leaving), a suicide with
// respawn and the last death, the fall's time limit, and joins after the start batch.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/bots/BikerBot.h"
#include "game/bots/ParkourBotManager.h"
#include "orvextension/PoolObjects.h"
#include "tests/game/bots/BotTestSupport.h"

namespace game {
namespace {

using bots_test::GapCourse;
using engine::GameObject;
using engine::Vector3;

class TestBot : public ParkourBot {
 public:
  ENGINE_COMPONENT(TestBot)
  bool CheckGround(engine::RaycastHit&) override { return false; }
  bool CheckFront(engine::RaycastHit&) override { return false; }
  void OnConnected() override { ++connects; }
  int connects = 0;
};


ParkourBotConfigs Speed(float s) {
  ParkourBotConfigs c;
  c.MoveSpeed = s;
  return c;
}

// Areas for stages first..last, one point each at z = stage.
ParkourAreaManager* StageAreas(int first, int last) {
  GameObject* m = GameObject::Create("Areas");
  m->SetActive(false);
  auto* manager = m->AddComponent<ParkourAreaManager>();
  manager->startIndex = first;
  for (int s = first; s <= last; ++s) {
    GameObject* a = GameObject::Create("Area");
    auto* area = a->AddComponent<ParkourArea>();
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({0, 0, static_cast<float>(s)});
    area->Points.emplace_back(p->transform());
    manager->areas.emplace_back(area);
  }
  m->SetActive(true);
  return manager;
}

ParkourBotManager* MakeManager(int playerStage) {
  auto* m = GameObject::Create("Bots")->AddComponent<ParkourBotManager>();
  m->Initialize(std::make_shared<ProfileData>("Me", playerStage, true));
  return m;
}

TEST(ParkourBotManager, ABotJoinsOffsetFromThePlayerAndNeverRunsPastTheLastArea) {
  auto eng = test::MakeGameTestEngine("bots-placement");
  StageAreas(5, 30);
  ParkourBotManager* m = MakeManager(10);
  auto* bot = GameObject::Create("Bot")->AddComponent<TestBot>();
  struct Case {
    int player, minStage, offset, total;
    int start, end;
  };
  for (Case k : {Case{10, 0, -2, 5, 8, 13}, Case{28, 0, -2, 5, 25, 30}, Case{5, 2, -2, 5, 7, 12},
                 Case{0, 1, 3, 4, 6, 10}}) {
    SCOPED_TRACE(testing::Message() << "player " << k.player << " offset " << k.offset);
    m->playerProfile()->SetStage(k.player);
    m->ConnectBot(bot, BotStartConfig{k.minStage, k.offset, k.total});
    EXPECT_EQ(bot->Profile()->Stage(), k.start);
    EXPECT_EQ(bot->areaEndIndex(), k.end);
  }
  EXPECT_EQ(bot->connects, 4);
  EXPECT_TRUE(bot->IsConnected());
}

TEST(ParkourBot, TuningFollowsTheDistanceToThePlayerClampedToEachList) {
  auto eng = test::MakeGameTestEngine("bots-configs");
  StageAreas(0, 20);
  ParkourBotManager* m = MakeManager(10);
  auto* bot = GameObject::Create("Bot")->AddComponent<TestBot>();
  bot->HigherConfigs = {Speed(10), Speed(11), Speed(12), Speed(13)};
  bot->LowerConfigs = {Speed(20), Speed(21)};
  bot->testConfig = Speed(99);
  struct Case {
    int stage;
    float speed;
  };
  for (Case k : {Case{10, 10}, Case{13, 13}, Case{17, 13}, Case{9, 20}, Case{8, 21}, Case{2, 21}}) {
    SCOPED_TRACE(k.stage);
    bot->Profile()->SetStage(k.stage);
    bot->UpdateConfigs();
    EXPECT_FLOAT_EQ(bot->Configs().MoveSpeed, k.speed);
  }
  bot->SetTesting(true);
  bot->UpdateConfigs();
  EXPECT_FLOAT_EQ(bot->Configs().MoveSpeed, 99);
  (void)m;
}

class BotRace : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = test::MakeGameTestEngine("bots-race");
    course = std::make_unique<GapCourse>(0, false);
    manager = MakeManager(0);
    manager->bot = engine::Resources::Load<engine::Prefab>("Prefabs/Bots/BikerBot");
    ASSERT_NE(manager->bot, nullptr);
    manager->test = true;
    manager->testStartIndex = 0;
    manager->testEndIndex = 2;
    notices = ParkourBotManager::OnConnectNotify.Add([this](const std::string& name, bool on) {
      seen.emplace_back(name, on);
    });
  }
  void TearDown() override {
    ParkourBotManager::OnConnectNotify.Remove(notices);
    eng.reset();
    engine::Resources::ClearCache();
    engine::Log::SetConsoleEnabled(true);
  }
  ParkourBot* Join() {
    ParkourBot* b = manager->CreateBot(true);
    EXPECT_NE(b, nullptr);
    return b;
  }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<GapCourse> course;
  ParkourBotManager* manager = nullptr;
  std::vector<std::pair<std::string, bool>> seen;
  engine::SubscriptionId notices = 0;
};

TEST_F(BotRace, ABotRunsItsAreasJumpsTheLinkAndLeavesAtItsEndStage) {
  ParkourBot* bot = Join();
  ASSERT_NE(bot, nullptr);
  float leftAtZ = 0;  // where it was when it left, before the pool took it
  auto leave = bot->OnDisconnect;
  bot->OnDisconnect = [&leftAtZ, leave](ParkourBot* b) {
    leftAtZ = b->transform()->position().z;
    leave(b);
  };
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{bot->Profile()->Name, true}}));
  EXPECT_TRUE(course->link->enabled());  // the bot holds areas 0 and 1
  EXPECT_EQ(course->area[0]->ConnectCount(), 1);
  EXPECT_NEAR(bot->transform()->position().z, -8, 0.3f);

  bool jumped = false;
  ASSERT_TRUE(eng->RunUntil(
      [&] {
        jumped |= bot->controller->isJumping();
        return bot->Profile()->Stage() == 1;
      },
      60 * 15));
  EXPECT_TRUE(jumped);
  EXPECT_GT(bot->transform()->position().z, 9);
  EXPECT_EQ(course->area[0]->ConnectCount(), 0);  // finished area 0 gave it back
  EXPECT_FALSE(course->link->enabled());

  float furthest = 0;
  ASSERT_TRUE(eng->RunUntil(
      [&] {
        if (seen.size() < 2) furthest = std::max(furthest, bot->transform()->position().z);
        return seen.size() == 2;
      },
      60 * 15));
  EXPECT_EQ(seen.back(), std::make_pair(bot->Profile()->Name, false));
  // It finished at the last point and never turned back to the area's start.
  EXPECT_GT(furthest, 28.5f);
  EXPECT_GT(leftAtZ, furthest - 1.5f);
  EXPECT_TRUE(manager->createdBots().empty());
  EXPECT_EQ(course->area[1]->ConnectCount(), 0);
  EXPECT_EQ(OrvExtension::PoolObjects::Ins()->WaitingCount("BikerBot"), 1u);
}

TEST_F(BotRace, ASuicideKillsTheBotWhichRespawnsAtTheAreaStartUntilItsLastDeath) {
  GameObject* k = GameObject::Create("Crash");
  k->transform()->SetPosition({0, 0, 0});
  auto* point = k->AddComponent<BotSuicidePoint>();
  point->Type = SuicideType::Crash;
  point->CrashDistance = 1.5f;
  course->area[0]->SuicidePoints.emplace_back(point);

  ParkourBot* bot = Join();
  ASSERT_NE(bot, nullptr);
  bot->maxDie = 2;
  bot->timeRevive = 0.5f;
  bot->testConfig.DieRatio = 1;
  bot->UpdateConfigs();
  bot->checkDieDelay.SetTime(0, 0);
  bot->checkDieDelay.ResetNextTime();

  ASSERT_TRUE(eng->RunUntil([&] { return bot->IsSuiciding(); }, 60 * 10));
  // Seen after the crash's first two steps (the one at its start and the frame's).
  const Vector3 crashStart = bot->transform()->position();
  EXPECT_NEAR(crashStart.z, 0, 2.2f);
  ASSERT_TRUE(eng->RunUntil([&] { return !bot->isAlive(); }, 60 * 3));
  EXPECT_EQ(bot->dieCount(), 1);
  EXPECT_GE(Vector3::Distance(bot->transform()->position(), crashStart), 1.5f - 2 * 9 / 60.0f - 1e-3f);
  EXPECT_FALSE(bot->controller->isActivated());

  ASSERT_TRUE(eng->RunUntil([&] { return bot->isAlive(); }, 60 * 3));
  EXPECT_NEAR(bot->transform()->position().z, -8, 0.3f);  // back at the area's first point
  EXPECT_EQ(bot->areaPointIndex(), 0);
  EXPECT_TRUE(bot->IsConnected());

  // The second death is the last: it respawns once more and leaves.
  ASSERT_TRUE(eng->RunUntil([&] { return bot->dieCount() == 2 && bot->isAlive(); }, 60 * 10));
  EXPECT_FALSE(bot->IsConnected());
  ASSERT_TRUE(eng->RunUntil([&] { return seen.size() == 2; }, 60 * 3));
  EXPECT_FALSE(seen.back().second);
}

// Found in play: a bot that faced backwards past a gap took the fall point on the far edge,
// which the one-way link makes unreachable, and stood still for good.
TEST_F(BotRace, ABotGivesUpASuicidePointItCannotReachAndRacesOn) {
  manager->testStartIndex = 1;
  GameObject* k = GameObject::Create("FarEdge");
  k->transform()->SetPosition({0, 0, 4.5f});  // platform A's edge, behind the gap
  auto* point = k->AddComponent<BotSuicidePoint>();
  point->Type = SuicideType::Fall;
  course->area[1]->SuicidePoints.emplace_back(point);

  ParkourBot* bot = Join();
  ASSERT_NE(bot, nullptr);
  bot->testConfig.DieRatio = 1;
  bot->UpdateConfigs();
  bot->checkDieDelay.SetTime(0, 0);
  bot->checkDieDelay.ResetNextTime();
  bot->controller->SetPosition({0, 0, 14});
  bot->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));

  ASSERT_TRUE(eng->RunUntil([&] { return bot->suicidePoint() == point; }, 60 * 2));
  // Afterwards the point is out of its sight: the bot runs on to its end stage and leaves.
  bot->checkDieDelay.SetTime(1000, 1000);
  bot->checkDieDelay.ResetNextTime();
  const float limit = bot->suicideGiveUpTime;
  EXPECT_GT(limit, 0);
  ASSERT_TRUE(eng->RunUntil([&] { return bot->stateMachine().CurrentStateName != engine::TypeName<SuicideState>(); },
                            static_cast<int>(60 * (limit + 3))));
  EXPECT_TRUE(bot->isAlive());
  EXPECT_EQ(bot->dieCount(), 0);
  ASSERT_TRUE(eng->RunUntil([&] { return bot->Profile()->Stage() == 2; }, 60 * 10));
  EXPECT_GT(bot->transform()->position().z, 28);
}

TEST_F(BotRace, AFallThatNeverMeetsGroundEndsAfterTenSecondsDeep) {
  ParkourBot* bot = Join();
  ASSERT_NE(bot, nullptr);
  bot->gravity = 0.1f;  // far too slow to reach the depth by itself
  bot->minVelocityY = -1;
  bot->transform()->SetPosition({0, 50, 0});
  int finished = 0;
  bot->FallSuicide([&] { ++finished; });
  EXPECT_TRUE(bot->IsSuiciding());
  eng->RunFrames(60 * 10 - 6);
  EXPECT_EQ(finished, 0);
  EXPECT_GT(bot->transform()->position().y, 40);
  eng->RunFrames(12);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(bot->transform()->position().y, -45);
  EXPECT_FALSE(bot->IsSuiciding());
}

TEST_F(BotRace, TheStartBatchJoinsSilentlyAndLaterJoinsAreAnnouncedUpToMaxBot) {
  manager->startBotNum = 2;
  manager->maxBot = 3;
  manager->createDelayer.SetTime(0.5f, 0.5f);
  manager->createDelayer.ResetNextTime();
  manager->TurnOn();
  EXPECT_EQ(manager->createdBots().size(), 2u);
  EXPECT_TRUE(seen.empty());
  eng->RunFrames(40);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].second);
  eng->RunFrames(120);
  EXPECT_EQ(manager->createdBots().size(), 3u);
  EXPECT_EQ(seen.size(), 1u);
  // Avoidance follows the joining order.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(manager->createdBots()[i]->controller->Agent()->avoidancePriority(), 50 + i);

  manager->TurnOff();
  EXPECT_TRUE(manager->createdBots().empty());
  EXPECT_EQ(seen.size(), 1u);  // turning off is not announced
  EXPECT_EQ(OrvExtension::PoolObjects::Ins()->WaitingCount("BikerBot"), 3u);
}

TEST_F(BotRace, ProfilesRankByStageThenByWhoGotThereFirst) {
  auto& player = manager->playerProfile();
  player->SetStage(2);  // at load time: counts as a change
  std::vector<ParkourBot*> bots;
  for (int i = 0; i < 4; ++i) bots.push_back(Join());
  eng->RunFrames(10);
  bots[0]->Profile()->SetStage(2);  // later than the player
  bots[1]->Profile()->SetStage(3);
  eng->RunFrames(10);
  bots[2]->Profile()->SetStage(2);  // later still
  bots[3]->Profile()->SetStage(2);
  bots[3]->Profile()->LastTimeUpdate = player->LastTimeUpdate;  // a complete tie with the player
  auto ranked = manager->GetProfiles();
  ASSERT_EQ(ranked.size(), 5u);
  std::vector<const ProfileData*> want = {bots[1]->Profile().get(), player.get(), bots[3]->Profile().get(),
                                          bots[0]->Profile().get(), bots[2]->Profile().get()};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ranked[i].get(), want[i]) << i;
}

}  // namespace
}  // namespace game
