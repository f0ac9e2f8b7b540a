#include "game/app/GameFlow.h"

#include <memory>
#include <string>

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/PlayGUIB.h"
#include "game/screens/RestartGameGUIB.h"
#include "game/screens/RipGUIB.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageGate.h"
#include "orvextension/audio/Vibrator.h"
#include "orvextension/gui/GUIController.h"

namespace game {
namespace {

using API::LogEvent::FirebaseLogger;
using API::LogEvent::Parameter;
using OrvExtension::GUI::GUIController;

constexpr float kDeathScreenDelay = 1.0f;  // real seconds between a death and its screen
constexpr float kRewardDelay = 0.2f;       // real seconds between a checkpoint and its reward

void AnswerDeath(Biker* rider, bool canRevive) {
  FirebaseLogger::LogEvent("player_die", Parameter("stage_id", DataManagerB::LastUnlockedStageID()));
  OrvExtension::Audio::Vibrator::SoftVibrate();
  GUIController::Ins()->Close<PlayGUIB>();
  // On the rider: a rider taken away meanwhile takes its death screen with it.
  rider->Invoke(
      [canRevive] {
        if (RipGUIB* rip = GUIController::Ins()->Open<RipGUIB>()) rip->SetUp(canRevive);
      },
      kDeathScreenDelay, true);
}

void OfferBike(const std::shared_ptr<BikeData>& bike) {
  if (auto* boosters = BoosterManagerB::Ins()) {
    boosters->ShowGetShop(bike);
    return;
  }
  engine::Log::Info(engine::Str("GameFlow: bike '", bike->ID,
                                "' is unlocked; no booster manager in the scene to offer it"));
}

void Reward(int unlockedCount, const std::shared_ptr<BikeData>& nextBike) {
  if (unlockedCount % DataManagerB::UnlockInterval == 0) {
    if (auto* screen = GUIController::Ins()->Open<ClearStageGUIB>()) screen->SetUpBike(nextBike);
    return;
  }
  if (!nextBike) return;
  bool unlocked = false;
  {
    // The bike's progress and its unlock change together.
    engine::PlayerPrefs::Transaction together;
    nextBike->SetUnlockProgress(engine::Mathf::SaturatingAdd(nextBike->UnlockProgress(), 1));
    if (nextBike->CanUnlock()) {
      nextBike->Unlock();
      unlocked = true;
    }
  }
  if (unlocked) OfferBike(nextBike);
}

void AnswerReach(CheckPointB* checkPoint) {
  StageData* stage = checkPoint->StageData.get();
  if (!stage) return;
  FirebaseLogger::LogEvent("reach_stage", Parameter("stage_id", stage->ID));
  OrvExtension::Audio::Vibrator::SoftVibrate();
  {
    // The count and the stage's unlock change together: after a crash both or neither.
    engine::PlayerPrefs::Transaction together;
    DataManagerB::SetStageUnlockedCount(engine::Mathf::SaturatingAdd(DataManagerB::StageUnlockedCount(), 1));
    stage->Unlock();
  }
  // Both read now, as the touch left them.
  const int unlockedCount = DataManagerB::StageUnlockedCount();
  std::shared_ptr<BikeData> nextBike;
  if (DataManagerB* data = DataManagerB::Ins(); data && data->BikeDatas())
    nextBike = std::dynamic_pointer_cast<BikeData>(data->BikeDatas()->LockedSkin());
  // On the checkpoint: a world unloaded meanwhile takes the step with it.
  checkPoint->Invoke([unlockedCount, nextBike] { Reward(unlockedCount, nextBike); }, kRewardDelay, true);
}

}  // namespace

void GameFlow::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Biker::OnDie.Add(AnswerDeath);
  Biker::OnRevive.Add([] { GUIController::Ins()->Open<PlayGUIB>(); });
  CheckPointB::OnReach.Add(AnswerReach);
  RestartTrigger::OnReachRestart.Add([] { GUIController::Ins()->Open<RestartGameGUIB>(); });
}

}  // namespace game
