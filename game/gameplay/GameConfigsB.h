// Gameplay tuning, made as a data asset. Only SlomoSpeed drives play today; the rest is
// carried so that the authored asset keeps its values.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"

namespace game {

class GameAudioConfig : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(GameAudioConfig)
  void Reflect(engine::FieldVisitor& v) override {
    v("Spring", Spring);
    v("Break", Break);
  }

  std::shared_ptr<engine::AudioClip> Spring;
  std::shared_ptr<engine::AudioClip> Break;
};

class GameConfigsB : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(GameConfigsB)
  void Reflect(engine::FieldVisitor& v) override {
    v("TimeView", TimeView);
    v("TimeWaitWin", TimeWaitWin);
    v("TimeWaitLose", TimeWaitLose);
    v("MaxReviveTime", MaxReviveTime);
    v("SlomoSpeed", SlomoSpeed);
    v("BonusMoneyMult", BonusMoneyMult);
    v("MoneyWinReward", MoneyWinReward);
    v("CoinPrefab", CoinPrefab);
    v("JetpackPrefab", JetpackPrefab);
    v("Audio", Audio);
  }

  float TimeView = 0;
  float TimeWaitWin = 0;
  float TimeWaitLose = 0;
  int MaxReviveTime = 0;
  float SlomoSpeed = 0;
  int BonusMoneyMult = 0;
  int MoneyWinReward = 0;
  std::shared_ptr<engine::Prefab> CoinPrefab;
  std::shared_ptr<engine::Prefab> JetpackPrefab;
  std::shared_ptr<GameAudioConfig> Audio;
};

}  // namespace game
