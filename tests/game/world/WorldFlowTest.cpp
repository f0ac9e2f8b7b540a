// World loading and stage flow, headless: a first scene built here (managers and the rider)
// and the small test worlds under tests/fixtures/worlds, named after the catalogue's worlds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/world/StageManagerB.h"
#include "game/world/WorldManager.h"
#include "orvextension/audio/AudioManager.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Each test boots its own engine over the fixture worlds, lets the first load finish, and then
// drives WorldManager or GameplayManagerB and checks the result. WorldManager's events are static,
// so the fixture subscribes without needing an instance and writes what it hears into `flow` and
// `progress`. The usual order is Unlocked, Boot, Initialise, ClearEvents, the action, and then
// LoadEnds if a load is expected.
class WorldFlow : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    scenesBefore = engine::SceneManager::ScenesFolder();
    engine::SceneManager::SetScenesFolder(std::string(BP_SOURCE_DIR) + "/tests/fixtures/worlds");
    // Subscribed before Boot creates the WorldManager, so the events of the very first load are
    // recorded too. The handlers capture `this` and must be removed before the fixture goes away.
    subs.push_back(WorldManager::OnLoadWorldStart.Add([this] {
      flow.push_back("start");
      initilizedAtStart = WorldManager::Ins()->IsInitilized();
    }));
    progressSub = WorldManager::OnUpdateLoadingProgress.Add([this](float p) {
      // Consecutive reports collapse into one "progress" entry, so `flow` has the same shape
      // however many frames a load takes. Reports of 0.2, 0.6 and 1 give one entry in `flow` and
      // three values in `progress`.
      if (flow.empty() || flow.back() != "progress") flow.push_back("progress");
      progress.push_back(p);
    });
    subs.push_back(WorldManager::OnLoadWorldComplete.Add([this] {
      flow.push_back("complete");
      // Sampled inside the event, because by the time a test looks, later frames may have moved or
      // activated the rider and hidden a late placement.
      activeAtComplete = rider && rider->IsActivated();
      positionAtComplete = rider ? rider->transform()->position() : Vector3();
    }));
  }
  void TearDown() override {
    // `subs` mixes ids of the start and complete events without noting which is which, so each id
    // is offered to both.
    for (auto id : subs) {
      WorldManager::OnLoadWorldStart.Remove(id);
      WorldManager::OnLoadWorldComplete.Remove(id);
    }
    WorldManager::OnUpdateLoadingProgress.Remove(progressSub);
    // The handlers are gone by now, so nothing raised while the engine shuts down reaches this
    // fixture. The time scale and render settings below are static and would otherwise carry over
    // into the next test.
    eng.reset();
    engine::Time::SetTimeScale(1);
    engine::RenderSettings::Reset();
    engine::SceneManager::SetScenesFolder(scenesBefore);
    DataFixture::TearDown();
  }

  // Progress as stored before the launch: these stages are unlocked.
  static void Unlocked(const std::vector<std::string>& stageIDs) {
    // Has to run before Boot, since the first load picks its stage from these values. Earlier
    // stages need not be listed: "stage_canyon_2" alone starts the game in Canyon at stage 2.
    for (const auto& id : stageIDs) engine::PlayerPrefs::SetInt("FEATURE_UNLOCKED_" + id, 1);
  }

  // The first scene: the managers, the rider under the gameplay manager, the big ground.
  void Boot() {
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    eng->SetActiveScene(eng->CreateScene("Boot"));
    GameObject* ground = GameObject::Create("BigGround");
    groundRenderer = ground->AddComponent<engine::MeshRenderer>();
    sun = GameObject::Create("Sun")->AddComponent<engine::Light>();
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<DataManagerB>();
    audio = managers->AddComponent<OrvExtension::Audio::AudioManager>();
    gameplay = managers->AddComponent<GameplayManagerB>();
    gameplay->groundRenderer = groundRenderer;
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    // ASSERT_ macros return from the function they stand in, so helpers that use them must return
    // void.
    ASSERT_NE(prefab, nullptr);
    GameObject* riderObject = engine::Instantiate(prefab, managers->transform());
    rider = riderObject->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    gameplay->player = rider;
    // Added last, so that the data, audio and gameplay managers exist and the rider and ground are
    // assigned before the world manager starts its first load.
    world = managers->AddComponent<WorldManager>();
  }

  // Runs frames until `done` or the cap; answers whether it got there.
  template <class F>
  bool RunUntil(F done, int maxFrames = 600) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. A load that hangs ends in a failed assertion after 600 frames
    // instead of an endless loop.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng->RunFrames(1);
    }
    return done();
  }
  bool Initialise() {
    // Both conditions are needed: the manager is not yet initialised when the first load starts,
    // and a test should begin with no load under way.
    return RunUntil([this] { return world->IsInitilized() && !world->IsLoading(); });
  }
  bool LoadEnds() {
    // Looks only at the newest event. After an earlier load this waits only if the new "start" has
    // already been recorded behind the old "complete"; otherwise it returns at once.
    return RunUntil([this] { return !flow.empty() && flow.back() == "complete"; });
  }

  // The start point of stage `i` (1-based) of the loaded world.
  static engine::Transform* StartOf(int i) {
    // Falls back to the checkpoint's first child when no child is called StartPoint, and answers
    // null when there is no such checkpoint or it has no children.
    GameObject* point = GameObject::Find("CheckPoint" + std::to_string(i) + "/StartPoint");
    if (!point) {
      GameObject* cp = GameObject::Find("CheckPoint" + std::to_string(i));
      return cp && cp->transform()->childCount() > 0 ? cp->transform()->GetChild(0) : nullptr;
    }
    return point->transform();
  }
  void ExpectAtStart(int i, const char* context) {
    engine::Transform* start = StartOf(i);
    ASSERT_NE(start, nullptr) << context;
    EXPECT_LT(Vector3::Distance(rider->transform()->position(), start->position()), 0.05f) << context;
  }
  // The pointer stays owned by the catalogue entry. Null means that no world has this name.
  const ThemeConfigB* ThemeOf(const std::string& worldName) const {
    for (const auto& w : DataManagerB::Ins()->Worlds()->Datas)
      if (w->Name == worldName) return w->Theme.get();
    return nullptr;
  }
  void ExpectTheme(const std::string& worldName) {
    // Expected values come from the world's theme data, not from constants here, so the fixture's
    // colours and materials can change without touching the tests. The ground and the sun belong
    // to the boot scene, which shows that a theme reaches objects outside the world scene.
    const ThemeConfigB* theme = ThemeOf(worldName);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(engine::RenderSettings::fogColor(), theme->FogColor) << worldName;
    EXPECT_EQ(engine::RenderSettings::skybox(), theme->SkyboxMaterial) << worldName;
    EXPECT_EQ(groundRenderer->sharedMaterial(), theme->GroundMaterial) << worldName;
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::fogEndDistance(), theme->FogEnd) << worldName;
    EXPECT_EQ(sun->color(), theme->LightColor) << worldName;
    // The world's own track, in the music group (the settings' music switch and volume).
    auto* music = audio->bgAudioItem();
    ASSERT_TRUE(music && music->Source()) << worldName;
    EXPECT_EQ(music->Source()->clip(), theme->Music) << worldName;
    ASSERT_NE(music->Source()->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(music->Source()->outputAudioMixerGroup()->name(), "BgMusic");
  }
  // One load's events: start, then progress (rising within 0..1), then complete.
  void ExpectOneLoadWithProgress() {
    // Compares the whole list, so events of an earlier load must be cleared first.
    EXPECT_EQ(flow, (std::vector<std::string>{"start", "progress", "complete"}));
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i) {
      EXPECT_GE(progress[i], 0.0f);
      EXPECT_LE(progress[i], 1.0f);
      if (i > 0) {
        // Equal neighbours pass and a drop fails: 0.2, 0.5, 0.5, 0.9 is accepted. Reaching exactly
        // 1 is not required.
        EXPECT_GE(progress[i], progress[i - 1]);
      }
    }
  }
  void ClearEvents() {
    flow.clear();
    progress.clear();
  }

  std::string scenesBefore;
  std::unique_ptr<engine::Engine> eng;
  engine::MeshRenderer* groundRenderer = nullptr;
  GameplayManagerB* gameplay = nullptr;
  WorldManager* world = nullptr;
  Biker* rider = nullptr;

  std::vector<engine::SubscriptionId> subs;
  engine::SubscriptionId progressSub = 0;
  std::vector<std::string> flow;
  std::vector<float> progress;
  engine::Light* sun = nullptr;
  OrvExtension::Audio::AudioManager* audio = nullptr;
  // Starts as true so that the check for false also fails if the start event is never raised.
  // `activeAtComplete` starts as false for the same reason.
  bool initilizedAtStart = true;
  bool activeAtComplete = false;
  Vector3 positionAtComplete;
};

