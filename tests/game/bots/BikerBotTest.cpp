// Bike bots: skins and bikes dealt once each before repeats, a foreign record kind dealt as
// none, the bots following the player through world loads in the real world scenes, and
// their riders posed as often as the camera needs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/bots/BikerBot.h"
#include "game/bots/BikerBotManager.h"
#include "game/bots/ParkourBotManager.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/CharacterAnimatorB.h"
#include "game/rider/RiderPoseAnimator.h"
#include "game/world/CheckPointB.h"
#include "game/world/WorldManager.h"
#include "tests/game/bots/BotTestSupport.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class BikeBots : public game_data_test::DataFixture {
 protected:
  void TearDown() override {
    eng.reset();
    engine::Time::SetTimeScale(1);
    engine::RenderSettings::Reset();
    DataFixture::TearDown();
  }

  // The first scene's managers, with the bots' two; the world manager and rider only with `world`.
  void Boot(bool world) {
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    eng->SetActiveScene(eng->CreateScene("Boot"));
    GameObject* managers = GameObject::Create("Managers");
    data = managers->AddComponent<DataManagerB>();
    if (world) {
      auto* gameplay = managers->AddComponent<GameplayManagerB>();
      gameplay->groundRenderer = GameObject::Create("BigGround")->AddComponent<engine::MeshRenderer>();
      GameObject* riderObject = engine::Instantiate(engine::Resources::Load<engine::Prefab>("Prefabs/Biker"),
                                                    managers->transform());
      ASSERT_NE(riderObject, nullptr);
      gameplay->player = riderObject->GetComponent<Biker>();
      worlds = managers->AddComponent<WorldManager>();
    }
    GameObject* botsObject = GameObject::Create("Bots");
    botsObject->SetActive(false);  // filled before its first enable, as the first scene is
    bots = botsObject->AddComponent<ParkourBotManager>();
    bots->bot = engine::Resources::Load<engine::Prefab>("Prefabs/Bots/BikerBot");
    bots->startBotNum = 2;
    bots->maxBot = 2;
    bots->startConfigs = {BotStartConfig{0, 0, 2}, BotStartConfig{0, 1, 2}};
    bikers = botsObject->AddComponent<BikerBotManager>();
    botsObject->SetActive(true);
  }
  bool Loaded() {
    return eng->RunUntil([this] { return data->IsLoaded(); }, 600);
  }
  // A bike bot made on `course` (areas 0 to 2), dealt a skin and a bike; null when not.
  BikerBot* GapBot() {
    bots->test = true;
    bots->testStartIndex = 0;
    bots->testEndIndex = 2;
    auto* bot = dynamic_cast<BikerBot*>(bots->CreateBot(false));
    return bot && bot->graphic && bot->graphic->Bike() && bot->graphic->CurrentModel() ? bot : nullptr;
  }

  std::unique_ptr<engine::Engine> eng;
  DataManagerB* data = nullptr;
  WorldManager* worlds = nullptr;
  ParkourBotManager* bots = nullptr;
  BikerBotManager* bikers = nullptr;
};

TEST_F(BikeBots, EverySkinAndBikeIsDealtOnceBeforeAnyRepeats) {
  Boot(false);
  ASSERT_TRUE(Loaded());
  const size_t skins = data->ShopSkins()->Datas.size();
  const size_t bikes = data->BikeDatas()->Datas.size();
  ASSERT_GE(skins, 3u);
  std::set<std::string> dealt;
  for (size_t i = 0; i < skins; ++i) {
    SkinDataB* skin = bikers->GetRandomSkinData();
    ASSERT_NE(skin, nullptr);
    dealt.insert(skin->ID);
  }
  EXPECT_EQ(dealt.size(), skins);
  EXPECT_TRUE(bikers->cloneSkinDatas().empty());
  EXPECT_NE(bikers->GetRandomSkinData(), nullptr);  // a new deal
  EXPECT_EQ(bikers->cloneSkinDatas().size(), skins - 1);

  std::set<std::string> bikeIDs;
  for (size_t i = 0; i < bikes; ++i)
    if (BikeData* bike = bikers->GetRandomBikeData()) bikeIDs.insert(bike->ID);
  EXPECT_EQ(bikeIDs.size(), bikes);
}

TEST_F(BikeBots, AnotherRecordKindInTheCatalogueDealsNoSkin) {
  Boot(false);
  ASSERT_TRUE(Loaded());
  auto& list = data->ShopSkins()->Datas;
  list.push_back(std::make_shared<HatDataB>());
  int none = 0;
  for (size_t i = 0; i < list.size(); ++i) none += bikers->GetRandomSkinData() == nullptr ? 1 : 0;
  EXPECT_EQ(none, 1);
  list.pop_back();
}

