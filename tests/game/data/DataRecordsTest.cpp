// Catalogue records: unlock and own progress in stored settings, dependent features, lookups.
#include <gtest/gtest.h>

#include "game/data/ShopData.h"
#include "game/data/WorldData.h"
#include "orvextension/StoredSettingsExtension.h"
#include "tests/game/data/DataTestSupport.h"

using namespace game;
using game_data_test::DataFixture;

namespace {

// Builds small in-memory records and checks their unlock and own state against the settings store
// that DataFixture opens for each test. Stage makes the plain records, while shop items are built
// by hand where a test needs them. Progress is stored under keys made from a record's ID, so tests
// can read it back through the records or straight from the store. FeatureEvents listens to the
// static unlock and own events, so it must exist before the calls whose order a test compares.
std::shared_ptr<StageData> Stage(const std::string& id, bool unlocked = false) {
  auto s = std::make_shared<StageData>();
  s->ID = id;
  s->DefaultUnlocked = unlocked;
  return s;
}

// Records the order of unlock and own events.
struct FeatureEvents {
  std::vector<std::string> seen;
  engine::SubscriptionId a, b;
  FeatureEvents() {
    a = LockedFeatureData::OnUnlocked.Add([this](const std::string& id) { seen.push_back("unlocked:" + id); });
    b = LockedFeatureData::OnOwned.Add([this](const std::string& id) { seen.push_back("owned:" + id); });
  }
  // The events are static and outlive this object, and the handlers hold `this`, so both must be
  // removed before `seen` goes away.
  ~FeatureEvents() {
    LockedFeatureData::OnUnlocked.Remove(a);
    LockedFeatureData::OnOwned.Remove(b);
  }
};

}  // namespace

TEST_F(DataFixture, UnlockStateFollowsDefaultsAndStoredKeys) {
  auto open = Stage("s_open", true);
  auto closed = Stage("s_closed", false);
  EXPECT_EQ(open->UNLOCK_KEY(), "FEATURE_UNLOCKED_s_open");
  EXPECT_EQ(open->OWNED_KEY(), "FEATURE_OWNED_s_open");
  EXPECT_TRUE(open->IsUnlocked());
  EXPECT_FALSE(closed->IsUnlocked());

  open->Lock();  // back to its default: still unlocked
  EXPECT_TRUE(open->IsUnlocked());
  closed->Unlock();
  EXPECT_TRUE(closed->IsUnlocked());
  EXPECT_EQ(store.GetInt("FEATURE_UNLOCKED_s_closed", -1), 1);
  closed->Lock();
  EXPECT_FALSE(closed->IsUnlocked());
  // The fallback of -1 tells a missing key from a stored 0: locking this record writes 0 and
  // leaves the key in place.
  EXPECT_EQ(store.GetInt("FEATURE_UNLOCKED_s_closed", -1), 0);

  // Setters write without raising.
  FeatureEvents ev;
  closed->SetIsUnlocked(true);
  closed->SetIsOwned(true);
  EXPECT_TRUE(closed->IsOwned());
  // `ev` was created after the Unlock and Lock calls above, so an empty list speaks for the two
  // setters alone.
  EXPECT_TRUE(ev.seen.empty());
}

TEST_F(DataFixture, UnlockRaisesEvenWhenUnlockedAndOwnUnlocksFirst) {
  auto item = Stage("item");
  FeatureEvents ev;
  item->Unlock();
  item->Unlock();
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"unlocked:item", "unlocked:item"}));

  ev.seen.clear();
  auto locked = Stage("locked");
  locked->Own("");
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"unlocked:locked", "owned:locked"}));
  EXPECT_EQ(store.GetInt("FEATURE_UNLOCKED_locked", -1), 1);
  EXPECT_EQ(store.GetInt("FEATURE_OWNED_locked", -1), 1);

  // Owning again repeats the own steps, without unlocking again.
  ev.seen.clear();
  locked->Own("");
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"owned:locked"}));
}