TEST_F(WorldFlow, StartLoadsTheWorldOfTheLastUnlockedStageAndPlacesTheRider) {
  Unlocked({"stage_canyon_2"});
  Boot();
  ASSERT_TRUE(Initialise());
  EXPECT_FALSE(initilizedAtStart);
  ExpectOneLoadWithProgress();
  ASSERT_NE(world->currentWorld(), nullptr);
  EXPECT_EQ(world->currentWorld()->Name, "Canyon");
  EXPECT_NE(engine::SceneManager::GetSceneByName("Canyon"), nullptr);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Meadow"), nullptr);
  ASSERT_NE(world->StageManager(), nullptr);
  // Placed and active by the time the load reports its end.
  EXPECT_TRUE(activeAtComplete);
  ASSERT_NE(StartOf(2), nullptr);
  // Uses the position captured in the event, not the current one, because frames may have run
  // since.
  EXPECT_LT(Vector3::Distance(positionAtComplete, StartOf(2)->position()), 0.05f);
  EXPECT_NEAR(rider->transform()->eulerAngles().y, 90.0f, 0.5f);
  ExpectTheme("Canyon");
  // The rider stays under the first scene's gameplay manager, not in the world scene.
  EXPECT_EQ(rider->transform()->parent(), gameplay->transform());
  EXPECT_TRUE(rider->IsActivated());
}

