/*
 * Keeps the state of the running play and turns requests from screens into changes of time scale,
 * look and rider. The setters store a value and then raise its event, so listeners stay in step
 * only if changes go through them. Replaying, skipping and restarting do not move the rider here:
 * they raise a static event that the world flow answers, and the count of listeners tells whether
 * anyone will. Skipping and replaying revive the rider first, so it is alive when the stage
 * request goes out. Update keeps the rider's home parent current and advances the clock.
 */
#include "game/gameplay/GameplayManagerB.h"

#include "api/ads/AdsService.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "orvextension/audio/AudioManager.h"
#include "game/camera/VirtualCameraControllerB.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/rider/Biker.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameplayManagerB)

void GameplayManagerB::Reflect(engine::FieldVisitor& v) {
  v("player", player);
  v("configs", configs);
  v("skyboxes", skyboxes);
  v("theme", theme);
  v("groundRenderer", groundRenderer);
  v("shieldBooster", shieldBooster);
  v("IsPlaying", IsPlaying);
}

void GameplayManagerB::SetPlayTime(float value) {
  playTime = value;
  OnUpdatePlayTime.Invoke(value);
}

void GameplayManagerB::SetIsSlowmotion(bool value) {
  // The flag and the event report slow motion even when the speed falls back to 1.
  isSlomotion = value;
  float slow = configs ? configs->SlomoSpeed : 0.0f;
  if (value && !configs)
    engine::Log::Warning("GameplayManagerB: no GameConfigsB is set, so slow motion has no speed; set `configs`");
  // A speed of 0 would freeze the game with no pausing screen to lift it.
  if (value && slow <= 0) {
    if (configs) engine::Log::Warning("GameplayManagerB: GameConfigsB.SlomoSpeed is not above 0; slow motion runs at normal speed");
    slow = 1.0f;
  }
  // Sets the scale outright and does not restore an earlier one: with a SlomoSpeed of 0.3,
  // switching on gives 0.3 and switching off gives 1.
  engine::Time::SetTimeScale(value ? slow : 1.0f);
  UpdateSlomotion.Invoke(value);
}

void GameplayManagerB::SetCanUseHourglass(bool value) {
  canUseHourglass = value;
  UpdateHourglassUsability.Invoke(value);
}

void GameplayManagerB::SetTheme(const ThemeConfigB* worldTheme) {
  if (!worldTheme) {
    engine::Log::Warning("GameplayManagerB: SetTheme was given no theme; the look stays as it is");
    return;
  }
  if (worldTheme->SkyboxMaterial) engine::RenderSettings::SetSkybox(worldTheme->SkyboxMaterial);
  // The fog colour has no "leave as is" value, so each theme replaces it, even one that leaves the
  // fog range alone.
  engine::RenderSettings::SetFogColor(worldTheme->FogColor);
  if (engine::MeshRenderer* ground = groundRenderer.get()) {
    if (worldTheme->GroundMaterial) ground->SetSharedMaterial(worldTheme->GroundMaterial);
  }
  // A range of 30 to 120 switches linear fog on with those distances. The default of 0 to 0 fails
  // the test and keeps the scene's own fog.
  if (worldTheme->FogEnd > worldTheme->FogStart) {
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogStartDistance(worldTheme->FogStart);
    engine::RenderSettings::SetFogEndDistance(worldTheme->FogEnd);
  }
  if (worldTheme->AmbientColor.a > 0) engine::RenderSettings::SetAmbientLight(worldTheme->AmbientColor);
  if (worldTheme->LightIntensity >= 0) {
    if (engine::Light* sun = engine::Light::sun()) {
      sun->SetColor(worldTheme->LightColor);
      sun->SetIntensity(worldTheme->LightIntensity);
      sun->transform()->SetEulerAngles(worldTheme->LightAngles);
    }
  }
  // The world's own track; the same clip keeps playing across a replay of the world.
  if (worldTheme->Music) {
    if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) audio->ChangeBGMusic(worldTheme->Music, false);
  }
}

void GameplayManagerB::ShowInter(const std::string& location, std::function<void()> finish) {
  // With a count of 1, `finish` runs within this call; from 2 on, it is handed to the ads service
  // along with the location.
  if (DataManagerB::StageUnlockedCount() > 1) {
    OrvExtension::Service<API::Ads::IAds>().ShowFull(location, std::move(finish));
    return;
  }
  if (finish) finish();
}

bool GameplayManagerB::RequestStage(const std::string& stageID) {
  // An event without listeners would be lost silently, so the count is checked first and the
  // caller can log the failure.
  if (OnRequestStage.Count() == 0) return false;
  OnRequestStage.Invoke(stageID);
  return true;
}

