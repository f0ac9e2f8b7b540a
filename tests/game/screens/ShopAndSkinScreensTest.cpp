// The shop popup (tabs, items, previews) and the skins screen, opened from their templates
// over the real catalogues.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/ShopGUIB.h"
#include "game/screens/SkinGUIB.h"
#include "tests/game/screens/MenuScreensFixture.h"

namespace menu_screens_test {

using game::DataManagerB;
using game::ShopDataB;
using game::ShopItemB;

// Opens the shop popup and the skins screen over the real catalogues, works their buttons and
// checks what shows, what is owned or in use, and which events and videos were asked for. Each
// test sets coins and unlocks through the data manager, opens its screen, runs frames, then
// presses. The open screen is kept in the fixture, and the lookup helpers use it unchecked, so
// opening must come first. A pressed video button only files a request; the purchase goes on when
// the test answers it. Two tests also read the settings database from disk, to show that a
// purchase is stored whole or not at all.
class ShopScreenTest : public MenuScreensFixture {
 protected:
  game::ShopGUIB* OpenShop() {
    shop = OpenScreen<game::ShopGUIB>();
    // Half a second at 60 frames per second passes before a test touches the popup. A failed open
    // skips it and returns null, which the callers stop on.
    if (shop) Frames(30);
    return shop;
  }
  // The shown item holding the entry `id`.
  ShopItemB* Item(const std::string& id) const {
    // Only the items the manager now has in use are searched, so an entry of the other tab gives
    // null. Empty references and items holding no data are skipped.
    for (const auto& ref : shop->shopItemManager->UsingItems())
      if (ShopItemB* item = ref.get(); item && item->HoldingData() && item->HoldingData()->ID == id) return item;
    return nullptr;
  }
  // Which parts of an item show: b(uy) w(atch) e(quip) u(sing) l(ocked) s(elected).
  static std::string Look(ShopItemB* item) {
    // The letters are added in a fixed order, so one string compare also catches a part that
    // should be hidden: "bw" fails if the locked group shows as well.
    std::string look;
    if (item->buyButton->gameObject()->activeSelf()) look += "b";
    if (item->watchButton->gameObject()->activeSelf()) look += "w";
    if (item->equipButton->gameObject()->activeSelf()) look += "e";
    if (item->usingGroup->activeSelf()) look += "u";
    if (item->lockedGroup->activeSelf()) look += "l";
    if (item->selectedGroup->activeSelf()) look += "s";
    return look;
  }
  std::string Previewing(size_t i) const {
    // Preview 0 wears the skin and preview 1 the bike; an empty string means the preview holds no
    // entry.
    const auto& data = shop->previews[i]->PreviewingData();
    return data ? data->ID : "";
  }
  static ShopDataB* Entry(const std::shared_ptr<game::ListShopDataB>& list, const std::string& id) {
    // The bare pointer does not keep the entry alive, the list does. Callers use it unchecked, so
    // the id must be in the catalogue.
    return list->GetData(id).get();
  }
  size_t PreviewEvents() const {
    auto names = EventNames();
    return static_cast<size_t>(std::count(names.begin(), names.end(), "preview"));
  }

