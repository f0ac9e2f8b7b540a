/*
 * Moves the rider between stages and loads world scenes as they are needed. Go places him at once
 * when the loaded world has the stage; otherwise Load runs IELoadWorld, which awaits
 * IELoadWorldScene and then calls `finish` to place him. A scene counts as loaded once its
 * StageManagerB has registered, so stageManager is cleared before the load and awaited after it.
 * isLoading lets one load run at a time. Start waits for the data and opens the last unlocked
 * stage, unless StartWorld names a world.
 */
#include "game/world/WorldManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/world/StageManagerB.h"

#include "engine/core/Resources.h"
#include "orvextension/gui/GUIController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WorldManager)

namespace {

Biker* Rider() {
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  return gameplay ? gameplay->Player() : nullptr;
}

const ListWorldDataB* Worlds() {
  DataManagerB* data = DataManagerB::Ins();
  return data ? data->Worlds().get() : nullptr;
}

// The world loading screen by its template name, so that the flow runs before that screen
// is authored.
void ShowLoadingScreen(bool open) {
  static constexpr const char* kScreen = "LoadWorldGUIB";
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  if (!gui || !engine::Resources::Exists(gui->resourcePath + kScreen)) {
    // Logged only on opening, so a missing template gives one line per load, not two.
    if (open) engine::Log::Info("WorldManager: no LoadWorldGUIB screen template yet; loading without it");
    return;
  }
  if (open) gui->Open(kScreen);
  else gui->Close(kScreen);
}

}  // namespace

void WorldManager::SetStageManager(StageManagerB* value) { stageManager = value; }

void WorldManager::SetUp() {
  // The registered manager answers; another one made meanwhile stays out of the way.
  GameplayManagerB::OnRequestLastStage.Add(this, [this] {
    if (Ins() == this) GoLastStage();
  });
  GameplayManagerB::OnRequestStage.Add(this, [this](const std::string& stageID) {
    if (Ins() == this) Go(stageID);
  });
}

void WorldManager::Start() { StartCoroutine(IEWaitLoadData()); }

engine::Routine WorldManager::IEWaitLoadData() {
  // Asks for the instance on every poll, since the data manager may appear after this component
  // has started.
  auto loaded = [] { return DataManagerB::Ins() && DataManagerB::Ins()->IsLoaded(); };
  co_await engine::WaitUntil(loaded);
  const ListWorldDataB* worlds = Worlds();
  auto last = worlds ? StartStage(*worlds) : nullptr;
  if (!last) {
    engine::Log::Error("WorldManager: the world catalogue has no stage, so no world can load; "
                       "check Datas/_List/Worlds");
    co_return;
  }
  std::string lastID = last->ID;
  Load(worlds->FindWorld(lastID), false, [this, lastID] {
    // By now the world is loaded, so when it has this stage Go places the rider directly and
    // starts no second load.
    Go(lastID);
    isInitilized = true;
  });
}

std::shared_ptr<StageData> WorldManager::StartStage(const ListWorldDataB& worlds) const {
  const std::string& wanted = StartWorld();
  if (!wanted.empty()) {
    for (const auto& world : worlds.Datas) {
      // Worlds without stages are passed over, so front() below has an element to return.
      if (!world || world->Name != wanted || world->Datas.empty()) continue;
      if (auto last = world->GetLastUnlockedStage()) return last;
      return world->Datas.front();
    }
    engine::Log::Error(engine::Str("WorldManager: no world named '", wanted,
                                   "' with stages in the catalogue; starting at the last unlocked stage"));
  }
  return worlds.GetLastUnlockedStage();
}

std::vector<std::string> WorldManager::CatalogueWorldNames() {
  std::vector<std::string> names;
  // Reads the catalogue straight from the resources, so it needs no DataManagerB instance or
  // finished data load.
  if (auto worlds = engine::Resources::Load<ListWorldDataB>("Datas/_List/Worlds"))
    for (const auto& world : worlds->Datas)
      if (world) names.push_back(world->Name);
  return names;
}

// The rider may be riding a mover of the old world; under the gameplay manager it is safe
// from the world's unload.
void WorldManager::ParentRider() {
  GameplayManagerB* gameplay = GameplayManagerB::Ins();
  Biker* rider = Rider();
  if (!rider || !gameplay) return;
  rider->SetHomeParent(gameplay->transform());
  rider->transform()->SetParent(gameplay->transform());
}

void WorldManager::Go(const std::string& stageID) {
  ParentRider();
  // A stage of the loaded world needs neither a load nor the loading screen.
  if (loadedWorld && loadedWorld->Has(stageID)) {
    FindLandToGo(stageID);
    return;
  }
  const ListWorldDataB* worlds = Worlds();
  if (!worlds) {
    engine::Log::Error(engine::Str("WorldManager: cannot go to stage '", stageID,
                                   "' before the world catalogue has loaded"));
    return;
  }
  // The ID is captured by value because the callback runs frames later, when the caller's string
  // may be gone.
  Load(worlds->FindWorld(stageID), true, [this, stageID] { FindLandToGo(stageID); });
}

void WorldManager::GoFirstStage() {
  const StageData* data = stageManager ? stageManager->firstStageData() : nullptr;
  if (!data) {
    engine::Log::Error("WorldManager: GoFirstStage with no stage manager or no first checkpoint; the rider stays");
    return;
  }
  Go(data->ID);
}