TEST_F(BikeBots, InALinkJumpTheBikeIsAirborneAndMovingAndTheRiderLiftsOff) {
  Boot(false);
  ASSERT_TRUE(Loaded());
  bots_test::GapCourse course;
  BikerBot* bot = GapBot();
  ASSERT_NE(bot, nullptr);
  BikeModel* bike = bot->graphic->Bike();
  CharacterAnimatorB* animator = bot->graphic->CurrentModel()->Animator();
  ASSERT_NE(animator, nullptr);
  eng->RunFrames(30);
  EXPECT_TRUE(bike->IsGrounded());
  EXPECT_TRUE(bike->IsMoving());
  EXPECT_FLOAT_EQ(animator->targetGroundWeight, 1);

  ASSERT_TRUE(eng->RunUntil([&] { return bot->controller->jumpTween().IsActive(); }, 60 * 10));
  eng->RunFrames(2);
  EXPECT_LT(bot->controller->Agent()->velocity().magnitude(), 0.1f);  // the agent waits on the link
  EXPECT_FALSE(bike->IsGrounded());
  EXPECT_TRUE(bike->IsMoving());
  EXPECT_TRUE(bot->isMoving);
  EXPECT_FLOAT_EQ(animator->targetGroundWeight, 0);
  ASSERT_TRUE(eng->RunUntil([&] { return !bot->controller->isJumping(); }, 60 * 3));
  eng->RunFrames(1);
  EXPECT_TRUE(bike->IsGrounded());
  EXPECT_FLOAT_EQ(animator->targetGroundWeight, 1);
}

// Near the camera a bot's rider is posed, its hands and feet put on the grips and pedals and
// its limbs solved every frame, as the player's; farther away every 2nd or 4th frame; out of
// view not at all, and at once when it comes into view. The player's rider never skips.
TEST_F(BikeBots, ARiderIsPosedEveryFrameNearTheCameraLessOftenFartherAndNotOutOfView) {
  Boot(false);
  ASSERT_TRUE(Loaded());
  bots_test::GapCourse course;
  BikerBot* bot = GapBot();
  ASSERT_NE(bot, nullptr);
  BikeModel* bike = bot->graphic->Bike();
  CharacterModelB* model = bot->graphic->CurrentModel();
  auto* pose = model->GetComponent<RiderPoseAnimator>();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(pose->ReducedDetail());
  engine::Transform* spine = model->transform()->Find("Hips/Spine");
  engine::Transform* foreArm = model->transform()->Find("Hips/Spine/Chest/UpperArmL/ForeArmL");
  engine::Transform* hand = model->transform()->Find("Hips/Spine/Chest/UpperArmL/ForeArmL/HandL");
  ASSERT_TRUE(spine && foreArm && hand);

  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<engine::Camera>();
  // The camera `distance` behind the bot looking at it, or turned away from it.
  auto place = [&](float distance, bool away) {
    engine::Transform* b = bot->transform();
    cameraObject->transform()->SetPosition(b->position() - b->forward() * distance + Vector3::up() * 2.0f);
    cameraObject->transform()->LookAt(b->position() + (away ? -b->forward() * (2 * distance + 10) : Vector3::zero()));
  };
  eng->RunFrames(20);  // under way
  ASSERT_TRUE(bot->controller->IsMoving());

  struct Case {
    const char* name;
    float distance;
    bool away;
    int posedOf16;
    int firstFrame;  // posed on the frame the camera moves there: 1 yes, 0 no, -1 by the phase
  };
  for (const Case& c : {Case{"near", 8, false, 16, 1}, Case{"middle", 30, false, 8, -1},
                        Case{"far", 60, false, 4, -1}, Case{"behind the camera", 8, true, 0, 0},
                        Case{"back in view far away", 60, false, 4, 1}}) {
    SCOPED_TRACE(c.name);
    place(c.distance, c.away);
    eng->RunFrames(1);
    if (c.firstFrame >= 0) {
      EXPECT_EQ(pose->PosedThisFrame(), c.firstFrame == 1);
    }
    int posed = 0;
    for (int i = 0; i < 16; ++i) {
      const engine::Quaternion spineBefore = spine->localRotation(), armBefore = foreArm->localRotation();
      place(c.distance, c.away);
      eng->RunFrames(1);
      posed += pose->PosedThisFrame() ? 1 : 0;
      // A frame that poses moves the bones; one that does not leaves them as they were.
      EXPECT_EQ(spine->localRotation().w != spineBefore.w || spine->localRotation().x != spineBefore.x,
                pose->PosedThisFrame());
      if (!pose->PosedThisFrame()) {
        EXPECT_TRUE(foreArm->localRotation().w == armBefore.w);
      }
      if (c.posedOf16 == 16) {
        EXPECT_LT(Vector3::Distance(hand->position(), bike->SteeringLeft->position()), 0.03f);
      }
    }
    EXPECT_EQ(posed, c.posedOf16);
  }

  // The player's rider, far off and out of view, is posed every frame.
  GameObject* riderObject = engine::Instantiate(engine::Resources::Load<engine::Prefab>("Prefabs/Biker"));
  ASSERT_NE(riderObject, nullptr);
  riderObject->transform()->SetPosition(bot->transform()->position() + Vector3{0, 0, -200});
  eng->RunFrames(1);
  auto* player = riderObject->GetComponentInChildren<RiderPoseAnimator>();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->ReducedDetail());
  for (int i = 0; i < 8; ++i) {
    eng->RunFrames(1);
    EXPECT_TRUE(player->PosedThisFrame());
  }
}

