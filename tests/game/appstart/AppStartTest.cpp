// The app start, headless: a first scene built here (managers, the rider, the app manager)
// and the small test worlds under tests/fixtures/worlds. The ad and remote settings are
// stood in for through the app-start hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/appstart/AppManagerB.h"
#include "game/appstart/LoadingGUI.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/PlayGUIB.h"
#include "game/world/WorldManager.h"
#include "orvextension/audio/AudioItem.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/game/FakeGameServices.h"

namespace game {
namespace {

using OrvExtension::GUI::BaseGUI;
using OrvExtension::GUI::GUIController;

// Stands in for the name screen: an empty screen made in code.
class StubNameScreen : public BaseGUI {};

// Fixture for the whole start-up: a test sets its hooks on the fakes, calls Boot, then steps
// frames and checks screens, clock and banner count. The fakes are provided before any engine
// exists, so the app manager finds them from its first moment, and a hook set before Boot holds
// from the first frame.
class AppStart : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
    // The scenes folder is global to the process, so the old one is kept here and put back in
    // TearDown; otherwise later tests would load the fixture worlds.
    scenesBefore = engine::SceneManager::ScenesFolder();
    engine::SceneManager::SetScenesFolder(std::string(BP_SOURCE_DIR) + "/tests/fixtures/worlds");
    ads = fake_services::Provide<API::Ads::IAds, fake_services::Ads>();
    // Each banner request leaves its time in the list, so the list's size tells how often the game
    // was handed over.
    ads->banner = [this] { bannerAt.push_back(Now()); };
    remote = fake_services::Provide<API::RemoteConfig::IRemoteValues, fake_services::RemoteValues>();
    screens = fake_services::Provide<IGameScreens, fake_services::Screens>();
  }
  void TearDown() override {
    // The engine goes first, while the fakes are still registered, so that anything its objects do
    // while being destroyed still reaches them. The raw pointers audio, app and rider are dead
    // from here on.
    eng.reset();
    OrvExtension::Services<API::Ads::IAds>::Reset();
    OrvExtension::Services<API::RemoteConfig::IRemoteValues>::Reset();
    OrvExtension::Services<IGameScreens>::Reset();
    engine::Time::SetTimeScale(1);
    engine::RenderSettings::Reset();
    engine::SceneManager::SetScenesFolder(scenesBefore);
    DataFixture::TearDown();
  }

  // Unscaled, so a changed time scale cannot shift the moments the tests compare with, such as 11
  // s after the start.
  static float Now() { return engine::Time::unscaledTime(); }

  // The first scene; without the world manager the world is never ready.
  void Boot(bool withWorld = true) {
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    eng->SetActiveScene(eng->CreateScene("Boot"));
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->SetActive(false);  // fields first, as a scene load fills them before OnEnable
    managers->AddComponent<DataManagerB>();
    audio = managers->AddComponent<OrvExtension::Audio::AudioManager>();
    auto* gameplay = managers->AddComponent<GameplayManagerB>();
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    ASSERT_NE(prefab, nullptr);
    // Made under the inactive managers, the rider stays inactive in the hierarchy too, and wakes
    // with them when they are switched on.
    rider = engine::Instantiate(prefab, managers->transform())->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    gameplay->player = rider;
    // The condition is the only difference between the two kinds of boot; everything else is wired
    // the same way.
    if (withWorld) managers->AddComponent<WorldManager>();
    app = managers->AddComponent<AppManagerB>();
    // One second of sound: 44100 samples, one channel, at 44100 Hz.
    music = engine::AudioClip::Create("music", 44100, 1, 44100);
    app->bgSound = music;
    // Switching the managers on starts the app, so every field must be set above this line. The
    // loading screen is already open when Boot returns.
    managers->SetActive(true);
  }

  // Finds a screen by its cached name, open or not. Null means that it was never instantiated or
  // is not a T, so callers check before using it.
  template <class T>
  T* Screen(const std::string& name) const {
    for (const auto& [cached, gui] : GUIController::Ins()->InstantiatedGUIs())
      if (cached == name) return dynamic_cast<T*>(gui.get());
    return nullptr;
  }
  API::LoadingGUI* Loading() const { return Screen<API::LoadingGUI>("LoadingGUI"); }
  bool LoadingOpen() const { return Loading() && Loading()->gameObject()->activeSelf(); }
  bool PlayOpen() const {
    auto* play = Screen<PlayGUIB>("PlayGUIB");
    return play && play->gameObject()->activeSelf();
  }
  // The loaded world's own track (its theme's), else the app's.
  bool MusicIsOurs() const {
    // Compares the clip object itself, not its name. The app's clip is expected until a world with
    // a themed track is current, and a missing item or source counts as not ours.
    auto* item = audio->bgAudioItem();
    std::shared_ptr<engine::AudioClip> expected = music;
    if (auto* worlds = WorldManager::Ins(); worlds && worlds->currentWorld() && worlds->currentWorld()->Theme &&
                                            worlds->currentWorld()->Theme->Music)
      expected = worlds->currentWorld()->Theme->Music;
    return item && item->Source() && item->Source()->clip() == expected;
  }

