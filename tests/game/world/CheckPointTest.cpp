// Checkpoints, headless: the shipped catalogues, the rider template and the checkpoint
// template; the rider is moved into and out of the trigger by its transform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/GameFlow.h"
#include "game/data/DataManagerB.h"
#include "game/data/StoredSettingKeysB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/world/CheckPointB.h"
#include "game/world/PlayerTriggerB.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

const Vector3 kAway{0, 0.5f, -40};

class CheckPoints : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    GameFlow::Install();  // the flow answers each reach with its reward step
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    data = GameObject::Create("Data")->AddComponent<DataManagerB>();
    for (int i = 0; i < 120 && !data->IsLoaded(); ++i) eng->RunFrames(1);
    ASSERT_TRUE(data->IsLoaded());
    ASSERT_TRUE(data->Worlds() && data->BikeDatas());
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    ASSERT_NE(prefab, nullptr);
    rider = engine::Instantiate(prefab)->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    rider->transform()->SetPosition(kAway);
    unlockSub = CheckPointB::OnUnlockStage.Add([this](StageData* stage) { raised.push_back(stage); });
    eng->RunFrames(2);
  }
  void TearDown() override {
    CheckPointB::OnUnlockStage.Remove(unlockSub);
    eng.reset();
    DataFixture::TearDown();
  }

  // The checkpoint template for stage `index` (global order) at `x`; the stage is given
  // before the checkpoint is first enabled, as a scene would have it.
  CheckPointB* Place(int index, float x, bool rotateMain = false) {
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/CheckPoint");
    if (!prefab) return nullptr;
    GameObject* go = engine::Instantiate(prefab, holder->transform());
    auto* checkPoint = go ? go->GetComponent<CheckPointB>() : nullptr;
    if (!checkPoint) return nullptr;
    checkPoint->StageData = data->Worlds()->GetStage(index);
    checkPoint->rotateMain = rotateMain;
    go->transform()->SetPosition({x, 0, 0});
    holder->SetActive(true);
    eng->RunFrames(1);
    return checkPoint;
  }
  // Into the trigger and out again, letting the physics see both.
  void RideThrough(engine::Component* body, const CheckPointB* checkPoint) {
    body->transform()->SetPosition(checkPoint->transform()->position() + Vector3(0, 0.5f, 0));
    eng->RunFrames(3);
    body->transform()->SetPosition(kAway);
    eng->RunFrames(3);
  }
  // Past the reward step's 0.2 s real-time wait. The stage clear screen it may open pauses
  // the game: it is closed again, and the answer says whether it was open.
  bool AfterDelay() {
    eng->RunFrames(20);
    using OrvExtension::GUI::GUIController;
    if (!GUIController::HasInstance()) return false;
    for (const auto& [name, gui] : GUIController::Ins()->InstantiatedGUIs()) {
      auto* clear = dynamic_cast<ClearStageGUIB*>(gui.get());
      if (!clear || !clear->gameObject()->activeInHierarchy()) continue;
      GUIController::Ins()->Close<ClearStageGUIB>();
      eng->RunFrames(2);
      return true;
    }
    return false;
  }

  static bool Shows(const CheckPointB* cp, bool unlocked) {
    return cp->unlockedGroup->activeSelf() == unlocked && cp->lockedGroup->activeSelf() == !unlocked;
  }
  BikeData* Bike(size_t i) const { return dynamic_cast<BikeData*>(data->BikeDatas()->Datas.at(i).get()); }

  std::unique_ptr<engine::Engine> eng;
  DataManagerB* data = nullptr;
  Biker* rider = nullptr;
  std::vector<StageData*> raised;
  engine::SubscriptionId unlockSub = 0;
};

TEST_F(CheckPoints, RiderUnlocksTheStageOnceCountsOnceAndRaisesOnce) {
  engine::LogCapture capture;
  CheckPointB* cp = Place(1, 0);
  ASSERT_NE(cp, nullptr);
  // The template loads cleanly; its sound is rendered by the build's `sounds` target, which a
  // build of the tests alone may not have run.
  for (const auto& line : capture.Lines()) {
    if (line.text.find("Sounds/checkpoint") != std::string::npos) continue;
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
  }
  ASSERT_TRUE(cp->particle && cp->main.alive() && cp->StartPoint.alive());
  const StageData* stage = cp->StageData.get();
  ASSERT_FALSE(stage->IsUnlocked());
  EXPECT_TRUE(Shows(cp, false));
  const int countBefore = DataManagerB::StageUnlockedCount();

  RideThrough(rider, cp);
  EXPECT_TRUE(stage->IsUnlocked());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(stage->UNLOCK_KEY(), 0), 1);  // stored for good
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), countBefore + 1);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0], stage);
  EXPECT_TRUE(Shows(cp, true));
  auto reach = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "reach_stage"; });
  ASSERT_NE(reach, events.end());
  ASSERT_EQ(reach->params.size(), 1u);
  EXPECT_EQ(reach->params[0].name, "stage_id");
  EXPECT_EQ(game_data_test::Text(reach->params[0]), stage->ID);
  // The effect came from the pool, at the checkpoint.
  GameObject* effect = GameObject::Find("CheckPointEffect");
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->activeInHierarchy());
  EXPECT_LT(Vector3::Distance(effect->transform()->position(), cp->transform()->position()), 1e-3f);

  RideThrough(rider, cp);
  AfterDelay();
  RideThrough(rider, cp);
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), countBefore + 1);
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == "reach_stage"; }), 1);
}

