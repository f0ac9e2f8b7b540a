/*
 * Turns the rider's contact with the end of a stage into an unlock. OnTriggerEnter passes a valid
 * contact to Check, which raises OnReach, swaps the two groups, raises OnUnlockStage and then
 * plays the effect and the sound. The groups take the stored state at first enable and again on
 * OnResetGame, so StageData decides what is shown.
 */
#include "game/world/CheckPointB.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Vector3.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/world/TagNamesB.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/RecylableObject.h"
#include "orvextension/audio/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CheckPointB)

void CheckPointB::Reflect(engine::FieldVisitor& v) {
  v("StageData", StageData);
  v("particle", particle);
  v("reachAudio", reachAudio);
  v("_collider", _collider);
  v("unlockedGroup", unlockedGroup);
  v("lockedGroup", lockedGroup);
  v("main", main);
  v("rotateMain", rotateMain);
  v("StartPoint", StartPoint);
}

void CheckPointB::SetUnlockState(bool isUnlocked) {
  if (engine::GameObject* group = unlockedGroup.get()) group->SetActive(isUnlocked);
  if (engine::GameObject* group = lockedGroup.get()) group->SetActive(!isUnlocked);
}

void CheckPointB::OnEnable() {
  // Without this flag a second enable would add the OnResetGame listener again.
  if (started) return;
  started = true;
  if (!StageData)
    engine::Log::Error(engine::Str("CheckPointB on '", gameObject()->name(),
                                   "' has no StageData; it unlocks nothing. Assign the stage it ends"));
  SetUnlockState(StageData && StageData->IsUnlocked());
  GameplayManagerB::OnResetGame.Add(this, [this] { OnLoadedNewWorld(); });
  if (rotateMain && main.alive()) {
    engine::Vector3 euler = main->localEulerAngles();
    euler.y = 90;
    main->SetLocalEulerAngles(euler);
  }
}

// The listener captures `this`, so it must go before the component does.
void CheckPointB::OnDestroy() { GameplayManagerB::OnResetGame.RemoveAll(this); }

void CheckPointB::OnLoadedNewWorld() {
  SetUnlockState(StageData && StageData->IsUnlocked());
  engine::Log::Info("Loaded new world");
}

void CheckPointB::OnTriggerEnter(engine::Collider* other) {
  // The stage's stored state is what stops a second unlock. Check does not set it, so a listener
  // of OnReach has to.
  if (!StageData || StageData->IsUnlocked()) return;
  if (other && other->CompareTag(TagNamesB::Player)) Check();
}

void CheckPointB::Check() {
  if (!StageData) return;
  // First, so that the stage is stored as unlocked and counted (by the game flow) before
  // anything below hears of it.
  OnReach.Invoke(this);
  SetUnlockState(true);
  OnUnlockStage.Invoke(StageData.get());

  if (particle) OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(particle, transform()->position());
  if (reachAudio) {
    if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) audio->PlaySFX(reachAudio);
  }
}

}  // namespace game