  // The condition is checked before each frame and once more after the last, so one that comes
  // true in the final frame still counts.
  template <class F>
  bool RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng->RunFrames(1);
    }
    return done();
  }
  // Seconds become whole frames at 60 a second. The added half rounds to the nearest, so 5.5 s
  // gives 330 frames even if the product falls a hair short.
  void RunFor(float seconds) { eng->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  std::string scenesBefore;
  std::unique_ptr<engine::Engine> eng;
  OrvExtension::Audio::AudioManager* audio = nullptr;
  AppManagerB* app = nullptr;
  Biker* rider = nullptr;
  std::shared_ptr<engine::AudioClip> music;
  std::vector<float> bannerAt;
  std::shared_ptr<fake_services::Ads> ads;
  std::shared_ptr<fake_services::RemoteValues> remote;
  std::shared_ptr<fake_services::Screens> screens;
};

// The limit of 10 s plus one gives a bar of 11 s, so after 5.5 s it stands at 5.5 / 11 = 0.5.
TEST_F(AppStart, UnsettledAdRunsTheBarForItsLimitPlusOneThenHandsOver) {
  DataManagerB::SetUserName("Rider");
  ads->aoaSettled = [] { return false; };
  ads->maxTimeLoadAOAInStart = 10.0f;
  Boot();
  ASSERT_TRUE(LoadingOpen());
  RunFor(5.5f);
  // Linear over 11 s, and the world (ready long ago) does not cut it short.
  EXPECT_TRUE(WorldManager::Ins()->IsInitilized());
  EXPECT_NEAR(Loading()->Fill(), 0.5f, 0.02f);
  EXPECT_FALSE(PlayOpen());
  // Now 10.8 s in, just short of the end: the bar must not have finished early.
  RunFor(5.3f);
  EXPECT_FALSE(Loading()->LoadEnded());
  EXPECT_TRUE(LoadingOpen());
  ASSERT_TRUE(RunUntil([this] { return app->IsLoaded; }, 30));
  EXPECT_NEAR(Now(), 11.0f, 0.05f);
  EXPECT_FLOAT_EQ(Loading()->Fill(), 1.0f);
  ASSERT_EQ(bannerAt.size(), 1u);
  EXPECT_TRUE(MusicIsOurs());
  EXPECT_TRUE(rider->IsActivated());
  EXPECT_TRUE(PlayOpen());
  // The loading screen may still be closing when the game is handed over, so its absence is
  // checked only a second later.
  RunFor(1.0f);
  EXPECT_FALSE(LoadingOpen());
  EXPECT_EQ(bannerAt.size(), 1u);
}

// At 2 s the bar stands at 2/11, about 0.18. The remaining 0.82 is then covered in one second, so
// half a second later it is near 0.59 and the game is handed over at about 3 s.
TEST_F(AppStart, AdSettledAtTwoSecondsFinishesTheBarFromWhereItStandsInOneSecond) {
  DataManagerB::SetUserName("Rider");
  ads->aoaSettled = [] { return Now() >= 2.0f; };
  Boot();
  ASSERT_TRUE(RunUntil([] { return Now() >= 2.0f; }, 200));
  const float atSettle = Loading()->Fill();
  EXPECT_NEAR(atSettle, 2.0f / 11.0f, 0.01f);
  RunFor(0.5f);
  // Halfway from where it stood to full.
  EXPECT_NEAR(Loading()->Fill(), atSettle + (1.0f - atSettle) * 0.5f, 0.03f);
  ASSERT_TRUE(RunUntil([this] { return app->IsLoaded; }, 120));
  EXPECT_NEAR(Now(), 3.0f, 0.06f);
  // Past the first tween's end: its finish never runs, so nothing closes twice.
  RunFor(10.0f);
  EXPECT_EQ(bannerAt.size(), 1u);
  EXPECT_FALSE(LoadingOpen());
}