// The unlocked count and the stage's unlock are one transaction: a child killed between their
// writes, at each of them, leaves both old; the same unlock not killed leaves both new.
TEST_F(CheckPoints, AKillBetweenTheWritesOfAnUnlockLeavesBothOldOrBothNew) {
  CheckPointB* cp = Place(1, 0);
  ASSERT_NE(cp, nullptr);
  const std::string unlockKey = cp->StageData->UNLOCK_KEY();
  auto stored = [&] {
    engine::SettingsStore reader;
    EXPECT_TRUE(reader.Open(folder / "settings.db"));
    return std::make_pair(reader.GetInt(StoredSettingKeysB::STAGE_UNLOCKED_COUNT, 0), reader.GetInt(unlockKey, 0));
  };
  const int killed = KillAfterEachWrite(
      [cp] { cp->Check(); }, [&](int at) { EXPECT_EQ(stored(), std::make_pair(0, 0)) << "killed after write " << at; });
  EXPECT_EQ(killed, 2) << "the unlock writes the count and the stage's unlock";
  EXPECT_EQ(stored(), std::make_pair(1, 1));
}

TEST_F(CheckPoints, AnUnlockedCountAtTheLargestValueStaysThere) {
  const int max = std::numeric_limits<int>::max();
  DataManagerB::SetStageUnlockedCount(max);
  CheckPointB* cp = Place(1, 0);
  ASSERT_NE(cp, nullptr);
  RideThrough(rider, cp);
  EXPECT_TRUE(cp->StageData->IsUnlocked());
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), max);
  AfterDelay();
}

TEST_F(CheckPoints, OnlyTheRidersColliderCounts) {
  CheckPointB* cp = Place(1, 0);
  ASSERT_NE(cp, nullptr);
  struct Case {
    const char* name;
    const char* tag;
  };
  for (const Case& c : {Case{"untagged body", "Untagged"}, Case{"other tag", "Spring"}}) {
    GameObject* go = GameObject::Create(c.name);
    go->SetTag(c.tag);
    go->transform()->SetPosition(kAway);
    go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    go->AddComponent<engine::CapsuleCollider>();
    eng->RunFrames(1);
    RideThrough(go->transform(), cp);
    AfterDelay();
    EXPECT_FALSE(cp->StageData->IsUnlocked()) << c.name;
    EXPECT_EQ(DataManagerB::StageUnlockedCount(), 0) << c.name;
    EXPECT_TRUE(raised.empty()) << c.name;
    EXPECT_TRUE(Shows(cp, false)) << c.name;
  }
}

TEST_F(CheckPoints, AStageUnlockedByDefaultStartsUnlockedAndNeverChecks) {
  // The shipped stages all start locked; this one is authored open for the case (the
  // catalogue asset is shared by the process's tests, so it is put back).
  StageData* first = data->Worlds()->GetStage(0).get();
  ASSERT_NE(first, nullptr);
  struct Restore {
    StageData* s;
    bool was;
    ~Restore() { s->DefaultUnlocked = was; }
  } restore{first, first->DefaultUnlocked};
  first->DefaultUnlocked = true;
  CheckPointB* cp = Place(0, 0, /*rotateMain=*/true);
  ASSERT_NE(cp, nullptr);
  ASSERT_TRUE(cp->StageData->DefaultUnlocked);
  EXPECT_TRUE(Shows(cp, true));
  EXPECT_NEAR(cp->main->localEulerAngles().y, 90.0f, 0.01f);
  RideThrough(rider, cp);
  AfterDelay();
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(Bike(1)->UnlockProgress(), 0);
}

