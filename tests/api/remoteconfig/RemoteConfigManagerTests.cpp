/*
 * Runs the remote config manager against a local web server and a settings store in a fresh
 * folder. Values go from the served document into engine::RemoteConfig, from there into
 * PlayerPrefs under keys such as `level_to_rate_remote_int`, and into the fields of the bound
 * components. The fixture plays one launch as NewRun, then MakeScene, then frames until
 * OnFetchComplete fires. Saved prefs have to be planted before MakeScene, since components read
 * them as they are created, while the server's reply can change until the fetch reaches it.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "api/remoteconfig/ApiRemoteData.h"
#include "api/remoteconfig/AppRemoteDatas.h"
#include "api/remoteconfig/RemoteConfigHelper.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/services/web/WebRequest.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "tests/api/FakeServices.h"
#include "tests/engine/services/web/LoopbackServer.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

using namespace API::RemoteConfig;
using engine::PlayerPrefs;

// The server's handler and the completion counter both capture `this`, so they work on the members
// below and must not outlive the fixture.
class RemoteConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("remotemanager");
    engine::DataFolder::Set(folder);
    ASSERT_TRUE(store.Open(folder / "settings.db"));
    PlayerPrefs::Use(&store);
    // `status` and `document` are read when a request arrives, not here, so a test can change them
    // after SetUp and still get its own reply.
    server.Get("/config", [this](const bptest::HttpRequest&, bptest::HttpResponse& res) {
      res.status = status;
      res.body = document;
    });
    server.Start();
    NewRun();
  }
  // The subscription goes first because its lambda points into this fixture. The engine goes
  // before PlayerPrefs lets go of the store, so components being destroyed still have their
  // settings, and the store is closed before its folder is deleted.
  void TearDown() override {
    RemoteConfigManager::OnFetchComplete.Remove(completeSub);
    // Just one test provides an ad service, but it is held outside the fixture and would otherwise
    // carry over into the next test.
    OrvExtension::Services<API::Ads::IAds>::Reset();
    eng.reset();
    engine::RemoteConfig::Reset();
    PlayerPrefs::Use(nullptr);
    store.Close();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  // A fresh launch: new engine, the service forgets all but its cache. `online` points it
  // at the test server; otherwise the shipped settings (no address) apply.
  void NewRun(bool online = true) {
    // OnFetchComplete is static and outlives the engine. Without this removal a second launch
    // would count each completion twice. On the first call the id is still 0, as nothing has
    // subscribed yet.
    RemoteConfigManager::OnFetchComplete.Remove(completeSub);
    eng.reset();
    engine::RemoteConfig::Reset();
    // Has to follow Reset, which would forget the address again.
    if (online) engine::RemoteConfig::SetAddress(server.Url("/config"));
    eng = std::make_unique<engine::Engine>();
    // Zeroed once the old engine is gone, so the count covers the new launch alone.
    completes = 0;
    completeSub = RemoteConfigManager::OnFetchComplete.Add([this] { ++completes; });
  }
  // The first scene: manager and the two bound components, created and woken together.
  void MakeScene(bool autoInit = true) {
    // The batch holds back waking until it goes out of scope at the end of the method. That is why
    // `autoInit` and `remoteManager` can be set after AddComponent and still be in place when the
    // components wake.
    engine::Engine::CreationBatch batch;
    manager = engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    manager->autoInit = autoInit;
    auto* apiObject = engine::GameObject::Create("ApiRemoteData");
    apiData = apiObject->AddComponent<ApiRemoteData>();
    apiData->remoteManager = manager;
    appData = engine::GameObject::Create("AppRemoteDatas")->AddComponent<AppRemoteDatas>();
  }
  // Runs frames until the completion has been counted. NewRun must have zeroed the counter, or an
  // earlier launch's completion would end the wait at once.
  bool WaitForComplete() {
    return bptest::Pump(*eng, [this] { return completes > 0; });
  }

  std::filesystem::path folder;
  engine::SettingsStore store;
  bptest::LoopbackServer server;
  std::unique_ptr<engine::Engine> eng;
  engine::SubscriptionId completeSub = 0;
  int completes = 0;
  int status = 200;
  // The values differ in kind on purpose: a whole number, a bool, a fraction, a bool written as
  // text, and a JSON object inside a string.
  std::string document = R"({"level_to_rate": 5, "use_rate": false, "time_delay_show_fly_vehicle": 12.5,
                             "swap_play_ui_layout": "true", "test_android": "{\"MaxClickBanner\": 3}"})";
  // Owned by the engine's objects. NewRun destroys those, so the three pointers are stale until a
  // scene is made again.
  RemoteConfigManager* manager = nullptr;
  ApiRemoteData* apiData = nullptr;
  AppRemoteDatas* appData = nullptr;
};

TEST_F(RemoteConfigManagerTest, FirstRunOfflineKeepsTheInitialValues) {
  NewRun(/*online=*/false);
  MakeScene();
  ASSERT_TRUE(WaitForComplete());
  // "Fetched" means that the chain has finished. It turns true here although no request was sent.
  EXPECT_TRUE(manager->IsFetchedDatas());
  EXPECT_TRUE(appData->UseRate);
  EXPECT_EQ(appData->LevelToRate, 2);
  EXPECT_FLOAT_EQ(appData->TimeDelayShowFlyVehicle, 30);
  EXPECT_FLOAT_EQ(appData->TimeDelayShowFlyVehicleIncrease, 30);
  EXPECT_FALSE(appData->SwapPlayLayout);
  // The defaults themselves are what the service held, and so were saved.
  EXPECT_EQ(PlayerPrefs::GetInt("level_to_rate_remote_int", -1), 2);
  // The service holds its values as text, so a bool default is saved as "true" under the string
  // kind.
  EXPECT_EQ(PlayerPrefs::GetString("use_rate_remote_string"), "true");
  EXPECT_EQ(server.Served(), 0);
}