void GameplayManagerB::ReplayStage() {
  // Done before the check below, so the player is never left dead when nobody answers the request.
  ReviveRider();
  if (OnRequestLastStage.Count() == 0) {
    engine::Log::Error("GameplayManagerB: ReplayStage found no WorldManager; the rider revives where it died");
    return;
  }
  OnRequestLastStage.Invoke();
}

void GameplayManagerB::SkipStage() {
  DataManagerB* data = DataManagerB::Ins();
  if (!data || !data->Worlds()) {
    engine::Log::Error("GameplayManagerB: SkipStage before the world catalogue has loaded; nothing to skip to");
    return;
  }
  const auto& worlds = data->Worlds();
  int index = worlds->GetLastUnlockedStageIndex();
  // Logged before the stage is requested, so the ID is read before a listener can change the
  // progress.
  API::LogEvent::FirebaseLogger::LogEvent("skip_stage",
                                          API::LogEvent::Parameter("stage_id", DataManagerB::LastUnlockedStageID()));
  // GetStage falls back to the first stage when the index is out of range. With 10 stages and the
  // last one unlocked, index 9 + 1 = 10 leads back to the start of the chain.
  auto next = worlds->GetStage(index + 1);
  ReviveRider();
  if (!next) {
    engine::Log::Error("GameplayManagerB: the world catalogue has no stage to skip to");
    return;
  }
  if (!RequestStage(next->ID)) engine::Log::Error("GameplayManagerB: SkipStage found no WorldManager; the rider stays");
}

void GameplayManagerB::Revive() {
  // The shield is optional: without a booster manager or a shield booster, the rider is still
  // revived.
  if (BoosterManagerB* boosters = BoosterManagerB::Ins()) {
    if (shieldBooster) boosters->UseBooster(shieldBooster, "revive");
    else engine::Log::Warning("GameplayManagerB: no shieldBooster is set, so the revived rider is not shielded");
  }
  ReviveRider();
  API::LogEvent::FirebaseLogger::LogEvent("revive",
                                          API::LogEvent::Parameter("stage_id", DataManagerB::LastUnlockedStageID()));
}

void GameplayManagerB::RestartGame() {
  DataManagerB* data = DataManagerB::Ins();
  if (!data || !data->Worlds()) {
    engine::Log::Error("GameplayManagerB: RestartGame before the world catalogue has loaded; nothing was reset");
    return;
  }
  // The reset must come first, because the lookup below reads the unlock states it has just put
  // back.
  data->Worlds()->ResetDatas();
  auto last = data->Worlds()->GetLastUnlockedStage();
  if (!last || !RequestStage(last->ID))
    engine::Log::Error("GameplayManagerB: RestartGame found no WorldManager or no stage; the rider stays");
  // Raised even when no stage could be requested, since the progress has been reset by then. The
  // early return above skips it, as nothing was reset there.
  OnResetGame.Invoke();
}

void GameplayManagerB::ToggleView(bool isThirdPerson) {
  if (VirtualCameraControllerB* cameras = VirtualCameraControllerB::Ins()) cameras->ToggleView(isThirdPerson);
}

void GameplayManagerB::UpdateTimePlay() {
  if (!playTimeHeld) SetPlayTime(playTime + engine::Time::deltaTime());
}

void GameplayManagerB::ReviveRider() {
  Biker* rider = player.get();
  // The player reference may be empty; the callers then go on with their stage request or log
  // entry without a rider.
  if (!rider) return;
  rider->SetHomeParent(transform());
  rider->Revive();
}

void GameplayManagerB::Update() {
  // Set each frame: the rider may be handed over after this manager woke.
  if (Biker* rider = player.get()) rider->SetHomeParent(transform());
  GetInput();
  UpdateTimePlay();
}

// Developer chord: hold T, press 1 (a tenth of the speed) or 2 (normal speed).
void GameplayManagerB::GetInput() {
  using engine::Input;
  using engine::KeyCode;
  if (!Input::GetKey(KeyCode::T)) return;
  // Writes the time scale directly, so IsSlowmotion keeps its value and UpdateSlomotion is not
  // raised. The next SetIsSlowmotion call overwrites the speed chosen here.
  if (Input::GetKeyDown(KeyCode::Alpha1)) engine::Time::SetTimeScale(0.1f);
  else if (Input::GetKeyDown(KeyCode::Alpha2)) engine::Time::SetTimeScale(1.0f);
}

}  // namespace game
