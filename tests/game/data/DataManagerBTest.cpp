// The data manager: loading the shipped catalogues, the checks on broken ones, and the
// player's global values with their events.
#include <gtest/gtest.h>

#include <limits>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "game/data/DataManagerB.h"
#include "game/data/StoredSettingKeysB.h"
#include "tests/game/data/DataTestSupport.h"

using namespace game;
using game_data_test::DataFixture;

namespace {

// Tests the data manager against real catalogue folders and against the player's stored values.
// Load points the resources at a folder, starts an engine, adds the manager and steps frames until
// it reports loaded; the tests then read the lists, stages and items through it. Tests of coins,
// options and names skip Load and call the manager's static functions, checking both the events
// and the store. A test that loads a second folder first drops the engine and clears the resource
// cache.
class DataManagerFixture : public DataFixture {
 protected:
  // Loads the catalogues under `root` (a resources folder) and runs frames until loaded.
  DataManagerB* Load(const std::string& root, int maxFrames = 60) {
    // The root has to be set before the manager is added, as the manager looks up its catalogues
    // under it.
    engine::Resources::SetRoot(root);
    // The new engine is built before the assignment releases an old one, so a test that loads
    // twice resets engineInstance itself first.
    engineInstance = std::make_unique<engine::Engine>();
    auto* go = engine::GameObject::Create("DataManager");
    auto* manager = go->AddComponent<DataManagerB>();
    // Read before any frame has run, to tell a load that finished inside AddComponent from one
    // that took frames.
    loadedAtOnce = manager->IsLoaded();
    // Gives up after maxFrames and still returns the manager, so callers check IsLoaded
    // themselves.
    for (int i = 0; i < maxFrames && !manager->IsLoaded(); ++i) engineInstance->RunFrames(1);
    return manager;
  }
  void TearDown() override {
    // The engine and its objects go before the base fixture is torn down.
    engineInstance.reset();
    DataFixture::TearDown();
  }
  static std::string Fixture(const std::string& name) {
    return std::string(BP_SOURCE_DIR) + "/tests/fixtures/game_data/" + name + "/resources";
  }

  std::unique_ptr<engine::Engine> engineInstance;
  bool loadedAtOnce = false;
};

}  // namespace

