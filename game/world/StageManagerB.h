// StageManagerB: one in every world scene. Lists the world's checkpoints in the order of the
// world's stages and, at creation, registers itself with the WorldManager, which waits for
// that before it places the rider in a newly loaded world.
//
// StageB marks a stage in a world scene (authored; the game reads the checkpoints instead).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/data/WorldData.h"

namespace game {

class CheckPointB;

class StageB : public engine::Component {
 public:
  ENGINE_COMPONENT(StageB)
  void Reflect(engine::FieldVisitor& v) override;

  std::shared_ptr<StageData> Data;
  engine::Ref<CheckPointB> CheckPoint;

  bool IsMine(const StageData* data) const { return data && IsMine(data->ID); }
  bool IsMine(std::string_view landID) const { return Data && Data->ID == landID; }
  // The names of the stage's static and dynamic parts.
  std::string StaticAssetName() const { return (Data ? Data->Name : std::string()) + " Static"; }
  std::string DynamicAssetName() const { return (Data ? Data->Name : std::string()) + " Dynamic"; }
};

class StageManagerB : public engine::Component {
 public:
  ENGINE_COMPONENT(StageManagerB)
  void Reflect(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<CheckPointB>> checkPoints;
  std::vector<engine::Ref<StageB>> stages;  // authored, not read
  int currentProgress = 0;                  // not used in play
  int totalProgress = 0;                    // not used in play

  // Null when the list is empty.
  CheckPointB* firstStage() const;
  CheckPointB* lastStage() const;
  const StageData* firstStageData() const;
  // The first checkpoint of that stage; the first checkpoint when none has it.
  CheckPointB* GetStage(std::string_view landID) const;
  // From the last checkpoint back, the first whose stage is unlocked; else the first.
  CheckPointB* GetLastUnlockedStage() const;
  engine::Transform* GetLastCheckPoint() const;
  // The height of the course's ground: the lowest start point of the world's stages (0 when
  // no checkpoint has one). Heights shown to the player count from it.
  float GroundLevel() const;

  // What the world flow reads of a checkpoint (null for a null checkpoint).
  static const StageData* StageOf(const CheckPointB* checkPoint);
  static engine::Transform* StartPointOf(const CheckPointB* checkPoint);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
