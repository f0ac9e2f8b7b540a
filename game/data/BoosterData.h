// Booster records: a timed power-up of the rider, each kind knowing how to switch its effect
// on and off. The manager that runs them for TimeUse seconds lives with the gameplay code.
#pragma once

#include <memory>

#include "game/data/BaseData.h"
#include "game/data/ShopData.h"

namespace game {

// What a booster switches on the rider it is used on; the player's rider implements it, so
// that the records need not know the rider.
class IBoostable {
 public:
  virtual ~IBoostable() = default;
  virtual void ToggleShield(bool active) = 0;
  virtual void SetHighJumpOn(bool on) = 0;
  virtual void SetDoubleJumpOn(bool on) = 0;
  virtual void SetRecoilOn(bool on) = 0;
  virtual void StartFly() = 0;
  virtual void StopFly() = 0;
  // Shows `bike` in place of the one in use.
  virtual void ChangeBike(BikeData* bike) = 0;
  // Back to the bike in use.
  virtual void ReturnDefaultBike() = 0;
};

class BoosterB : public BaseData {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    BaseData::Reflect(v);
    v("TimeUse", TimeUse);
    v("Price", Price);
  }

  virtual void Boost(IBoostable* player) = 0;
  virtual void RemoveBoost(IBoostable* player) = 0;

  int TimeUse = 0;  // seconds of game time per use
  int Price = 0;    // coins on the booster button; 0 is free
};

class ShieldBoosterB : public BoosterB {
 public:
  ENGINE_DATA_ASSET(ShieldBoosterB)
  void Boost(IBoostable* player) override;
  void RemoveBoost(IBoostable* player) override;
};

class HighJumpBoosterB : public BoosterB {
 public:
  ENGINE_DATA_ASSET(HighJumpBoosterB)
  void Boost(IBoostable* player) override;
  void RemoveBoost(IBoostable* player) override;
};

class DoubleJumpBoosterB : public BoosterB {
 public:
  ENGINE_DATA_ASSET(DoubleJumpBoosterB)
  void Boost(IBoostable* player) override;
  void RemoveBoost(IBoostable* player) override;
};

class RecoilBooster : public BoosterB {
 public:
  ENGINE_DATA_ASSET(RecoilBooster)
  void Boost(IBoostable* player) override;
  void RemoveBoost(IBoostable* player) override;
};

class FlyBooster : public BoosterB {
 public:
  ENGINE_DATA_ASSET(FlyBooster)
  void Reflect(engine::FieldVisitor& v) override {
    BoosterB::Reflect(v);
    v("FlyBike", FlyBike);
  }
  void Boost(IBoostable* player) override;
  void RemoveBoost(IBoostable* player) override;

  // The vehicle shown while flying (the jetpack rig).
  std::shared_ptr<BikeData> FlyBike;
};

class ListBoosterB : public ListBaseData<BoosterB> {
 public:
  ENGINE_DATA_ASSET(ListBoosterB)
};

}  // namespace game