TEST_F(RemoteConfigManagerTest, FetchedValuesAreSavedAppliedAndServeTheNextStart) {
  MakeScene();
  // MakeScene runs no frames, so the fetch cannot have completed yet.
  EXPECT_FALSE(manager->IsFetchedDatas());
  ASSERT_TRUE(WaitForComplete());
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(manager->IsFetchedDatas());
  EXPECT_EQ(appData->LevelToRate, 5);
  EXPECT_FALSE(appData->UseRate);
  EXPECT_FALSE(apiData->UseRate);
  EXPECT_FLOAT_EQ(appData->TimeDelayShowFlyVehicle, 12.5f);
  EXPECT_FLOAT_EQ(appData->TimeDelayShowFlyVehicleIncrease, 30);  // not published: default
  // Published as the text "true" and converted for the bool field.
  EXPECT_TRUE(appData->SwapPlayLayout);
  EXPECT_EQ(RemoteConfigHelper::GetString("test_android"), R"({"MaxClickBanner": 3})");

  // Each kind saved on its own; a kind the text does not convert to is skipped.
  EXPECT_EQ(PlayerPrefs::GetInt("level_to_rate_remote_int", -1), 5);
  // The one text "5" converts to an int, a float and a string, so it is saved three times, but not
  // to a bool.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("level_to_rate_remote_float", -1), 5);
  EXPECT_EQ(PlayerPrefs::GetString("level_to_rate_remote_string"), "5");
  EXPECT_FALSE(PlayerPrefs::HasKey("level_to_rate_remote_bool"));
  EXPECT_EQ(PlayerPrefs::GetInt("use_rate_remote_bool", -1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("use_rate_remote_int"));
  // The int reading of 12.5 drops the fraction.
  EXPECT_EQ(PlayerPrefs::GetInt("time_delay_show_fly_vehicle_remote_int", -1), 12);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("time_delay_show_fly_vehicle_remote_float", -1), 12.5f);

  // Next launch, offline and with the cache gone: the saved values hold from creation on.
  std::filesystem::remove(engine::RemoteConfig::CacheFile());
  NewRun(/*online=*/false);
  MakeScene();
  // No frame has run since MakeScene, so these values can come only from PlayerPrefs, read while
  // the scene was created.
  EXPECT_EQ(appData->LevelToRate, 5);
  EXPECT_FALSE(appData->UseRate);
  EXPECT_FLOAT_EQ(appData->TimeDelayShowFlyVehicle, 12.5f);
  EXPECT_TRUE(appData->SwapPlayLayout);
}