void WorldManager::GoLastStage() {
  // With nothing unlocked this is the first checkpoint, so a new player still gets a stage.
  const StageData* data = stageManager ? StageManagerB::StageOf(stageManager->GetLastUnlockedStage()) : nullptr;
  if (!data) {
    engine::Log::Error("WorldManager: GoLastStage with no stage manager or no checkpoint; the rider stays");
    return;
  }
  Go(data->ID);
}

void WorldManager::FindLandToGo(const std::string& landID) {
  if (!stageManager) {
    engine::Log::Error(engine::Str("WorldManager: no stage manager while going to stage '", landID,
                                   "'; the world scene needs a StageManagerB"));
    return;
  }
  // GetStage answers with the first checkpoint when none has this ID, so the rider then lands at
  // the start of the world.
  engine::Transform* start = StageManagerB::StartPointOf(stageManager->GetStage(landID));
  Biker* rider = Rider();
  if (!rider) {
    engine::Log::Error("WorldManager: the gameplay manager has no player to place; set GameplayManagerB.player");
    return;
  }
  if (!start) {
    engine::Log::Error(engine::Str("WorldManager: the checkpoint of stage '", landID,
                                   "' has no StartPoint; the rider stays where it is"));
    return;
  }
  rider->SetPosition(start, true);
}

void WorldManager::Load(std::shared_ptr<WorldDataB> world, bool showGUI, std::function<void()> finish) {
  if (!world) {
    engine::Log::Error("WorldManager: Load was given no world; nothing loads");
    return;
  }
  // A dropped load never calls its `finish`, so callers must not count on the callback.
  if (isLoading) {
    engine::Log::Warning(engine::Str("WorldManager: a world is already loading; the load of ", world->Name,
                                     " is dropped"));
    return;
  }
  engine::Log::Info(engine::Str("Load world: ", world->Name));
  StartCoroutine(IELoadWorld(std::move(world), showGUI, std::move(finish)));
}

engine::Routine WorldManager::IELoadWorld(std::shared_ptr<WorldDataB> world, bool showGUI,
                                          std::function<void()> finish) {
  isLoading = true;
  OnLoadWorldStart.Invoke();
  ParentRider();
  // Inactive from here until `finish` has placed him, because the ground under him is about to be
  // unloaded.
  if (Biker* rider = Rider()) rider->SetIsActivated(false);
  if (showGUI) ShowLoadingScreen(true);
  co_await engine::WaitForSecondsRealtime(0.5f);
  co_await IELoadWorldScene(world);
  co_await engine::WaitForSecondsRealtime(0.5f);
  if (showGUI) ShowLoadingScreen(false);
  // Cleared before `finish`, which may call Go or GoFirstStage; a load started from there would be
  // dropped while this is set.
  isLoading = false;
  // Also reached when the scene failed to load, so the callback must cope with a null
  // stageManager.
  if (finish) finish();
  // Looked up again rather than kept across the waits above, during which the rider could have
  // changed.
  if (Biker* rider = Rider()) rider->SetIsActivated(true);
  OnLoadWorldComplete.Invoke();
}

engine::Routine WorldManager::IELoadWorldScene(std::shared_ptr<WorldDataB> worldData) {
  // The scene and its stage manager stay as they are; the caller still runs `finish`, which moves
  // the rider.
  if (loadedWorld && loadedWorld->ID == worldData->ID) co_return;
  // Otherwise the old world's manager would satisfy the wait for registration below.
  stageManager = nullptr;
  co_await engine::WaitForSecondsRealtime(0.1f);

  // The old world goes first, so that two worlds never stand in one another.
  if (!worldSceneName.empty() && engine::SceneManager::GetSceneByName(worldSceneName)) {
    engine::AsyncOperationPtr unload = engine::SceneManager::UnloadSceneAsync(worldSceneName);
    if (unload) co_await engine::WaitForOperation(unload);
  }
  worldSceneName.clear();
  // Forgotten before the new load, so that after a failure Go does not take the old world as still
  // present.
  loadedWorld = nullptr;

  auto load = engine::SceneManager::LoadSceneAsync(worldData->Name, engine::LoadSceneMode::Additive);
  // A null operation skips the loop and is reported as a failure below.
  while (load && !load->isDone()) {
    OnUpdateLoadingProgress.Invoke(load->progress());
    co_await engine::NextFrame();
  }
  if (!load || !load->succeeded()) {
    engine::Log::Error(engine::Str("WorldManager: the scene of world ", worldData->Name,
                                   " did not load; add assets/scenes/", worldData->Name,
                                   ".json (a world scene is named after the world's Name)"));
    co_return;
  }
  // The scene is found by the world's Name, while the check at the top compares IDs, so two worlds
  // sharing a Name would share a scene.
  worldSceneName = worldData->Name;

  if (!stageManager)
    engine::Log::Error(engine::Str("WorldManager: world scene ", worldData->Name,
                                   " has no StageManagerB yet; the load waits for one to register"));
  auto registered = [this] { return static_cast<bool>(stageManager); };
  co_await engine::WaitUntil(registered);
  // Set only after the registration, because Go takes loadedWorld as leave to place the rider
  // through stageManager at once.
  loadedWorld = worldData;

  if (GameplayManagerB* gameplay = GameplayManagerB::Ins()) gameplay->SetTheme(worldData->Theme.get());
  else engine::Log::Warning("WorldManager: no gameplay manager to apply the world's theme");
}

}  // namespace game