  game::ShopGUIB* shop = nullptr;
};

TEST_F(ShopScreenTest, OpensOnSkinsWithEachPreviewOnItsItemInUse) {
  auto bikes = DataManagerB::Ins()->BikeDatas();
  // Owning also puts the bike in use, so the second preview must open on it although the skins tab
  // is the one selected.
  Entry(bikes, "bike_bmx")->Own("test");  // put on elsewhere, before the shop opens
  ASSERT_NE(OpenShop(), nullptr);

  // Stops the test here on a wrong count, since the lines below index both tabs.
  ASSERT_EQ(shop->SpawnedTabs().size(), 2u);
  EXPECT_EQ(shop->SelectingTab(), shop->SpawnedTabs()[0].get());
  EXPECT_TRUE(shop->SpawnedTabs()[0]->IsSelected());
  EXPECT_FALSE(shop->SpawnedTabs()[1]->IsSelected());
  EXPECT_EQ(shop->SpawnedTabs()[1]->ShopData(), bikes);
  EXPECT_EQ(shop->shopItemManager->UsingItems().size(), DataManagerB::Ins()->ShopSkins()->Datas.size());

  EXPECT_EQ(Previewing(0), "skin_rookie");
  EXPECT_EQ(Previewing(1), "bike_bmx");
  EXPECT_EQ(Look(Item("skin_rookie")), "us") << "the item in use is selected";
  EXPECT_EQ(Look(Item("skin_racer")), "l") << "a locked item shows the locked look and no button";
  EXPECT_EQ(Child<engine::Text>(Item("skin_racer"), "Name")->text(), "Racer");
}

TEST_F(ShopScreenTest, TappingAnItemPreviewsItAndTheSelectedOneSendsNothing) {
  ASSERT_NE(OpenShop(), nullptr);
  // The skin in use is already selected when the shop opens, so this press changes nothing and
  // must not count as a preview.
  Item("skin_rookie")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(PreviewEvents(), 0u);

  Item("skin_racer")->GetComponent<engine::Button>()->Press();
  ASSERT_EQ(PreviewEvents(), 1u);
  EXPECT_EQ(events.back().name, "preview");
  ASSERT_EQ(events.back().params.size(), 1u);
  EXPECT_EQ(events.back().params[0].name, "id");
  EXPECT_EQ(game_data_test::Text(events.back().params[0]), "skin_racer");
  EXPECT_EQ(shop->shopItemManager->SelectingItem(), Item("skin_racer"));
  // A tap moves the selection but not the use: the old skin loses "s" and keeps "u".
  EXPECT_EQ(Look(Item("skin_rookie")), "u");
  EXPECT_EQ(Previewing(0), "skin_racer");
}

TEST_F(ShopScreenTest, WatchingOwnsAndPutsOnTheItemAndEquipSwitchesBack) {
  auto skins = DataManagerB::Ins()->ShopSkins();
  // Takes the skin from the locked look "l" to "bw"; a locked item has no button to press.
  Entry(skins, "skin_ninja")->Unlock();
  ASSERT_NE(OpenShop(), nullptr);
  ShopItemB* ninja = Item("skin_ninja");
  EXPECT_EQ(Look(ninja), "bw");

  ninja->watchButton->Press();
  // The press only asks for the video. The look and the ownership must wait for the answer.
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0].placement, "shop_buy_skin_ninja");
  Answer(false);
  EXPECT_FALSE(Entry(skins, "skin_ninja")->IsOwned()) << "an unfinished video changes nothing";
  EXPECT_EQ(Look(ninja), "bw");

  // The same button must ask again after an unfinished video.
  ninja->watchButton->Press();
  Answer(true);
  EXPECT_TRUE(Entry(skins, "skin_ninja")->IsUsing());
  EXPECT_EQ(Look(ninja), "us") << "owned, in use, and selected by the list";
  EXPECT_EQ(Look(Item("skin_rookie")), "e") << "the item used before can be put back on";
  EXPECT_EQ(Previewing(0), "skin_ninja");

  // Equipping moves both use and selection, so the other skin drops from "us" to "e" and stays
  // owned.
  Item("skin_rookie")->equipButton->Press();
  EXPECT_TRUE(Entry(skins, "skin_rookie")->IsUsing());
  EXPECT_EQ(Look(Item("skin_rookie")), "us");
  EXPECT_EQ(Look(ninja), "e");
}

TEST_F(ShopScreenTest, AnUnlockedItemIsBoughtWithCoinsOnlyWhenThereAreEnough) {
  auto bikes = DataManagerB::Ins()->BikeDatas();
  ShopDataB* bmx = Entry(bikes, "bike_bmx");
  bmx->Unlock();
  // One coin short is the closest balance that must still be refused.
  DataManagerB::SetCoin(bmx->Price - 1);
  ASSERT_NE(OpenShop(), nullptr);
  // Bikes are listed only once their tab is pressed, so the item is looked up after this and two
  // frames.
  shop->SpawnedTabs()[1]->GetComponent<engine::Button>()->Press();
  Frames(2);
  ShopItemB* item = Item("bike_bmx");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Look(item), "bw");
  auto* price = Child<engine::Text>(item, "BuyButton/Price");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->text(), std::to_string(bmx->Price));
  EXPECT_EQ(price->color(), engine::Color(1, 0, 0, 1)) << "red while it cannot be paid";

  // The buy button can be pressed while the price is red; the press must take no coins and give
  // nothing.
  item->buyButton->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(bmx->IsOwned());
  EXPECT_EQ(DataManagerB::Coin(), bmx->Price - 1);

  DataManagerB::SetCoin(bmx->Price + 5);
  // No frame runs after the coins change, so the colour must follow the change itself.
  EXPECT_EQ(price->color(), engine::Color(1, 1, 1, 1));
  item->buyButton->GetComponent<engine::Button>()->Press();
  // Price + 5 less the price leaves 5: the coins are taken once.
  EXPECT_EQ(DataManagerB::Coin(), 5);
  EXPECT_TRUE(bmx->IsOwned());
  EXPECT_TRUE(bmx->IsUsing());
  EXPECT_TRUE(rewarded.empty()) << "coins, not an ad";
  EXPECT_EQ(Look(item), "us");
  EXPECT_EQ(Look(Item("bike_classic")), "e");
  // A locked item is neither bought nor watched.
  EXPECT_EQ(Look(Item("bike_mountain")), "l");
}

