// CheckPointB: the end of a stage. The first time the rider touches it the checkpoint raises
// OnReach, and the game flow stores the stage's unlock and the count of unlocks (then, later,
// the stage clear screen on every second unlock or a step of the next locked bike's progress
// on the others); the checkpoint then shows the unlock and raises OnUnlockStage. It also
// holds the stage's start point, where the world flow places the rider.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/data/WorldData.h"

namespace game {

class CheckPointB : public engine::Component {
 public:
  ENGINE_COMPONENT(CheckPointB)
  void Reflect(engine::FieldVisitor& v) override;

  // Raised once per stage, when its checkpoint unlocks it.
  static inline engine::Event<game::StageData*> OnUnlockStage;
  // Raised first when the checkpoint is reached, before it shows the unlock: the game flow
  // stores the unlock and the count here, in one transaction, and starts the reward step.
  static inline engine::Event<CheckPointB*> OnReach;

  std::shared_ptr<game::StageData> StageData;
  std::shared_ptr<engine::Prefab> particle;  // pooled effect, its root a RecylableObject
  std::shared_ptr<engine::AudioClip> reachAudio;
  engine::Ref<engine::Collider> _collider;  // authored, not read in play
  engine::Ref<engine::GameObject> unlockedGroup;
  engine::Ref<engine::GameObject> lockedGroup;
  engine::Ref<engine::Transform> main;
  bool rotateMain = false;
  engine::Ref<engine::Transform> StartPoint;

  void SetUnlockState(bool isUnlocked);
  // The unlock: raised (and so stored), shown, announced. The contact only calls it while the
  // stage is locked.
  void Check();
  // After a restart of the game: show the stage's stored state again.
  void OnLoadedNewWorld();

  void OnEnable() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool started = false;
};

}  // namespace game
