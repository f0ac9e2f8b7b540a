// WorldManager: brings the rider to a stage. A stage of the loaded world is reached at once
// (the rider moves to its checkpoint's start point); a stage of another world first loads
// that world's scene, named after the world's Name, and applies the world's theme.
//
// World scenes load additively beside the first scene, which holds the managers, the rider,
// the camera and the screens and stays for the whole run; each world scene unloads the one
// before it. At start the manager waits for the catalogues, loads the world of the last
// unlocked stage (or the start world, when one is set), places the rider there and then
// reports IsInitilized.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "game/data/WorldData.h"
#include "orvextension/Singleton.h"

namespace game {

class StageManagerB;

class WorldManager : public OrvExtension::Singleton<WorldManager> {
 public:
  ENGINE_COMPONENT(WorldManager)
  void Reflect(engine::FieldVisitor&) override {}

  static inline engine::Event<> OnLoadWorldStart;
  static inline engine::Event<> OnLoadWorldComplete;
  static inline engine::Event<float> OnUpdateLoadingProgress;

  // The loaded world's stage manager; null while a world scene loads.
  StageManagerB* StageManager() const { return stageManager.get(); }
  void SetStageManager(StageManagerB* value);
  // The world whose scene is loaded; null until the first has loaded.
  const std::shared_ptr<WorldDataB>& currentWorld() const { return loadedWorld; }
  bool IsInitilized() const { return isInitilized; }
  bool IsLoading() const { return isLoading; }

  void Go(const std::string& stageID);
  void Go(const StageData& data) { Go(data.ID); }
  void GoFirstStage();
  void GoLastStage();
  void FindLandToGo(const std::string& landID);
  // Loads the world's scene (skipped when it is the loaded one) with the loading screen when
  // `showGUI`, then runs `finish` and activates the rider.
  void Load(std::shared_ptr<WorldDataB> world, bool showGUI, std::function<void()> finish);

  void Start() override;

  // The world (by Name) the next start goes to instead of the last unlocked stage's: its
  // last unlocked stage, else its first stage. Empty: the usual start. Set before the first
  // scene loads (the command line's --scene with a world's name).
  static void SetStartWorld(std::string worldName) { StartWorldName() = std::move(worldName); }
  static const std::string& StartWorld() { return StartWorldName(); }
  // The names of the worlds in the shipped catalogue, in play order.
  static std::vector<std::string> CatalogueWorldNames();

 protected:
  // Answers the gameplay manager's requests for a stage (replay, skip, restart).
  void SetUp() override;

 private:
  engine::Routine IEWaitLoadData();
  engine::Routine IELoadWorld(std::shared_ptr<WorldDataB> world, bool showGUI, std::function<void()> finish);
  engine::Routine IELoadWorldScene(std::shared_ptr<WorldDataB> worldData);
  void ParentRider();
  // The stage the start goes to: see SetStartWorld.
  std::shared_ptr<StageData> StartStage(const ListWorldDataB& worlds) const;
  static std::string& StartWorldName() {
    static std::string name;
    return name;
  }

  engine::Ref<StageManagerB> stageManager;
  std::shared_ptr<WorldDataB> loadedWorld;
  std::string worldSceneName;  // the loaded world scene, to unload when the next comes
  bool isInitilized = false;
  bool isLoading = false;
};

}  // namespace game