// With an empty store: unlocks 1 and 3 give the next locked bike a step, 2 and 4 ask for
// the stage clear screen instead. Nothing happens before the real-time delay.
TEST_F(CheckPoints, EverySecondUnlockOpensTheClearScreenTheOthersAdvanceTheNextBike) {
  std::vector<CheckPointB*> cps;
  for (int i = 1; i <= 4; ++i) cps.push_back(Place(i, 10.0f * i));
  for (auto* cp : cps) ASSERT_NE(cp, nullptr);
  BikeData* next = Bike(1);
  ASSERT_FALSE(next->IsUnlocked());
  next->TotalUnlockProgress = 3;  // still locked after the fourth unlock

  const int expectedProgress[] = {1, 1, 2, 2};
  for (int i = 0; i < 4; ++i) {
    const int before = next->UnlockProgress();
    RideThrough(rider, cps[i]);
    EXPECT_EQ(next->UnlockProgress(), before) << "unlock " << i + 1 << " before the delay";
    EXPECT_EQ(AfterDelay(), (i + 1) % 2 == 0) << "unlock " << i + 1 << ": the stage clear screen";
    EXPECT_EQ(DataManagerB::StageUnlockedCount(), i + 1);
    EXPECT_EQ(next->UnlockProgress(), expectedProgress[i]) << "unlock " << i + 1;
  }
  EXPECT_EQ(raised.size(), 4u);
  EXPECT_FALSE(next->IsUnlocked());
}

TEST_F(CheckPoints, ABikeOneStepFromUnlockIsUnlockedAtTheOddUnlockThenTheNextBikeAdvances) {
  CheckPointB* first = Place(1, 10);
  CheckPointB* second = Place(2, 20);
  CheckPointB* third = Place(3, 30);
  ASSERT_TRUE(first && second && third);
  Bike(1)->TotalUnlockProgress = 1;
  std::vector<std::string> unlockedIDs;
  auto sub = LockedFeatureData::OnUnlocked.Add([&](const std::string& id) { unlockedIDs.push_back(id); });

  engine::LogCapture capture;
  RideThrough(rider, first);
  AfterDelay();
  LockedFeatureData::OnUnlocked.Remove(sub);
  EXPECT_TRUE(Bike(1)->IsUnlocked());
  EXPECT_FALSE(Bike(1)->IsOwned());  // offered, not given
  EXPECT_NE(std::find(unlockedIDs.begin(), unlockedIDs.end(), Bike(1)->ID), unlockedIDs.end());
  EXPECT_TRUE(capture.Contains(Bike(1)->ID));  // the offer step ran
  EXPECT_EQ(data->BikeDatas()->LockedSkin().get(), Bike(2));

  RideThrough(rider, second);  // the clear screen's turn
  AfterDelay();
  RideThrough(rider, third);
  AfterDelay();
  EXPECT_EQ(Bike(2)->UnlockProgress(), 1);
  EXPECT_FALSE(Bike(2)->IsUnlocked());
}

TEST_F(CheckPoints, WithEveryBikeUnlockedAnOddUnlockChangesNoBike) {
  for (const auto& bike : data->BikeDatas()->Datas) bike->Unlock();
  CheckPointB* cp = Place(1, 10);
  ASSERT_NE(cp, nullptr);
  std::vector<std::string> unlockedIDs;
  auto sub = LockedFeatureData::OnUnlocked.Add([&](const std::string& id) { unlockedIDs.push_back(id); });
  RideThrough(rider, cp);
  AfterDelay();
  LockedFeatureData::OnUnlocked.Remove(sub);
  EXPECT_EQ(unlockedIDs, std::vector<std::string>{cp->StageData->ID});  // only the stage
  for (const auto& bike : data->BikeDatas()->Datas) EXPECT_EQ(bike->UnlockProgress(), 0) << bike->ID;
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 1);
}

// The count survives a restart of the game, so the alternation carries on; the checkpoints
// show their reset state.
TEST_F(CheckPoints, AfterARestartTheCheckpointsShowTheirResetStateAndCanUnlockAgain) {
  CheckPointB* open = Place(0, 0);
  CheckPointB* cp = Place(1, 10);
  ASSERT_TRUE(open && cp);
  RideThrough(rider, cp);
  AfterDelay();
  ASSERT_TRUE(Shows(cp, true));

  RideThrough(rider, open);
  AfterDelay();
  ASSERT_TRUE(Shows(open, true));

  data->Worlds()->ResetDatas();
  GameplayManagerB::OnResetGame.Invoke();
  EXPECT_TRUE(Shows(cp, false));
  EXPECT_TRUE(Shows(open, false)) << "no stage is open by default";

  RideThrough(rider, cp);
  AfterDelay();
  EXPECT_TRUE(cp->StageData->IsUnlocked());
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 3);
  EXPECT_EQ(raised.size(), 3u);
}

TEST_F(CheckPoints, ACheckpointWithoutAStageLogsAndIgnoresTheRider) {
  engine::LogCapture capture;
  GameObject* holder = GameObject::Create("Bare");
  holder->SetActive(false);
  auto* bare = engine::Instantiate<CheckPointB>(engine::Resources::Load<engine::Prefab>("Prefabs/CheckPoint"),
                                                holder->transform());
  ASSERT_NE(bare, nullptr);
  bare->transform()->SetPosition({30, 0, 0});
  holder->SetActive(true);
  eng->RunFrames(1);
  EXPECT_TRUE(capture.Contains("has no StageData", engine::LogLevel::Error));
  RideThrough(rider, bare);
  AfterDelay();
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 0);
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace game
