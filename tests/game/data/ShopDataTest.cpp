// Shop lists: the item in use, owning, unlock progress and the analytics they send.
#include <gtest/gtest.h>

#include "game/data/ShopData.h"
#include "tests/game/data/DataTestSupport.h"

using namespace game;
using game_data_test::DataFixture;
using game_data_test::Text;

namespace {

// Builds shop lists in memory and checks which item is in use, how owning and unlock progress are
// stored, and what events and analytics follow. Skins makes every list, with item 0 alone unlocked
// and owned by default and each item tied to its list through SetManager, which Use depends on.
// The choice in use is stored under a key holding the list's ID, so lists in one test need
// different IDs. UsingChanges records switches between items, and the fixture collects the
// analytics.
std::shared_ptr<ListShopDataB> Skins(int count, const std::string& listId = "skins") {
  auto list = std::make_shared<ListShopDataB>();
  list->ID = listId;
  for (int i = 0; i < count; ++i) {
    auto skin = std::make_shared<SkinDataB>();
    skin->ID = listId + "_" + std::to_string(i);
    skin->Name = "Skin " + std::to_string(i);
    skin->DefaultUnlocked = i == 0;
    skin->DefaultOwned = i == 0;
    skin->SetManager(list);
    list->Datas.push_back(skin);
  }
  return list;
}

// The event is static, so one listener hears the changes of every list, in the order they happen.
struct UsingChanges {
  std::vector<std::pair<std::string, std::string>> seen;  // previous ID, new ID
  engine::SubscriptionId sub;
  UsingChanges() {
    sub = ListShopDataB::OnChangeUsing.Add(
        [this](const std::string& last, ShopDataB* data) { seen.emplace_back(last, data->ID); });
  }
  ~UsingChanges() { ListShopDataB::OnChangeUsing.Remove(sub); }
};

}  // namespace

TEST_F(DataFixture, UsingDefaultsToFirstItemAndIgnoresStaleIds) {
  auto skins = Skins(3);
  // Nothing is stored yet, so this ID comes from the first item of the list.
  EXPECT_EQ(skins->UsingID(), "skins_0");
  EXPECT_EQ(skins->Using(), skins->Datas[0]);
  EXPECT_TRUE(skins->Datas[0]->IsUsing());

  // An item that left the catalogue: Using falls back, but no item claims to be in use.
  store.SetString("using_item_skins", "skins_removed");
  EXPECT_EQ(skins->Using(), skins->Datas[0]);
  for (const auto& item : skins->Datas) EXPECT_FALSE(item->IsUsing()) << item->ID;
}

TEST_F(DataFixture, UseStoresPerListAndRaisesEvenForTheSameItem) {
  auto skins = Skins(3);
  auto bikes = Skins(2, "bikes");
  UsingChanges changes;
  skins->Datas[2]->Use();
  skins->Datas[2]->Use();
  bikes->Datas[1]->Use();
  EXPECT_EQ(store.GetString("using_item_skins"), "skins_2");
  EXPECT_EQ(store.GetString("using_item_bikes"), "bikes_1");
  EXPECT_TRUE(skins->Datas[2]->IsUsing());
  EXPECT_FALSE(skins->Datas[0]->IsUsing());
  using P = std::pair<std::string, std::string>;
  // The first pair starts from "skins_0" although nothing was stored, since the previous ID uses
  // the same default. The last starts from "bikes_0" because the skins' choice lives under another
  // key.
  EXPECT_EQ(changes.seen, (std::vector<P>{{"skins_0", "skins_2"}, {"skins_2", "skins_2"}, {"bikes_0", "bikes_1"}}));
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"use_shop_item", "use_shop_item", "use_shop_item"}));
  EXPECT_EQ(Text(events[2].params.at(0)), "bikes_1");
}

TEST_F(DataFixture, OwningALockedSkinUnlocksOwnsAndWearsIt) {
  auto skins = Skins(3);
  auto skin = skins->Datas[1];
  UsingChanges changes;
  skin->Own("win");
  EXPECT_TRUE(skin->IsUnlocked());
  EXPECT_TRUE(skin->IsOwned());
  EXPECT_TRUE(skin->IsUsing());
  // The "own" event goes out before the item is put in use, and the unlock on the way sends no
  // analytics.
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"own", "use_shop_item"}));
  ASSERT_EQ(events[0].params.size(), 2u);
  EXPECT_EQ(events[0].params[0].name, "id");
  EXPECT_EQ(Text(events[0].params[0]), "skins_1");
  EXPECT_EQ(events[0].params[1].name, "placement");
  EXPECT_EQ(Text(events[0].params[1]), "win");
  EXPECT_EQ(changes.seen.size(), 1u);
}

TEST_F(DataFixture, UnlockProgressAndLockedQueries) {
  auto skins = Skins(4);
  auto item = skins->Datas[2];
  item->TotalUnlockProgress = 4;
  EXPECT_EQ(item->UnlockProgress(), 0);
  EXPECT_FALSE(item->CanUnlock());
  item->SetUnlockProgress(3);
  EXPECT_EQ(store.GetInt("get_skin_progress_skins_2", -1), 3);
  // 3 of 4 steps give 0.75; CanUnlock turns true when progress reaches the total of 4.
  EXPECT_FLOAT_EQ(item->UnlockPercent(), 0.75f);
  item->SetUnlockProgress(4);
  EXPECT_TRUE(item->CanUnlock());

  EXPECT_EQ(skins->LockedSkin(), skins->Datas[1]);
  skins->Datas[1]->Unlock();
  skins->Datas[3]->Unlock();
  // Item 2 has full progress but is still the locked one: reaching the total only makes CanUnlock
  // true, and Unlock has to be called separately.
  EXPECT_EQ(skins->LockedSkin(), skins->Datas[2]);
  auto canOwn = skins->GetCanOwnSkins();
  // Unlocked but not yet owned: item 0 drops out because it is owned by default, item 2 because it
  // is locked.
  EXPECT_EQ(canOwn, (std::vector<std::shared_ptr<ShopDataB>>{skins->Datas[1], skins->Datas[3]}));
  skins->Datas[2]->Unlock();
  EXPECT_EQ(skins->LockedSkin(), nullptr);

  skins->Datas[3]->SetIsOwned(true);
  auto notOwned = ShopDataExtension::LockedDatas(skins->Datas);
  // LockedDatas goes by ownership, not by the unlock state: items 1 and 2 are both unlocked by now
  // and still listed, while item 3 left when it became owned.
  EXPECT_EQ(notOwned, (std::vector<std::shared_ptr<ShopDataB>>{skins->Datas[1], skins->Datas[2]}));
}

TEST_F(DataFixture, ItemWithoutManagerLogsInsteadOfCrashing) {
  SkinDataB loose;
  loose.ID = "loose";
  engine::LogCapture capture;
  // With no SetManager call there is no list to store the choice in, so Use logs an error and
  // IsUsing stays false.
  loose.Use();
  EXPECT_FALSE(loose.IsUsing());
  EXPECT_TRUE(capture.Contains("has no Manager list", engine::LogLevel::Error));
}
