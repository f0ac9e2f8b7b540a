#include "game/world/CheckPointB.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Vector3.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/world/TagNamesB.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/RecylableObject.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/audio/Vibrator.h"
#include "orvextension/gui/GUIController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CheckPointB)

namespace {

constexpr float kScreenDelay = 0.2f;  // real seconds between the touch and the reward step

void OpenStageClear(const std::shared_ptr<BikeData>& nextBike) {
  if (auto* screen = OrvExtension::GUI::GUIController::Ins()->Open<ClearStageGUIB>()) screen->SetUpBike(nextBike);
}

void OfferBike(const std::shared_ptr<BikeData>& bike) {
  if (auto* boosters = BoosterManagerB::Ins()) {
    boosters->ShowGetShop(bike);
    return;
  }
  engine::Log::Info(engine::Str("CheckPointB: bike '", bike->ID,
                                "' is unlocked; no booster manager in the scene to offer it"));
}

}  // namespace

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

void CheckPointB::OnDestroy() { GameplayManagerB::OnResetGame.RemoveAll(this); }

void CheckPointB::OnLoadedNewWorld() {
  SetUnlockState(StageData && StageData->IsUnlocked());
  engine::Log::Info("Loaded new world");
}

void CheckPointB::OnTriggerEnter(engine::Collider* other) {
  if (!StageData || StageData->IsUnlocked()) return;
  if (other && other->CompareTag(TagNamesB::Player)) Check();
}

void CheckPointB::Check() {
  if (!StageData) return;
  API::LogEvent::FirebaseLogger::LogEvent("reach_stage", API::LogEvent::Parameter("stage_id", StageData->ID));
  OrvExtension::Audio::Vibrator::SoftVibrate();
  const int unlockedCount = DataManagerB::StageUnlockedCount() + 1;
  DataManagerB::SetStageUnlockedCount(unlockedCount);
  SetUnlockState(true);
  StageData->Unlock();
  OnUnlockStage.Invoke(StageData.get());

  if (particle) OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(particle, transform()->position());
  if (reachAudio) {
    if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) audio->PlaySFX(reachAudio);
  }

  std::shared_ptr<BikeData> nextBike;
  if (DataManagerB* data = DataManagerB::Ins(); data && data->BikeDatas())
    nextBike = std::dynamic_pointer_cast<BikeData>(data->BikeDatas()->LockedSkin());
  StartCoroutine(AfterReach(unlockedCount, std::move(nextBike)));
}

engine::Routine CheckPointB::AfterReach(int unlockedCount, std::shared_ptr<BikeData> nextBike) {
  co_await engine::WaitForSecondsRealtime(kScreenDelay);
  if (unlockedCount % DataManagerB::UnlockInterval == 0) {
    OpenStageClear(nextBike);
    co_return;
  }
  if (!nextBike) co_return;
  nextBike->SetUnlockProgress(nextBike->UnlockProgress() + 1);
  if (nextBike->CanUnlock()) {
    nextBike->Unlock();
    OfferBike(nextBike);
  }
}

}  // namespace game