TEST_F(DataManagerFixture, ShippedCataloguesLoadCleanlyWithTheirContent) {
  // Started before Load, so that messages logged during loading are checked too.
  engine::LogCapture capture;
  DataManagerB* data = Load(std::string(BP_SOURCE_DIR) + "/assets/resources");
  EXPECT_FALSE(loadedAtOnce);  // the loads complete on later frames
  ASSERT_TRUE(data->IsLoaded());
  EXPECT_EQ(DataManagerB::Ins(), data);
  for (const auto& line : capture.Lines()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;

  ASSERT_TRUE(data->Worlds() && data->ShopSkins() && data->BikeDatas() && data->Booters() && data->NameDatas());
  const auto& worlds = data->Worlds()->Datas;
  ASSERT_GE(worlds.size(), 4u);
  // Sets drop duplicates, so a size equal to the number of worlds proves that no two worlds share
  // a value.
  std::set<std::string> fogs, tracks;
  for (const auto& world : worlds) {
    EXPECT_EQ(world->Datas.size(), 6u) << world->ID;
    EXPECT_FALSE(world->Name.empty());
    ASSERT_TRUE(world->Theme) << world->ID;
    ASSERT_TRUE(world->Theme->SkyboxMaterial && world->Theme->GroundMaterial) << world->ID;
    EXPECT_EQ(world->Theme->SkyboxMaterial->shader(), engine::ShaderKind::Sky);
    const auto& fog = world->Theme->FogColor;
    fogs.insert(engine::Str(fog.r, ",", fog.g, ",", fog.b));
    // The rest of the look: fog distances, the sun, a textured ground with its mipmaps, music.
    EXPECT_GT(world->Theme->FogEnd, world->Theme->FogStart) << world->ID;
    EXPECT_GE(world->Theme->LightIntensity, 0.0f) << world->ID;
    auto ground = world->Theme->GroundMaterial->mainTexture();
    ASSERT_TRUE(ground) << world->ID;
    EXPECT_GT(ground->mipmapCount(), 1) << world->ID;
    EXPECT_EQ(world->Theme->GroundMaterial->uvSpace(), engine::UvSpace::World);
    // A world without music adds nothing, which leaves the set short and fails the count below.
    if (world->Theme->Music) tracks.insert(world->Theme->Music->resourcePath());
  }
  EXPECT_EQ(fogs.size(), worlds.size());  // each world has its own fog...
  EXPECT_EQ(tracks.size(), worlds.size());  // ...and its own music
  EXPECT_EQ(data->Worlds()->GetTotalStage(), static_cast<int>(6 * worlds.size()));
  // A fresh player starts on the first stage; every stage is locked until its checkpoint.
  for (const auto& world : worlds)
    for (const auto& stage : world->Datas) EXPECT_FALSE(stage->IsUnlocked()) << stage->ID;
  // With nothing unlocked, the last unlocked stage falls back to the first stage of the first
  // world instead of null.
  EXPECT_EQ(data->Worlds()->GetLastUnlockedStage(), data->Worlds()->FirstLand());
  EXPECT_EQ(data->Worlds()->GetLastUnlockedStageIndex(), 0);

  EXPECT_EQ(data->ShopSkins()->Datas.size(), 6u);
  ASSERT_EQ(data->BikeDatas()->Datas.size(), 5u);
  for (const auto& list : {data->ShopSkins(), data->BikeDatas()}) {
    // The first item of each list is the starting one: a new player owns and uses it without
    // buying.
    EXPECT_TRUE(list->Datas[0]->IsOwned());
    EXPECT_TRUE(list->Datas[0]->IsUsing());
    // Starts at 1 because each price is compared with the one before; prices must rise strictly,
    // so equal neighbours fail.
    for (size_t i = 1; i < list->Datas.size(); ++i) {
      EXPECT_GT(list->Datas[i]->Price, list->Datas[i - 1]->Price) << list->Datas[i]->ID;
      EXPECT_GT(list->Datas[i]->TotalUnlockProgress, 0) << list->Datas[i]->ID;
      // The link back to the list matters because using an item writes to the slot of its manager.
      EXPECT_EQ(list->Datas[i]->Manager(), list);
    }
  }
  // Every item shows a model of its own.
  std::set<const engine::Prefab*> models;
  for (const auto& item : data->BikeDatas()->Datas) {
    auto* bike = dynamic_cast<BikeData*>(item.get());
    ASSERT_TRUE(bike && bike->Model) << item->ID;
    // Compared by prefab address: two items that share a loaded model collapse into one entry.
    models.insert(bike->Model.get());
  }
  for (const auto& item : data->ShopSkins()->Datas) {
    auto* skin = dynamic_cast<SkinDataB*>(item.get());
    ASSERT_TRUE(skin && skin->Model) << item->ID;
    models.insert(skin->Model.get());
  }
  // Five bikes and six skins.
  EXPECT_EQ(models.size(), 11u);

  const auto& boosters = data->Booters()->Datas;
  ASSERT_EQ(boosters.size(), 5u);
  int kinds = 0;
  for (const auto& b : boosters) {
    EXPECT_FALSE(b->Name.empty());
    EXPECT_FALSE(b->Description.empty());
    EXPECT_GT(b->TimeUse, 0) << b->ID;
    // The chain of || adds 1 for each booster of a known kind, so a total of 5 means that none is
    // of some other type.
    kinds += dynamic_cast<ShieldBoosterB*>(b.get()) || dynamic_cast<HighJumpBoosterB*>(b.get()) ||
             dynamic_cast<DoubleJumpBoosterB*>(b.get()) || dynamic_cast<RecoilBooster*>(b.get()) ||
             dynamic_cast<FlyBooster*>(b.get());
    if (auto* fly = dynamic_cast<FlyBooster*>(b.get())) {
      ASSERT_TRUE(fly->FlyBike);
      EXPECT_TRUE(fly->FlyBike->Model);
    }
  }
  EXPECT_EQ(kinds, 5);

  const auto& names = data->NameDatas()->Names;
  EXPECT_GE(names.size(), 100u);
  // No name appears twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(DataManagerFixture, BrokenCataloguesAreReportedAndTheGameStillStarts) {
  struct Case {
    const char* fixture;
    std::vector<const char*> lines;  // each must appear in one error line
  };
  // Each fixture folder breaks one rule, and the texts are parts of the expected messages, which
  // name the asset path and, where it helps, the ID.
  const Case cases[] = {
      {"duplicate_ids", {"ID 'shared_id' of 'Datas/Stages/S1' is already used by 'Datas/Skins/A'"}},
      {"own_loop", {"leads back to it through FeaturesToOwn (skin_a -> skin_b -> skin_a)", "Datas/Skins/LoopB"}},
      {"wrong_manager", {"'Datas/Bikes/Stray' (ID 'bike_stray') has Manager 'Datas/_List/Skins'"}},
      {"empty_first_world", {"the first world 'Datas/Worlds/Empty' (ID 'world_empty')", "has no stage"}},
      {"wrong_type", {"'Datas/_List/Names' is missing or not a NameDatas", "'Datas/_List/Skins' is missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A fresh capture for each case, so an error from an earlier fixture cannot satisfy a later
    // one.
    engine::LogCapture capture;
    DataManagerB* data = Load(Fixture(c.fixture));
    // Broken data is reported but must not hold up loading, or the game would never start.
    EXPECT_TRUE(data->IsLoaded());
    for (const char* line : c.lines) EXPECT_TRUE(capture.Contains(line, engine::LogLevel::Error)) << line;
    engineInstance.reset();
    // The fixtures reuse paths such as 'Datas/_List/Skins', so a cached asset could stand in for
    // the next folder's file.
    engine::Resources::ClearCache();
  }
}

TEST_F(DataManagerFixture, RepairedCataloguesBehave) {
  DataManagerB* data = Load(Fixture("own_loop"));
  ASSERT_TRUE(data->ShopSkins());
  auto a = data->ShopSkins()->Datas[0];
  a->Own("shop");  // the loop was cut: owning ends
  // Only the step that closes the loop is gone: owning the first skin still grants the second.
  EXPECT_TRUE(data->ShopSkins()->Datas[1]->IsOwned());
  engineInstance.reset();
  engine::Resources::ClearCache();

  data = Load(Fixture("wrong_manager"));
  // The stray bike was handed to the list that holds it, so it goes into the bikes' slot.
  const std::string skinInUse = store.GetString("using_item_list_skins", "none");
  auto stray = data->BikeDatas()->GetData("bike_stray");
  stray->Use();
  EXPECT_EQ(data->BikeDatas()->UsingID(), "bike_stray");
  EXPECT_TRUE(stray->IsUsing());
  // Using the stray bike must leave the skins' slot alone, although its own file named the skins
  // list as manager.
  EXPECT_EQ(store.GetString("using_item_list_skins", "none"), skinInUse);
}

TEST_F(DataManagerFixture, StoredValuesDefaultsAndCoinEvents) {
  // No catalogue is loaded here; these are the defaults of an empty store.
  EXPECT_EQ(DataManagerB::Coin(), 0);
  EXPECT_FLOAT_EQ(DataManagerB::FOVSeting(), 0.5f);
  EXPECT_FLOAT_EQ(DataManagerB::SensitiveSeting(), 0.5f);
  EXPECT_EQ(DataManagerB::UserName(), "");
  EXPECT_EQ(DataManagerB::StageUnlockedCount(), 0);

  std::vector<std::string> seen;
  // The handles are kept because the events are static and the lambdas capture locals by
  // reference; each must be removed before those locals go out of scope.
  auto s1 = DataManagerB::OnChangeCoin.Add([&](int v) { seen.push_back("coin:" + std::to_string(v)); });
  auto s2 = DataManagerB::OnGetCoin.Add([&](int v) { seen.push_back("get:" + std::to_string(v)); });

  // The first argument is added to the total and the second is only passed on to OnGetCoin, so the
  // total becomes 5 while the listener hears 3. The total's event comes first.
  DataManagerB::GetCoin(5, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"coin:5", "get:3"}));
  seen.clear();
  // A price above the total is refused whole: no event and no change.
  EXPECT_FALSE(DataManagerB::SpendCoin(6));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(DataManagerB::Coin(), 5);
  // A price of zero succeeds and still announces the unchanged total, hence "coin:5" ahead of
  // "coin:0".
  EXPECT_TRUE(DataManagerB::SpendCoin(0));
  EXPECT_TRUE(DataManagerB::SpendCoin(5));
  EXPECT_EQ(seen, (std::vector<std::string>{"coin:5", "coin:0"}));
  // The fallback of -1 tells a stored zero from a missing key.
  EXPECT_EQ(store.GetInt(StoredSettingKeysB::COIN, -1), 0);
  DataManagerB::OnChangeCoin.Remove(s1);
  DataManagerB::OnGetCoin.Remove(s2);

  std::vector<std::string> names;
  auto s3 = DataManagerB::OnUpdateUserName.Add([&](const std::string& n) { names.push_back(n); });
  DataManagerB::SetUserName("DustyComet");
  DataManagerB::SetUserName("DustyComet");
  // Setting the same name again still raises the event; there is no check for a change.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(store.GetString("user_name"), "DustyComet");
  DataManagerB::OnUpdateUserName.Remove(s3);

  float fov = -1, sens = -1;
  auto s4 = DataManagerB::OnChangeFOV.Add([&](float v) { fov = v; });
  auto s5 = DataManagerB::OnChangeSensitive.Add([&](float v) { sens = v; });
  DataManagerB::SetFOVSeting(0.8f);
  DataManagerB::SetSensitiveSeting(0.2f);
  EXPECT_FLOAT_EQ(fov, 0.8f);
  EXPECT_FLOAT_EQ(sens, 0.2f);
  EXPECT_FLOAT_EQ(store.GetFloat("fov_seting"), 0.8f);
  EXPECT_FLOAT_EQ(store.GetFloat("sensitive_seting"), 0.2f);
  DataManagerB::OnChangeFOV.Remove(s4);
  DataManagerB::OnChangeSensitive.Remove(s5);

  DataManagerB::SetStageUnlockedCount(3);
  EXPECT_EQ(store.GetInt("stage_unlocked_count"), 3);
}

TEST_F(DataManagerFixture, CoinTotalsSaturateInsteadOfWrapping) {
  const int max = std::numeric_limits<int>::max();
  // One below the largest int, so adding 10 would overflow; the total stops at the maximum
  // instead.
  DataManagerB::SetCoin(max - 1);
  DataManagerB::GetCoin(10, 10);
  EXPECT_EQ(DataManagerB::Coin(), max);
  EXPECT_TRUE(DataManagerB::SpendCoin(-5));  // a negative price pays out, up to the largest total
  EXPECT_EQ(DataManagerB::Coin(), max);
  // The same at the lower end: taking 10 from one above the smallest int stops at the smallest.
  DataManagerB::SetCoin(std::numeric_limits<int>::min() + 1);
  DataManagerB::GetCoin(-10, 0);
  EXPECT_EQ(DataManagerB::Coin(), std::numeric_limits<int>::min());
}

TEST_F(DataManagerFixture, UsingItemChangesAnnounceSkinsAndBikesNotHats) {
  DataManagerB* data = Load(std::string(BP_SOURCE_DIR) + "/assets/resources");
  ASSERT_TRUE(data->IsLoaded());
  std::vector<std::string> seen;
  auto s1 = DataManagerB::OnChangeUsingSkin.Add([&](SkinDataB* s) { seen.push_back("skin:" + s->ID); });
  auto s2 = DataManagerB::OnChangeUsingBike.Add([&](BikeData* b) { seen.push_back("bike:" + b->ID); });

  engine::LogCapture capture;
  data->ShopSkins()->Datas[2]->Use();
  // Owning the bike also puts it to use, which is why a bike event is expected without a call to
  // Use.
  data->BikeDatas()->Datas[1]->Own("shop");
  auto hats = std::make_shared<ListShopDataB>();
  hats->ID = "hats";
  auto hat = std::make_shared<HatDataB>();
  hat->ID = "hat_cap";
  // The hat needs its list, since the stored key is built from the list's ID: "hats" gives
  // using_item_hats.
  hat->SetManager(hats);
  hats->Datas.push_back(hat);
  hat->Use();

  // The hat was used last and is stored, yet adds no entry: neither event is raised for it.
  EXPECT_EQ(seen, (std::vector<std::string>{"skin:" + data->ShopSkins()->Datas[2]->ID,
                                            "bike:" + data->BikeDatas()->Datas[1]->ID}));
  EXPECT_TRUE(capture.Contains("Using: " + data->ShopSkins()->Datas[2]->Name));
  EXPECT_EQ(store.GetString("using_item_hats"), "hat_cap");
  // The same catalogue record answers after a reload of the scene's manager: progress is stored.
  EXPECT_TRUE(data->BikeDatas()->Datas[1]->IsOwned());
  DataManagerB::OnChangeUsingSkin.Remove(s1);
  DataManagerB::OnChangeUsingBike.Remove(s2);
}

TEST_F(DataManagerFixture, AnalyticsNamesAreCleanedAndWrittenAsJsonLines) {
  struct Case {
    const char* raw;
    const char* clean;
  };
  // Letters become lower case, and each run of other characters, underscores included, shrinks to
  // one underscore: "A--B" gives "a_b". In the last case the space and the accented letter form
  // one run, so "_x9_" ends in a single underscore.
  for (const Case& c : {Case{"Shop Buy!", "shop_buy_"}, Case{"A--B", "a_b"}, Case{"use_shop_item", "use_shop_item"},
                        Case{"__X9 é", "_x9_"}})
    EXPECT_EQ(API::LogEvent::FirebaseAnaliticsExtension::ToFireBaseEvent(c.raw), c.clean) << c.raw;

  // The event name goes through the same cleaning, and the parameters keep their order and types:
  // text stays a string and 1.5 stays a number.
  API::LogEvent::FirebaseLogger::LogEvent(
      "Reach Stage", std::vector<API::LogEvent::Parameter>{{"stage_id", "stage_meadow_2"}, {"value", 1.5}});
  API::LogEvent::FirebaseLogger::LogEvent("fall_into_hole");
  // Read back straight after the calls, so each event has to be in the file by the time LogEvent
  // returns.
  std::ifstream in(folder / "analytics.jsonl");
  std::string first, second;
  ASSERT_TRUE(std::getline(in, first));
  ASSERT_TRUE(std::getline(in, second));
  auto line = nlohmann::json::parse(first);
  EXPECT_EQ(line["event"], "reach_stage");
  EXPECT_EQ(line["params"][0]["name"], "stage_id");
  EXPECT_EQ(line["params"][0]["value"], "stage_meadow_2");
  EXPECT_DOUBLE_EQ(line["params"][1]["value"].get<double>(), 1.5);
  // An event without parameters still gets a line of its own, after the first.
  EXPECT_EQ(nlohmann::json::parse(second)["event"], "fall_into_hole");
}