// The saved readings follow the document in force: keys of an older one do not stay.
TEST_F(RemoteConfigManagerTest, OnlyTheValuesOfTheDocumentInForceStaySaved) {
  // Plants readings of a key that the served document does not have, as a run with an older
  // document would leave them.
  PlayerPrefs::SetInt("old_key_remote_int", 4);
  PlayerPrefs::SetString("old_key_remote_string", "4");
  PlayerPrefs::SetInt("coin", 7);  // not a remote value: untouched
  MakeScene();
  ASSERT_TRUE(WaitForComplete());
  EXPECT_FALSE(PlayerPrefs::HasKey("old_key_remote_int"));
  EXPECT_FALSE(PlayerPrefs::HasKey("old_key_remote_string"));
  EXPECT_EQ(PlayerPrefs::GetInt("coin"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("level_to_rate_remote_int", -1), 5);
  // Cuts each saved key at the marker, so `level_to_rate_remote_int` becomes `level_to_rate`, and
  // asks the service for it. A remote key that itself contained `_remote_` would be cut too early.
  for (const std::string& key : store.Keys()) {
    if (key.find("_remote_") != std::string::npos) {
      EXPECT_TRUE(engine::RemoteConfig::HasKey(key.substr(0, key.find("_remote_")))) << key;
    }
  }
}

TEST_F(RemoteConfigManagerTest, BindingTwiceAddsNoDuplicatesAndFetchesOnce) {
  MakeScene();
  manager->Bind(appData);  // again, and with autoInit's chain and both binders' chains pending
  manager->Init();
  ASSERT_TRUE(WaitForComplete());
  // Completion alone does not show that the web side is idle. Waiting for it and running a few
  // more frames lets a second fetch reach the server and be counted.
  ASSERT_TRUE(bptest::Pump(*eng, [] { return engine::WebRequest::Pending() == 0; }));
  eng->RunFrames(3);
  EXPECT_EQ(server.Served(), 1);
  EXPECT_EQ(completes, 1);
  // `apiData` and `appData`, each held once although `appData` was bound again by hand.
  EXPECT_EQ(manager->bindingTargets.size(), 2u);
  // Both components take their UseRate from the key `use_rate`, yet it may be registered as a
  // default just once.
  int useRate = 0;
  for (const auto& [key, value] : manager->defaults) useRate += key == "use_rate";
  EXPECT_EQ(useRate, 1);
  // A later chain stops at the defaults: no second fetch in this run.
  manager->Init();
  // Gives a second request time to show up before the count is read.
  eng->RunFrames(5);
  EXPECT_EQ(server.Served(), 1);
}

// The reply still carries a body with level_to_rate 5. Ending on 7 shows that the body of a failed
// reply is not used.
TEST_F(RemoteConfigManagerTest, FailedFetchStillAppliesAndCompletes) {
  PlayerPrefs::SetInt("level_to_rate_remote_int", 7);  // saved by an earlier run
  status = 500;
  MakeScene();
  EXPECT_EQ(appData->LevelToRate, 7);
  ASSERT_TRUE(WaitForComplete());
  EXPECT_TRUE(manager->IsFetchedDatas());
  EXPECT_EQ(appData->LevelToRate, 7);  // the default registered from the saved value
  EXPECT_EQ(server.Served(), 1);
}

// With its dependencies missing the chain stops at an error: no request, no completion. Saved
// values still reach the fields, because they are applied at creation without the service.
TEST_F(RemoteConfigManagerTest, UnavailableServiceNeverCompletes) {
  PlayerPrefs::SetInt("level_to_rate_remote_int", 4);
  engine::RemoteConfig::SetDependenciesAvailable(false);
  engine::LogCapture log;
  MakeScene();
  // The condition is never met, so the pump runs to its 0.1 limit. Its false result is expected
  // and ignored.
  bptest::Pump(*eng, [] { return false; }, 0.1);
  EXPECT_TRUE(log.Contains("FirebaseInitFalse", engine::LogLevel::Error));
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(manager->IsFetchedDatas());
  EXPECT_EQ(appData->LevelToRate, 4);
  EXPECT_EQ(server.Served(), 0);
}

TEST_F(RemoteConfigManagerTest, LogsAndTheAdRecordDefault) {
  // The ad settings are stored under "Settings", while the ad service names the remote key. The
  // manager joins the two: the stored text becomes the default of `ads_rules`.
  PlayerPrefs::SetString("Settings", R"({"MaxClickBanner": 9})");
  fake_services::Provide<API::Ads::IAds, fake_services::Ads>()->remoteConfigKey = "ads_rules";
  engine::LogCapture log;
  MakeScene();
  ASSERT_TRUE(WaitForComplete());
  EXPECT_TRUE(log.Contains("<color=#FFEB04>[RemoteConfigs] Add default - saved value: level_to_rate -- 2</color>"));
  EXPECT_TRUE(log.Contains(R"([RemoteConfigs] Init default: ads_rules -- {"MaxClickBanner": 9})"));
  EXPECT_TRUE(log.Contains("[RemoteConfigs] ===========> Firebase Fetch Complete <==========="));
  EXPECT_TRUE(log.Contains("[RemoteConfigs] level_to_rate: 5"));
  EXPECT_TRUE(log.Contains("[RemoteConfigs] <===============================================>"));
  // Not published under that key: the stored record serves as its value.
  EXPECT_EQ(RemoteConfigHelper::GetString("ads_rules"), R"({"MaxClickBanner": 9})");

  // showLog off: quiet.
  NewRun();
  // Drops the lines of the first launch, so that the final check sees the quiet one alone.
  log.Clear();
  {
    // Batched so that `showLog` is already off when the manager wakes. No component is bound in
    // this scene, and the fetch completes all the same.
    engine::Engine::CreationBatch batch;
    manager = engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    manager->showLog = false;
  }
  ASSERT_TRUE(WaitForComplete());
  EXPECT_FALSE(log.Contains("[RemoteConfigs]"));
}

TEST_F(RemoteConfigManagerTest, DestroyedTargetIsSkippedAndPropertiesBind) {
  // Binds one value through a getter and setter and one directly as a field, to cover both ways.
  struct Tuned : engine::Component, IRemoteValueTarget {
    float speed = 1;
    std::string label = "initial";
    void RemoteValues(RemoteValueBinder& b) override {
      b.Property<float>(RemoteValueAttribute("speed"), [this] { return speed; }, [this](float v) { speed = v; });
      b.Field(RemoteValueAttribute("label"), label);
    }
  };
  // `speed` is text that has to convert to a float. `label` and `use_rate` are left out, so they
  // fall back to their defaults.
  document = R"({"speed": "2.5", "level_to_rate": 3})";
  MakeScene(/*autoInit=*/false);
  auto* tuned = engine::GameObject::Create("Tuned")->AddComponent<Tuned>();
  EXPECT_EQ(tuned->label, "initial");  // a text member keeps its value until one is saved
  manager->Bind(tuned);
  // Destroyed while the fetch is still to come, so the manager must pass over this target when it
  // applies the values. `appData` must not be read after this.
  engine::Destroy(appData->gameObject());
  ASSERT_TRUE(WaitForComplete());
  EXPECT_FLOAT_EQ(tuned->speed, 2.5f);
  EXPECT_EQ(tuned->label, "initial");  // registered default: its own value
  EXPECT_EQ(apiData->UseRate, true);
}

}  // namespace
