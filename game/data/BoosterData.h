// Booster records: a timed power-up of the rider, each kind knowing how to switch its effect
// on and off. The manager that runs them for TimeUse seconds lives with the gameplay code.
#pragma once

#include <memory>

#include "game/data/BaseData.h"
#include "game/data/ShopData.h"

namespace game {

class Biker;

class BoosterB : public BaseData {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    BaseData::Reflect(v);
    v("TimeUse", TimeUse);
    v("Price", Price);
  }

  virtual void Boost(Biker* player) = 0;
  virtual void RemoveBoost(Biker* player) = 0;

  int TimeUse = 0;  // seconds of game time per use
  int Price = 0;    // coins on the booster button; 0 is free
};

class ShieldBoosterB : public BoosterB {
 public:
  ENGINE_DATA_ASSET(ShieldBoosterB)
  void Boost(Biker* player) override;
  void RemoveBoost(Biker* player) override;
};

class HighJumpBoosterB : public BoosterB {
 public:
  ENGINE_DATA_ASSET(HighJumpBoosterB)
  void Boost(Biker* player) override;
  void RemoveBoost(Biker* player) override;
};

class DoubleJumpBoosterB : public BoosterB {
 public:
  ENGINE_DATA_ASSET(DoubleJumpBoosterB)
  void Boost(Biker* player) override;
  void RemoveBoost(Biker* player) override;
};

class RecoilBooster : public BoosterB {
 public:
  ENGINE_DATA_ASSET(RecoilBooster)
  void Boost(Biker* player) override;
  void RemoveBoost(Biker* player) override;
};

class FlyBooster : public BoosterB {
 public:
  ENGINE_DATA_ASSET(FlyBooster)
  void Reflect(engine::FieldVisitor& v) override {
    BoosterB::Reflect(v);
    v("FlyBike", FlyBike);
  }
  void Boost(Biker* player) override;
  void RemoveBoost(Biker* player) override;

  // The vehicle shown while flying (the jetpack rig).
  std::shared_ptr<BikeData> FlyBike;
};

class ListBoosterB : public ListBaseData<BoosterB> {
 public:
  ENGINE_DATA_ASSET(ListBoosterB)
};

}  // namespace game
