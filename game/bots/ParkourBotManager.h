// ParkourBotManager: brings bots into the race from the pool, placed relative to the
// player's stage, keeps their number up with random delays between joins, orders their
// avoidance, retunes them when the player advances, announces joins and leaves, and ranks
// every participant by stage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "game/bots/ParkourBot.h"
#include "orvextension/Caller.h"
#include "orvextension/Singleton.h"

namespace game {

class ParkourBotManager : public OrvExtension::Singleton<ParkourBotManager> {
 public:
  ENGINE_COMPONENT(ParkourBotManager)
  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;

  // --- Editor values.
  std::shared_ptr<engine::Prefab> bot;  // a ParkourBot (a bike bot) at its root
  int startBotNum = 3;
  int maxBot = 5;
  bool test = false;
  int testStartIndex = 0, testEndIndex = 1;
  std::vector<BotStartConfig> startConfigs;
  OrvExtension::RandomDelayCaller createDelayer{5, 10};

  // A bot joined (true) or left (false), with its name.
  static inline engine::Event<const std::string&, bool> OnConnectNotify;

  void Initialize(std::shared_ptr<ProfileData> player);
  // Bots may join; the start batch joins at once, unannounced and beyond maxBot.
  void TurnOn();
  // Every bot back to the pool at once, unannounced.
  void TurnOff();
  void UpdateConfigs();
  void ConnectBot(ParkourBot* bot, const BotStartConfig& startConfig);
  void UpdateBotPriority();
  // The player and the bots, highest stage first; on a tie whoever got there first.
  std::vector<std::shared_ptr<ProfileData>> GetProfiles() const;
  // Null when creation failed (no template, no placement); logged.
  ParkourBot* CreateBot(bool notify);

  const std::shared_ptr<ProfileData>& playerProfile() const { return player; }
  const std::vector<engine::Ref<ParkourBot>>& createdBots() const { return bots; }
  bool isOn() const { return on; }
  bool isInitialized() const { return initialized; }

 private:
  void OnBotDisconnect(ParkourBot* bot);

  std::vector<engine::Ref<ParkourBot>> bots;
  std::shared_ptr<ProfileData> player;
  bool initialized = false;
  std::vector<BotStartConfig> configsClone;
  bool on = false;
};

}  // namespace game