// Buying with coins writes the coins, the owning and the item in use: a child killed after any
// of those writes, tapping the shop's buy button, leaves all of them old.
TEST_F(ShopScreenTest, AKillBetweenTheWritesOfACoinPurchaseLeavesAllOldOrAllNew) {
  auto bikes = DataManagerB::Ins()->BikeDatas();
  ShopDataB* bmx = Entry(bikes, "bike_bmx");
  bmx->Unlock();
  DataManagerB::SetCoin(bmx->Price + 5);
  ASSERT_NE(OpenShop(), nullptr);
  shop->SpawnedTabs()[1]->GetComponent<engine::Button>()->Press();
  Frames(2);
  ShopItemB* item = Item("bike_bmx");
  ASSERT_NE(item, nullptr);
  // Read before the purchase, to stand in below for a key that was never written; a missing key
  // then compares equal to the old bike.
  const std::string usingBefore = bikes->UsingID();
  // Opens the database anew at each call, so it sees what reached the file and not what the
  // running game holds in memory. The default of -1 makes a missing coin count fail the compare,
  // while a missing owned flag counts as 0.
  auto stored = [&] {
    engine::SettingsStore reader;
    EXPECT_TRUE(reader.Open(folder / "settings.db"));
    return std::make_tuple(reader.GetInt("coin", -1), reader.GetInt(bmx->OWNED_KEY(), 0),
                           reader.GetString("using_item_" + bikes->ID, usingBefore));
  };
  const auto before = std::make_tuple(bmx->Price + 5, 0, usingBefore);
  // Checks the starting point on disk first; without it, a wrong baseline would look like a broken
  // purchase.
  ASSERT_EQ(stored(), before);
  // Each killed press must leave the old values on disk, and the press that is not killed then
  // completes the purchase for the last check.
  const int killed = KillAfterEachWrite([item] { item->buyButton->GetComponent<engine::Button>()->Press(); },
                                        [&](int at) { EXPECT_EQ(stored(), before) << "killed after write " << at; });
  // Pins the number of writes: one more or one fewer in a purchase fails here.
  EXPECT_EQ(killed, 3) << "coins, owned and in use";
  EXPECT_EQ(stored(), std::make_tuple(5, 1, std::string("bike_bmx")));
}

TEST_F(ShopScreenTest, SwitchingTabsShowsTheOtherListAndResetsTheTabLeftBehind) {
  ASSERT_NE(OpenShop(), nullptr);
  // Previewing does not put the skin on, so there is something to reset when the tab is left.
  Item("skin_astro")->Preview();
  EXPECT_EQ(Previewing(0), "skin_astro");

  game::TabB* bikesTab = shop->SpawnedTabs()[1].get();
  bikesTab->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(shop->SelectingTab(), bikesTab);
  EXPECT_FALSE(shop->SpawnedTabs()[0]->IsSelected());
  // The count equals the bikes alone, so the skins' items were replaced and not added to.
  EXPECT_EQ(shop->shopItemManager->UsingItems().size(), DataManagerB::Ins()->BikeDatas()->Datas.size());
  ASSERT_NE(Item("bike_classic"), nullptr);
  EXPECT_EQ(Look(Item("bike_classic")), "us");
  EXPECT_EQ(Previewing(0), "skin_rookie") << "the skin preview is back on the skin in use";
  // The manager must now point at the bike's preview, or a tapped bike would be sent to the
  // skin's.
  EXPECT_EQ(shop->shopItemManager->Preview(), shop->previews[1].get());

  // Reopening reselects the first tab.
  shop->Close();
  // Lets the closing run before the popup is opened again.
  Frames(30);
  ASSERT_NE(OpenShop(), nullptr);
  EXPECT_EQ(shop->SpawnedTabs().size(), 2u) << "tabs are made once";
  EXPECT_EQ(shop->SelectingTab(), shop->SpawnedTabs()[0].get());
  // Finding a skin shows that the list was filled again, not just the tab marked.
  EXPECT_NE(Item("skin_rookie"), nullptr);
}

// Keeps the open skins screen for its tests. The row lookup reads the screen unchecked, so a test
// must open it first, and it expects each row in use to hold data, unlike the shop's lookup.
class SkinScreenTest : public MenuScreensFixture {
 protected:
  game::SkinItemB* Row(const std::string& id) const {
    for (const auto& ref : screen->list->UsingItems())
      if (auto* row = ref.get(); row && row->HoldingData()->ID == id) return row;
    return nullptr;
  }
  game::SkinGUIB* screen = nullptr;
};

