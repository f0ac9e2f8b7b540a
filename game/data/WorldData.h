// Worlds and stages: one chain of stages split into worlds, numbered globally world by world
// from 0. Progress is only the set of unlocked stages; the player's place in the chain is the
// unlocked stage that comes last in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "game/data/BaseData.h"

namespace game {

// Its ID keys the stage everywhere: stored progress, analytics "stage_id", jumps between stages.
class StageData : public LockedFeatureData {
 public:
  ENGINE_DATA_ASSET(StageData)
};

class ListStageData : public ListBaseData<StageData> {
 public:
  ENGINE_DATA_ASSET(ListStageData)
};

// The look of a world, applied after its scene has loaded: sky, fog, ground, and the rest
// that makes its time of day and mood (fog distances, ambient and sun light, music). A fog
// range with FogEnd <= FogStart, a LightIntensity below 0 and a missing Music leave those as
// they are.
class ThemeConfigB : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(ThemeConfigB)
  void Reflect(engine::FieldVisitor& v) override {
    v("FogColor", FogColor);
    v("SkyboxMaterial", SkyboxMaterial);
    v("GroundMaterial", GroundMaterial);
    v("FogStart", FogStart);
    v("FogEnd", FogEnd);
    v("AmbientColor", AmbientColor);
    v("LightColor", LightColor);
    v("LightIntensity", LightIntensity);
    v("LightAngles", LightAngles);
    v("Music", Music);
  }

  engine::Color FogColor = engine::Color::white();
  std::shared_ptr<engine::Material> SkyboxMaterial;
  std::shared_ptr<engine::Material> GroundMaterial;
  float FogStart = 0.0f;
  float FogEnd = 0.0f;
  engine::Color AmbientColor = engine::Color::clear();  // alpha 0: leave the ambient light
  engine::Color LightColor = engine::Color::white();
  float LightIntensity = -1.0f;
  engine::Vector3 LightAngles = engine::Vector3::zero();  // the sun's Euler angles
  std::shared_ptr<engine::AudioClip> Music;
};

// A world: its Name is also the name of the scene that holds its stages.
class WorldDataB : public ListBaseData<StageData> {
 public:
  ENGINE_DATA_ASSET(WorldDataB)
  void Reflect(engine::FieldVisitor& v) override {
    ListBaseData<StageData>::Reflect(v);
    v("Theme", Theme);
  }

  // The unlocked stage that comes last in this world; null when none is unlocked.
  std::shared_ptr<StageData> GetLastUnlockedStage() const;

  std::shared_ptr<ThemeConfigB> Theme;
};

// Every world in play order. The lookups fall back to the first stage of the first world,
// and answer null only when the catalogue has no stage there at all (logged at load).
class ListWorldDataB : public ListBaseData<WorldDataB> {
 public:
  ENGINE_DATA_ASSET(ListWorldDataB)

  std::string SelectedWorldID() const;
  void SetSelectedWorldID(const std::string& value);
  bool IsSelectedWorld() const { return !SelectedWorldID().empty(); }

  std::shared_ptr<StageData> FirstLand() const;
  // The first world holding a stage with that ID; the first world when none does.
  std::shared_ptr<WorldDataB> FindWorld(const std::string& landId) const;
  // Clears the chosen world and puts every stage back to its authored unlock state.
  void ResetDatas();
  // The highest unlocked stage (not the end of an unbroken run).
  std::shared_ptr<StageData> GetLastUnlockedStage() const;
  int GetLastUnlockedStageIndex() const;
  // Global index of the first stage with that ID; 0 when none has it.
  int GetIndex(const std::string& stageID) const;
  // The stage at a global index; the first stage when the index is out of range.
  std::shared_ptr<StageData> GetStage(int stageIndex) const;
  int GetTotalStage() const;
};

// The pool of player names, for the name screen and the bots.
class NameDatas : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(NameDatas)
  void Reflect(engine::FieldVisitor& v) override { v("Names", Names); }

  std::vector<std::string> Names;
};

}  // namespace game