TEST_F(WorldFlow, GoingToAStageOfTheLoadedWorldIsImmediateAndSilent) {
  Boot();
  ASSERT_TRUE(Initialise());
  EXPECT_EQ(world->currentWorld()->Name, "Meadow");
  ExpectAtStart(1, "first start");
  ClearEvents();
  world->Go("stage_meadow_4");
  // No frame has run since Go, so within the loaded world the move must happen inside the call
  // itself.
  ExpectAtStart(4, "same frame");
  // Gives a wrongly started load time to show itself in `flow`.
  eng->RunFrames(90);
  EXPECT_TRUE(flow.empty());
  // Standing there, settled on the ground.
  Vector3 offset = rider->transform()->position() - StartOf(4)->position();
  // Only x and z are compared, since settling on the ground may change the height.
  EXPECT_LT(Vector2(offset.x, offset.z).magnitude(), 0.05f);
}

TEST_F(WorldFlow, GoingToAnotherWorldLoadsItAppliesItsThemeAndDropsTheOld) {
  Boot();
  ASSERT_TRUE(Initialise());
  ExpectTheme("Meadow");
  ClearEvents();
  world->Go("stage_canyon_3");
  eng->RunFrames(40);  // past the first half second: the scene routine has begun
  // State in the middle of a load: the rider is switched off and there is no stage manager, so
  // code running at this time has to cope with null.
  EXPECT_FALSE(rider->IsActivated());
  EXPECT_EQ(world->StageManager(), nullptr);
  ASSERT_TRUE(LoadEnds());
  ExpectOneLoadWithProgress();
  EXPECT_TRUE(activeAtComplete);
  EXPECT_EQ(world->currentWorld()->Name, "Canyon");
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Meadow"), nullptr);
  EXPECT_EQ(GameObject::Find("World Meadow"), nullptr);
  EXPECT_NE(GameObject::Find("World Canyon"), nullptr);
  ExpectAtStart(3, "canyon 3");
  ExpectTheme("Canyon");
}