TEST_F(AppStart, WaitingForRemoteSettingsThatNeverComeTakesTheFullBar) {
  DataManagerB::SetUserName("Rider");
  ads->aoaSettled = [] { return Now() >= 0.5f; };
  remote->fetched = [] { return false; };
  Boot();
  // The loading screen exists only after Boot, and the flag must be set before the ad settles at
  // 0.5 s, or the bar could already be hurrying to its end.
  Loading()->waitFirebase = true;
  RunFor(10.5f);
  EXPECT_FALSE(Loading()->LoadEnded());
  ASSERT_TRUE(RunUntil([this] { return app->IsLoaded; }, 60));
  EXPECT_NEAR(Now(), 11.0f, 0.05f);
}

// Twenty seconds is well past the 11 s bar, so only the absent world can still be holding the
// start back: the bar is full, yet there is no banner, no play screen and no handover.
TEST_F(AppStart, AFullBarWaitsForTheWorldWithoutLimit) {
  Boot(/*withWorld=*/false);
  RunFor(20.0f);
  EXPECT_TRUE(Loading()->LoadEnded());
  EXPECT_FLOAT_EQ(Loading()->Fill(), 1.0f);
  EXPECT_TRUE(LoadingOpen());
  EXPECT_TRUE(bannerAt.empty());
  EXPECT_FALSE(app->IsLoaded);
  EXPECT_FALSE(PlayOpen());
}

TEST_F(AppStart, WithoutAStoredNameTheNameScreenComesFirstAndPlayWaitsForItsClose) {
  BaseGUI* nameScreen = nullptr;
  bool musicFirst = false, loadingStillUp = false;
  int opened = 0;
  // Notes the state at the very moment the name screen is asked for. The screen is made on the
  // first call and reused on the next, so both openings act on the same object.
  screens->nameScreen = [&]() -> BaseGUI* {
    ++opened;
    musicFirst = MusicIsOurs();
    loadingStillUp = LoadingOpen();
    if (!nameScreen) {
      engine::GameObject* go = engine::GameObject::Create("NameGUI");
      nameScreen = go->AddComponent<StubNameScreen>();
    }
    nameScreen->Open();
    return nameScreen;
  };
  Boot();
  ASSERT_TRUE(RunUntil([&] { return opened > 0; }, 200));
  // The music changed as the loading screen began closing, before the name screen opened.
  EXPECT_TRUE(musicFirst);
  EXPECT_TRUE(loadingStillUp);
  RunFor(3.0f);
  EXPECT_FALSE(app->IsLoaded);
  EXPECT_FALSE(PlayOpen());
  // No frame runs between the close and the checks: closing the name screen hands the game over
  // within the call itself.
  nameScreen->Close();
  EXPECT_TRUE(app->IsLoaded);
  EXPECT_TRUE(PlayOpen());
  EXPECT_TRUE(rider->IsActivated());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(bannerAt.size(), 1u);

  // The developer key opens the name screen again; the game is not handed over twice.
  engine::Input::SimulateKeyDown(engine::KeyCode::N);
  // The key needs a frame while down to be noticed, and another after its release.
  eng->RunFrames(1);
  engine::Input::SimulateKeyUp(engine::KeyCode::N);
  eng->RunFrames(1);
  EXPECT_EQ(opened, 2);
  nameScreen->Close();
  EXPECT_TRUE(app->IsLoaded);
}

TEST_F(AppStart, AStoredNameSkipsTheNameScreen) {
  DataManagerB::SetUserName("Rider");
  int opened = 0;
  screens->nameScreen = [&]() -> BaseGUI* {
    ++opened;
    // The hook may answer null here because the test expects it never to be called.
    return nullptr;
  };
  Boot();
  ASSERT_TRUE(RunUntil([this] { return app->IsLoaded; }, 200));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(PlayOpen());
}

TEST_F(AppStart, RatingIsSentWithItsStars) {
  Boot();
  app->OnRate(4);
  // Points into the recorded events and stays null if no rating was sent, which the assertion
  // below catches before it is used.
  const game_data_test::SentEvent* rate = nullptr;
  for (const auto& e : events)
    if (e.name == "rate_app") rate = &e;
  ASSERT_NE(rate, nullptr);
  ASSERT_EQ(rate->params.size(), 1u);
  EXPECT_EQ(rate->params[0].name, "star");
  EXPECT_EQ(game_data_test::Text(rate->params[0]), "4");
}

}  // namespace
}  // namespace game