TEST_F(SkinScreenTest, ListsSkinsAndOwnsThemForCoinsOrAVideo) {
  // One balance covers both ways to pay: 500 buys the racer for 300 and leaves 200, too little for
  // the ninja at 600.
  DataManagerB::SetCoin(500);
  screen = OpenScreen<game::SkinGUIB>();
  ASSERT_NE(screen, nullptr);
  Frames(30);
  EXPECT_EQ(EventNames().back(), "show_select_skin");
  // The screen stops game time while it is open.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  ASSERT_EQ(screen->list->UsingItems().size(), DataManagerB::Ins()->ShopSkins()->Datas.size());

  game::SkinItemB* rookie = Row("skin_rookie");
  game::SkinItemB* racer = Row("skin_racer");
  EXPECT_TRUE(rookie->usingGroup->activeSelf());
  EXPECT_FALSE(rookie->useButton->gameObject()->activeSelf());
  EXPECT_FALSE(rookie->rewardButton->gameObject()->activeSelf()) << "owned: nothing to pay";
  EXPECT_TRUE(racer->lockedGroup->activeSelf());
  EXPECT_FALSE(racer->unlockedGroup->activeSelf());
  // Unlike in the shop, a locked skin can be paid for here, so the button shows beside the locked
  // group.
  EXPECT_TRUE(racer->rewardButton->gameObject()->activeSelf());
  EXPECT_EQ(racer->rewardButton->ID(), "skin_racer");
  EXPECT_EQ(racer->rewardButton->priceText->text(), "300");

  racer->rewardButton->GetComponent<engine::Button>()->Press();  // 500 coins pay 300
  EXPECT_TRUE(rewarded.empty());
  EXPECT_EQ(DataManagerB::Coin(), 200);
  auto skins = DataManagerB::Ins()->ShopSkins();
  EXPECT_TRUE(skins->GetData("skin_racer")->IsUsing());
  // The rows fetched before the purchase are read again without a new lookup, so they must update
  // in place.
  EXPECT_TRUE(racer->usingGroup->activeSelf());
  EXPECT_FALSE(racer->rewardButton->gameObject()->activeSelf());
  EXPECT_FALSE(rookie->usingGroup->activeSelf());
  EXPECT_TRUE(rookie->useButton->gameObject()->activeSelf());

  game::SkinItemB* ninja = Row("skin_ninja");  // 600: too dear now, so a video
  ninja->rewardButton->GetComponent<engine::Button>()->Press();
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0].placement, "skin_ninja");
  Answer(true);
  EXPECT_TRUE(skins->GetData("skin_ninja")->IsOwned());
  // The video pays the whole price, so the 200 coins stay.
  EXPECT_EQ(DataManagerB::Coin(), 200);

  rookie->useButton->Press();
  EXPECT_TRUE(skins->GetData("skin_rookie")->IsUsing());
  EXPECT_TRUE(rookie->usingGroup->activeSelf());
  EXPECT_TRUE(ninja->useButton->gameObject()->activeSelf());
}

// Paying for a skin writes the coins, its unlock, its owning and the skin in use: a child
// killed after any of those writes, tapping the shipped screen's button, leaves all of them
// as they were; the tap not killed leaves all of them new.
TEST_F(SkinScreenTest, AKillBetweenTheWritesOfAPurchaseLeavesAllOldOrAllNew) {
  DataManagerB::SetCoin(500);
  screen = OpenScreen<game::SkinGUIB>();
  ASSERT_NE(screen, nullptr);
  Frames(30);
  game::SkinItemB* racer = Row("skin_racer");
  ASSERT_NE(racer, nullptr);
  auto skins = DataManagerB::Ins()->ShopSkins();
  const ShopDataB* entry = skins->GetData("skin_racer").get();
  const std::string usingKey = "using_item_" + skins->ID;
  // Reads the unlock flag as well, since this skin starts locked and paying also unlocks it.
  auto stored = [&] {
    engine::SettingsStore reader;
    EXPECT_TRUE(reader.Open(folder / "settings.db"));
    return std::make_tuple(reader.GetInt("coin", -1), reader.GetInt(entry->UNLOCK_KEY(), 0),
                           reader.GetInt(entry->OWNED_KEY(), 0), reader.GetString(usingKey, "skin_rookie"));
  };
  const auto before = std::make_tuple(500, 0, 0, std::string("skin_rookie"));
  // The file must hold the old state before any press is killed.
  ASSERT_EQ(stored(), before);
  const int killed = KillAfterEachWrite([racer] { racer->rewardButton->GetComponent<engine::Button>()->Press(); },
                                        [&](int at) { EXPECT_EQ(stored(), before) << "killed after write " << at; });
  // One write more than buying an unlocked bike, for the unlock.
  EXPECT_EQ(killed, 4) << "coins, unlock, owned and in use";
  // 500 less 300 leaves 200, with both flags set and the racer in use.
  EXPECT_EQ(stored(), std::make_tuple(200, 1, 1, std::string("skin_racer")));
}

}  // namespace menu_screens_test