TEST_F(WorldFlow, LoadingTheLoadedWorldSkipsTheSceneButWaitsAndRaisesBothEvents) {
  Boot();
  ASSERT_TRUE(Initialise());
  ClearEvents();
  // A marker colour: if the theme were applied again, it would be overwritten and the last fog
  // check would fail.
  const engine::Color sentinel(0.1f, 0.2f, 0.3f, 1);
  engine::RenderSettings::SetFogColor(sentinel);
  int finished = 0;
  world->Load(world->currentWorld(), false, [&] { ++finished; });
  // 50 frames at 60 per second are about 0.83 s, short of the full second, so the callback must
  // not have run yet.
  eng->RunFrames(50);  // under the two half seconds
  EXPECT_EQ(finished, 0);
  ASSERT_TRUE(LoadEnds());
  EXPECT_EQ(finished, 1);
  // No "progress" entry, because no scene is read.
  EXPECT_EQ(flow, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(engine::RenderSettings::fogColor(), sentinel);
  EXPECT_TRUE(rider->IsActivated());
}

TEST_F(WorldFlow, AWorldLoadCompletesWhileTheGameIsPaused) {
  Boot();
  ASSERT_TRUE(Initialise());
  // Game time stands still from here, so waits counted in it would never end and LoadEnds would
  // run into its frame cap. TearDown sets the scale back.
  engine::Time::SetTimeScale(0);
  world->Go("stage_canyon_1");
  ASSERT_TRUE(LoadEnds());
  EXPECT_EQ(world->currentWorld()->Name, "Canyon");
  ExpectAtStart(1, "paused load");
}

TEST_F(WorldFlow, AnUnknownStageLeadsToTheFirstStageOfTheFirstWorld) {
  // Starts in Canyon, so ending in Meadow proves that the fallback really changed worlds.
  Unlocked({"stage_canyon_2"});
  Boot();
  ASSERT_TRUE(Initialise());
  ClearEvents();
  world->Go("no_such_stage");
  ASSERT_TRUE(LoadEnds());
  EXPECT_EQ(world->currentWorld()->Name, "Meadow");
  ExpectAtStart(1, "fallback");
}

TEST_F(WorldFlow, AWorldWithoutASceneIsLoggedAndTheLoadStillEnds) {
  Boot();
  ASSERT_TRUE(Initialise());
  ClearEvents();
  // Built by hand and absent from the catalogue, with no scene file behind its name.
  auto nowhere = std::make_shared<WorldDataB>();
  nowhere->ID = "world_nowhere";
  nowhere->Name = "Nowhere";
  engine::LogCapture log;
  int finished = 0;
  world->Load(nowhere, true, [&] { ++finished; });
  ASSERT_TRUE(LoadEnds());
  // A failed load still calls back once, raises "complete" and reactivates the rider, so nobody
  // waiting on it is stuck. Only the null current world and the log line tell it from a success.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(rider->IsActivated());
  EXPECT_TRUE(log.Contains("Nowhere", engine::LogLevel::Error));
  EXPECT_EQ(world->currentWorld(), nullptr);
  // The next go loads a real world again.
  world->Go("stage_meadow_2");
  ASSERT_TRUE(LoadEnds());
  ExpectAtStart(2, "after the failed load");
}

// --- The ways back into play after a death, through the world manager.

TEST_F(WorldFlow, ReplayRevivesTheRiderAtTheStartOfTheLastUnlockedStage) {
  Unlocked({"stage_meadow_3"});
  Boot();
  ASSERT_TRUE(Initialise());
  // Moved away from the start point first, so the later position check cannot pass by the rider
  // simply having stayed there.
  rider->SetPosition(Vector3(3, 0.5f, 150), engine::Quaternion::identity());
  rider->Die(true);
  ClearEvents();
  gameplay->ReplayStage();
  EXPECT_TRUE(rider->IsAlive());
  ExpectAtStart(3, "replay");
  EXPECT_TRUE(flow.empty());
}

TEST_F(WorldFlow, ReviveKeepsTheRiderWhereItDied) {
  Boot();
  ASSERT_TRUE(Initialise());
  const Vector3 there(2, 0.5f, 120);
  rider->SetPosition(there, engine::Quaternion::identity());
  rider->Die(true);
  // Cleared after the death, so that what remains was sent by Revive alone.
  events.clear();
  gameplay->Revive();
  EXPECT_TRUE(rider->IsAlive());
  EXPECT_LT(Vector3::Distance(rider->transform()->position(), there), 0.05f);
  ASSERT_EQ(EventNames(), std::vector<std::string>{"revive"});
  ASSERT_EQ(events[0].params.size(), 1u);
  // Nothing was unlocked beforehand, so the last unlocked stage is the very first one.
  EXPECT_EQ(game_data_test::Text(events[0].params[0]), "stage_meadow_1");
}

TEST_F(WorldFlow, SkipGoesToTheNextStageAcrossWorldsAndWrapsAfterTheLast) {
  struct Case {
    const char* unlocked;
    const char* bootWorld;
    const char* nextWorld;
    int nextStage;
    bool loads;
  };
  // One case for each kind of step: stage 2 to 3 inside Meadow, Meadow's last stage to Canyon 1,
  // and the last stage of the last world back to Meadow 1. Only the last two change worlds and so
  // expect load events.
  const Case cases[] = {
      {"stage_meadow_2", "Meadow", "Meadow", 3, false},
      {"stage_meadow_6", "Meadow", "Canyon", 1, true},
      {"stage_skyline_6", "Skyline", "Meadow", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    // The old engine must go before Boot, because make_unique there would build the new one while
    // the old still exists.
    eng.reset();
    // Otherwise stages unlocked in the previous case would decide where this one starts.
    engine::PlayerPrefs::DeleteAll();
    Unlocked({c.unlocked});
    Boot();
    ASSERT_TRUE(Initialise());
    EXPECT_EQ(world->currentWorld()->Name, c.bootWorld);
    rider->Die(false);
    ClearEvents();
    events.clear();
    gameplay->SkipStage();
    EXPECT_TRUE(rider->IsAlive());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "skip_stage");
    // The event names the stage being skipped, not the one the rider goes to.
    EXPECT_EQ(game_data_test::Text(events[0].params.at(0)), c.unlocked);
    if (c.loads) {
      ASSERT_TRUE(LoadEnds());
    }
    EXPECT_EQ(flow.empty(), !c.loads);
    EXPECT_EQ(world->currentWorld()->Name, c.nextWorld);
    ExpectAtStart(c.nextStage, c.unlocked);
  }
}

TEST_F(WorldFlow, RestartResetsProgressAndGoesBackToTheFirstStage) {
  Unlocked({"stage_meadow_2", "stage_canyon_2"});
  Boot();
  ASSERT_TRUE(Initialise());
  EXPECT_EQ(world->currentWorld()->Name, "Canyon");
  int resets = 0;
  // The event is static and the handler refers to a local counter, so it is removed again within
  // the test.
  auto sub = GameplayManagerB::OnResetGame.Add([&] { ++resets; });
  gameplay->RestartGame();
  EXPECT_EQ(resets, 1);
  GameplayManagerB::OnResetGame.Remove(sub);
  // Checked before any frame runs: the stored progress is already reset when RestartGame returns,
  // while the change of world still has to load.
  EXPECT_EQ(DataManagerB::Ins()->Worlds()->GetLastUnlockedStage()->ID, "stage_meadow_1");
  ASSERT_TRUE(LoadEnds());
  EXPECT_EQ(world->currentWorld()->Name, "Meadow");
  ExpectAtStart(1, "restart");
}

}  // namespace
}  // namespace game
