// GameplayManagerB: the running play. Holds the player's rider (every other part reaches it
// through `player`) and the gameplay tuning, counts the play time, switches slow motion,
// applies a world's look, and carries out the ways back into play after a death: replay the
// stage, skip it, or revive on the spot. Its object is the rider's default parent.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/BoosterData.h"
#include "game/data/WorldData.h"
#include "game/gameplay/GameConfigsB.h"
#include "orvextension/Singleton.h"

namespace game {

class Biker;

class GameplayManagerB : public OrvExtension::Singleton<GameplayManagerB> {
 public:
  ENGINE_COMPONENT(GameplayManagerB)
  void Reflect(engine::FieldVisitor& v) override;

  static inline engine::Event<float> OnUpdatePlayTime;
  static inline engine::Event<bool> UpdateSlomotion;
  static inline engine::Event<bool> UpdateHourglassUsability;
  static inline engine::Event<> OnResetGame;
  // The ways back into play ask the world flow (WorldManager, in a folder above this one) to
  // carry the rider: to the loaded world's last unlocked stage, or to a stage by its ID.
  static inline engine::Event<> OnRequestLastStage;
  static inline engine::Event<const std::string&> OnRequestStage;

  // --- Editor references.
  engine::Ref<Biker> player;
  std::shared_ptr<GameConfigsB> configs;
  std::vector<std::shared_ptr<engine::Material>> skyboxes;  // carried
  std::shared_ptr<ThemeConfigB> theme;                       // carried; worlds bring their own
  engine::Ref<engine::MeshRenderer> groundRenderer;
  std::shared_ptr<BoosterB> shieldBooster;
  bool IsPlaying = false;  // carried

  Biker* Player() const { return player.get(); }
  GameConfigsB* Configs() const { return configs.get(); }

  float PlayTime() const { return playTime; }
  void SetPlayTime(float value);
  bool IsSlowmotion() const { return isSlomotion; }
  void SetIsSlowmotion(bool value);
  bool CanUseHourglass() const { return canUseHourglass; }
  void SetCanUseHourglass(bool value);

  // Sky, fog colour and the big ground's material. A theme without a sky or ground material
  // leaves that one as it is.
  void SetTheme(const ThemeConfigB* theme);
  // An interstitial once the player is past the first stage; otherwise `finish` at once.
  void ShowInter(const std::string& location, std::function<void()> finish);
  void ReplayStage();
  void SkipStage();
  void Revive();
  // Every stage back to its authored lock state, then to the last unlocked stage.
  void RestartGame();
  void ToggleView(bool isThirdPerson);
  // Adds the frame's game time to PlayTime, unless the play time is held.
  void UpdateTimePlay();
  // The app start holds the play time while its loading and name screens are up, so the
  // clock starts with the ride (pausing screens stop it through the time scale).
  void HoldPlayTime(bool hold) { playTimeHeld = hold; }

  void Update() override;

 private:
  void GetInput();
  // OnRequestStage, when someone answers it; false (nothing raised) otherwise.
  bool RequestStage(const std::string& stageID);
  // Back under this object, then alive.
  void ReviveRider();

  float playTime = 0;
  bool playTimeHeld = false;
  bool canUseHourglass = false;
  bool isSlomotion = false;
};

}  // namespace game
