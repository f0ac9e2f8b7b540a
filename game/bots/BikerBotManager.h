// BikerBotManager: ties the bots to the game. It makes the player's profile and hands it to
// the ParkourBotManager, keeps its stage and name current, switches the bots off while a
// world loads and on when it is ready, retunes them when the player reaches a stage, and
// deals the bots' skins and bikes: every one once before any repeats.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "game/bots/ParkourBot.h"
#include "game/data/ShopData.h"
#include "orvextension/Singleton.h"

namespace game {

class BikerBotManager : public OrvExtension::Singleton<BikerBotManager> {
 public:
  ENGINE_COMPONENT(BikerBotManager)
  void OnEnable() override;

  // Null when the catalogue is empty or the drawn entry is of another record kind.
  SkinDataB* GetRandomSkinData();
  BikeData* GetRandomBikeData();

  const std::shared_ptr<ProfileData>& playerProfile() const { return profile; }
  const std::vector<std::shared_ptr<ShopDataB>>& cloneSkinDatas() const { return skins; }
  const std::vector<std::shared_ptr<ShopDataB>>& cloneBikeDatas() const { return bikes; }

 private:
  engine::Routine WaitForData();
  void SetPlayerStageToLastUnlocked();

  std::shared_ptr<ProfileData> profile;
  std::vector<std::shared_ptr<ShopDataB>> skins;
  std::vector<std::shared_ptr<ShopDataB>> bikes;
  bool enabledOnce = false;
};

}  // namespace game
