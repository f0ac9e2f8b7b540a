/*
 * Switches each booster's effect on and off by calling the matching method of the rider. Nothing
 * here keeps time or remembers which boosts are active, so the caller has to pair a Boost with its
 * RemoveBoost. Every method asks HasRider first, so a null rider leads to a warning and no effect.
 */
#include "game/data/BoosterData.h"

#include "engine/core/Log.h"

namespace game {

ENGINE_REGISTER_DATA_ASSET(ShieldBoosterB)
ENGINE_REGISTER_DATA_ASSET(HighJumpBoosterB)
ENGINE_REGISTER_DATA_ASSET(DoubleJumpBoosterB)
ENGINE_REGISTER_DATA_ASSET(RecoilBooster)
ENGINE_REGISTER_DATA_ASSET(FlyBooster)
ENGINE_REGISTER_DATA_ASSET(ListBoosterB)

namespace {
// A booster can outlive its rider (a timer ending after a scene change); skip, do not crash.
bool HasRider(const BoosterB& booster, IBoostable* player) {
  // Only null is recognised: whoever holds the rider must pass null once it is gone.
  if (player) return true;
  engine::Log::Warning(engine::Str("Booster '", booster.ID, "': there is no rider to apply it to; skipped"));
  return false;
}
}  // namespace

void ShieldBoosterB::Boost(IBoostable* player) {
  if (HasRider(*this, player)) player->ToggleShield(true);
}
void ShieldBoosterB::RemoveBoost(IBoostable* player) {
  if (HasRider(*this, player)) player->ToggleShield(false);
}

void HighJumpBoosterB::Boost(IBoostable* player) {
  if (HasRider(*this, player)) player->SetHighJumpOn(true);
}
void HighJumpBoosterB::RemoveBoost(IBoostable* player) {
  if (HasRider(*this, player)) player->SetHighJumpOn(false);
}

void DoubleJumpBoosterB::Boost(IBoostable* player) {
  if (HasRider(*this, player)) player->SetDoubleJumpOn(true);
}
void DoubleJumpBoosterB::RemoveBoost(IBoostable* player) {
  if (HasRider(*this, player)) player->SetDoubleJumpOn(false);
}

void RecoilBooster::Boost(IBoostable* player) {
  if (HasRider(*this, player)) player->SetRecoilOn(true);
}
void RecoilBooster::RemoveBoost(IBoostable* player) {
  if (HasRider(*this, player)) player->SetRecoilOn(false);
}

void FlyBooster::Boost(IBoostable* player) {
  if (!HasRider(*this, player)) return;
  player->StartFly();
  // The rider gets a plain pointer; this record keeps its share of the ownership through FlyBike.
  player->ChangeBike(FlyBike.get());
}
void FlyBooster::RemoveBoost(IBoostable* player) {
  if (!HasRider(*this, player)) return;
  // Undoes both halves of Boost, the flight and the swapped vehicle.
  player->StopFly();
  player->ReturnDefaultBike();
}

}  // namespace game
