// The chain of stages across worlds: global numbering, the last unlocked stage, resets.
#include <gtest/gtest.h>

#include "game/data/StoredSettingKeysB.h"
#include "game/data/WorldData.h"
#include "tests/game/data/DataTestSupport.h"

using namespace game;
using game_data_test::DataFixture;

namespace {

// Worlds of the given sizes; stage IDs "w<world>s<stage>", unlocked by default where listed.
std::shared_ptr<ListWorldDataB> Chain(const std::vector<int>& sizes, const std::vector<std::string>& openIds = {}) {
  auto list = std::make_shared<ListWorldDataB>();
  for (size_t w = 0; w < sizes.size(); ++w) {
    auto world = std::make_shared<WorldDataB>();
    world->ID = "world" + std::to_string(w);
    for (int s = 0; s < sizes[w]; ++s) {
      auto stage = std::make_shared<StageData>();
      stage->ID = "w" + std::to_string(w) + "s" + std::to_string(s);
      stage->DefaultUnlocked = std::find(openIds.begin(), openIds.end(), stage->ID) != openIds.end();
      world->Datas.push_back(stage);
    }
    list->Datas.push_back(world);
  }
  return list;
}

}  // namespace

TEST_F(DataFixture, GlobalNumberingRunsWorldByWorld) {
  auto worlds = Chain({4, 5, 3});
  EXPECT_EQ(worlds->GetTotalStage(), 12);
  EXPECT_EQ(worlds->GetIndex("w2s1"), 10);
  EXPECT_EQ(worlds->GetIndex("w1s0"), 4);
  EXPECT_EQ(worlds->GetIndex("nope"), 0);  // same as the first stage
  EXPECT_EQ(worlds->GetStage(10)->ID, "w2s1");
  EXPECT_EQ(worlds->GetStage(11)->ID, "w2s2");
  for (int outside : {-1, 12, 100}) EXPECT_EQ(worlds->GetStage(outside)->ID, "w0s0") << outside;
  EXPECT_EQ(worlds->FirstLand()->ID, "w0s0");
  EXPECT_EQ(worlds->FindWorld("w1s3")->ID, "world1");
  EXPECT_EQ(worlds->FindWorld("nope")->ID, "world0");
}

TEST_F(DataFixture, LastUnlockedStageIsTheHighestNotTheEndOfARun) {
  auto worlds = Chain({4, 5, 3});
  // Empty store, nothing unlocked by default: the first stage.
  EXPECT_EQ(worlds->GetLastUnlockedStage()->ID, "w0s0");
  EXPECT_EQ(worlds->GetLastUnlockedStageIndex(), 0);
  EXPECT_EQ(worlds->Datas[2]->GetLastUnlockedStage(), nullptr);

  for (const char* id : {"w0s0", "w0s1", "w1s1"}) worlds->GetStage(worlds->GetIndex(id))->Unlock();
  // The last world has nothing unlocked: the walk goes on to the world before.
  EXPECT_EQ(worlds->GetLastUnlockedStage()->ID, "w1s1");
  EXPECT_EQ(worlds->GetLastUnlockedStageIndex(), 5);
  EXPECT_EQ(worlds->Datas[0]->GetLastUnlockedStage()->ID, "w0s1");

  // After the last stage of the game, the next stage wraps to the first.
  worlds->GetStage(11)->Unlock();
  EXPECT_EQ(worlds->GetLastUnlockedStageIndex(), 11);
  EXPECT_EQ(worlds->GetStage(worlds->GetLastUnlockedStageIndex() + 1)->ID, "w0s0");
}

TEST_F(DataFixture, DefaultUnlockedStagesAndResetDatas) {
  auto worlds = Chain({3, 3}, {"w0s0", "w0s2"});
  EXPECT_EQ(worlds->GetLastUnlockedStage()->ID, "w0s2");
  EXPECT_EQ(worlds->GetLastUnlockedStageIndex(), 2);

  worlds->GetStage(4)->Unlock();
  worlds->GetStage(4)->SetIsOwned(true);
  worlds->SetSelectedWorldID("world1");
  EXPECT_TRUE(worlds->IsSelectedWorld());
  store.SetInt(StoredSettingKeysB::COIN, 40);

  worlds->ResetDatas();
  EXPECT_FALSE(worlds->IsSelectedWorld());
  EXPECT_EQ(worlds->SelectedWorldID(), "");
  std::vector<std::string> unlocked;
  for (int i = 0; i < worlds->GetTotalStage(); ++i)
    if (worlds->GetStage(i)->IsUnlocked()) unlocked.push_back(worlds->GetStage(i)->ID);
  EXPECT_EQ(unlocked, (std::vector<std::string>{"w0s0", "w0s2"}));
  EXPECT_EQ(worlds->GetLastUnlockedStage()->ID, "w0s2");
  // Ownership and coins are not progress of the chain.
  EXPECT_TRUE(worlds->GetStage(4)->IsOwned());
  EXPECT_EQ(store.GetInt(StoredSettingKeysB::COIN, 0), 40);
}

TEST_F(DataFixture, EmptyCatalogueAnswersNothingWithoutCrashing) {
  auto none = Chain({});
  EXPECT_EQ(none->FirstLand(), nullptr);
  EXPECT_EQ(none->GetLastUnlockedStage(), nullptr);
  EXPECT_EQ(none->GetLastUnlockedStageIndex(), 0);
  EXPECT_EQ(none->GetStage(0), nullptr);
  EXPECT_EQ(none->FindWorld("x"), nullptr);
  auto emptyFirst = Chain({0, 2});
  EXPECT_EQ(emptyFirst->FirstLand(), nullptr);
  EXPECT_EQ(emptyFirst->GetStage(1)->ID, "w1s1");
  EXPECT_EQ(emptyFirst->GetTotalStage(), 2);
}