TEST_F(BikeBots, BotsLeaveAllAtOnceWhenAWorldLoadsAndComeBackInTheNewWorld) {
  Boot(true);
  ASSERT_TRUE(eng->RunUntil([this] { return worlds->IsInitilized() && !worlds->IsLoading(); }, 600));
  ASSERT_TRUE(eng->RunUntil([this] { return bots->createdBots().size() == 2; }, 60));
  EXPECT_EQ(bots->playerProfile()->Name, DataManagerB::UserName());
  for (const auto& bot : bots->createdBots()) {
    EXPECT_LE(bot->Profile()->Stage(), 5);  // Meadow's stages
    EXPECT_TRUE(bot->controller->Agent()->isOnNavMesh());
    auto* biker = dynamic_cast<BikerBot*>(bot.get());
    ASSERT_NE(biker, nullptr);
    ASSERT_NE(biker->graphic.get(), nullptr);
    EXPECT_NE(biker->graphic->Bike(), nullptr);  // dealt a bike on joining
    EXPECT_NE(biker->graphic->CurrentModel(), nullptr);
  }
  eng->RunFrames(60);
  for (const auto& bot : bots->createdBots()) EXPECT_TRUE(bot->controller->IsMoving() || bot->controller->isJumping());

  int seenAtStart = -1;
  auto sub = WorldManager::OnLoadWorldStart.Add([&] { seenAtStart = static_cast<int>(bots->createdBots().size()); });
  worlds->Go("stage_canyon_2");
  ASSERT_TRUE(eng->RunUntil([this] { return worlds->IsLoading(); }, 60));
  EXPECT_TRUE(bots->createdBots().empty());
  EXPECT_FALSE(bots->isOn());
  ASSERT_TRUE(eng->RunUntil([this] { return !worlds->IsLoading(); }, 600));
  WorldManager::OnLoadWorldStart.Remove(sub);
  EXPECT_EQ(seenAtStart, 0);  // the bots manager had turned them off already

  // The start batch again, placed on Canyon's areas (stages 6 to 11) by the player's stage.
  ASSERT_TRUE(eng->RunUntil([this] { return bots->createdBots().size() == 2; }, 60));
  EXPECT_TRUE(bots->isOn());
  eng->RunFrames(90);
  for (const auto& bot : bots->createdBots()) {
    EXPECT_GE(bot->Profile()->Stage(), 6);
    EXPECT_LE(bot->Profile()->Stage(), 11);
    EXPECT_TRUE(bot->controller->Agent()->isOnNavMesh());
    EXPECT_TRUE(bot->controller->IsMoving() || bot->controller->isJumping());
  }

  // Reaching a stage moves the player's profile to the last unlocked stage.
  engine::PlayerPrefs::SetInt("FEATURE_UNLOCKED_stage_canyon_2", 1);
  const float before = bots->playerProfile()->LastTimeUpdate;
  eng->RunFrames(1);
  CheckPointB::OnUnlockStage.Invoke(nullptr);
  EXPECT_EQ(bots->playerProfile()->Stage(), 7);
  EXPECT_GT(bots->playerProfile()->LastTimeUpdate, before);
}

}  // namespace
}  // namespace game