TEST_F(DataFixture, OwningUnlocksAndOwnsDependentFeaturesInOrder) {
  auto skins = std::make_shared<ListShopDataB>();
  skins->ID = "skins";
  auto first = std::make_shared<SkinDataB>();
  first->ID = "skin_first";
  auto bonus = std::make_shared<SkinDataB>();
  bonus->ID = "skin_bonus";
  for (auto& s : {first, bonus}) {
    // Owning a shop item also puts it in use, which goes through its manager list. `first` sits
    // ahead of `bonus`, so a later UsingID of "skin_bonus" cannot be a fallback to the first item.
    s->SetManager(skins);
    skins->Datas.push_back(s);
  }
  auto teaser = Stage("stage_teaser");

  auto pack = Stage("pack");
  pack->SetFeaturesToUnlock({teaser});
  pack->SetFeaturesToOwn({bonus});
  FeatureEvents ev;
  pack->Own("shop");

  // Unlocking `pack` comes first and brings `teaser` with it. Then `bonus` runs its whole Own,
  // unlock included, before `pack` raises its own event, so a listener hears about the dependants
  // before the owner.
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"unlocked:pack", "unlocked:stage_teaser", "unlocked:skin_bonus",
                                               "owned:skin_bonus", "owned:pack"}));
  EXPECT_TRUE(teaser->IsUnlocked());
  EXPECT_FALSE(teaser->IsOwned());
  EXPECT_TRUE(bonus->IsOwned());
  // The shop item's own override ran: reported with an empty placement and put in use.
  EXPECT_EQ(skins->UsingID(), "skin_bonus");
  // `pack` and `teaser` are stages and send no analytics here, so the single "own" belongs to
  // `bonus`, and the "shop" placement given to `pack` is not passed on.
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"own", "use_shop_item"}));
  EXPECT_EQ(events[0].params[0].name, "id");
  EXPECT_EQ(game_data_test::Text(events[0].params[0]), "skin_bonus");
  EXPECT_EQ(events[0].params[1].name, "placement");
  EXPECT_EQ(game_data_test::Text(events[0].params[1]), "");
}

TEST_F(DataFixture, RecordsWithTheSameIdShareProgress) {
  auto inWorld = Stage("twin");
  auto skin = std::make_shared<SkinDataB>();
  skin->ID = "twin";
  // The keys carry the ID but not the kind of record: both objects read FEATURE_OWNED_twin. IDs
  // therefore have to be unique across catalogues, not just within one list.
  inWorld->Own("");
  EXPECT_TRUE(skin->IsUnlocked());
  EXPECT_TRUE(skin->IsOwned());
}

TEST_F(DataFixture, OwnLoopWiredInCodeStopsInsteadOfRecursingForever) {
  auto a = Stage("loop_a");
  auto b = Stage("loop_b");
  a->SetFeaturesToOwn({b});
  b->SetFeaturesToOwn({a});
  engine::LogCapture capture;
  a->Own("");
  EXPECT_TRUE(a->IsOwned());
  EXPECT_TRUE(b->IsOwned());
  EXPECT_TRUE(capture.Contains("FeaturesToOwn; a loop?", engine::LogLevel::Error));
  b->SetFeaturesToOwn({});  // break the ownership cycle so both records are freed
}

TEST_F(DataFixture, ListLookupsByIdAreExactAndInOrder) {
  ListStageData list;
  auto first = Stage("a");
  auto dup = Stage("a");
  list.Datas = {first, Stage("b"), dup};
  // Compares pointers, so with two records called "a" the earlier one must be returned, not merely
  // one with an equal ID.
  EXPECT_EQ(list.GetData("a"), first);
  EXPECT_TRUE(list.Has("b"));
  EXPECT_FALSE(list.Has("A"));  // case-sensitive
  EXPECT_EQ(list.GetData("missing"), nullptr);
  EXPECT_TRUE(first->HasSameID(*dup));
  EXPECT_TRUE(first->HasSameID("a"));
}

TEST(LevelScaledValues, GrowWithLevelAndPrefixOnlyAboveZero) {
  struct Case {
    float base, step;
    int level;
    float value;
    const char* prefix;
  };
  // The value is base + step * level: 1.5 + 0.5 * 3 = 3 gets "+", while -2 + 1 * 2 = 0 and -1 + 0
  // * 5 = -1 get no prefix.
  for (const Case& c : {Case{1.5f, 0.5f, 3, 3.0f, "+"}, Case{-2, 1, 2, 0, ""}, Case{-1, 0, 5, -1, ""}}) {
    FloatBooster f{c.base, c.step};
    EXPECT_FLOAT_EQ(f.GetBoostValue(c.level), c.value);
    EXPECT_EQ(f.GetDescriptionPrefix(c.level), c.prefix);
  }
  IntBooster i{-4, 2};
  EXPECT_EQ(i.GetBoostValue(2), 0);
  // Zero counts as not positive: level 2 gives -4 + 2 * 2 = 0, level 3 gives 2 and the "+".
  EXPECT_EQ(i.GetDescriptionPrefix(2), "");
  EXPECT_EQ(i.GetDescriptionPrefix(3), "+");
}
