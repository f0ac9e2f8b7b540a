#include "game/data/BoosterData.h"

#include "engine/core/Log.h"
#include "game/rider/Biker.h"
#include "game/rider/BikerGraphic.h"

namespace game {

ENGINE_REGISTER_DATA_ASSET(ShieldBoosterB)
ENGINE_REGISTER_DATA_ASSET(HighJumpBoosterB)
ENGINE_REGISTER_DATA_ASSET(DoubleJumpBoosterB)
ENGINE_REGISTER_DATA_ASSET(RecoilBooster)
ENGINE_REGISTER_DATA_ASSET(FlyBooster)
ENGINE_REGISTER_DATA_ASSET(ListBoosterB)

namespace {
// A booster can outlive its rider (a timer ending after a scene change); skip, do not crash.
bool HasRider(const BoosterB& booster, Biker* player) {
  if (player) return true;
  engine::Log::Warning(engine::Str("Booster '", booster.ID, "': there is no rider to apply it to; skipped"));
  return false;
}
}  // namespace

void ShieldBoosterB::Boost(Biker* player) {
  if (HasRider(*this, player)) player->ToggleShield(true);
}
void ShieldBoosterB::RemoveBoost(Biker* player) {
  if (HasRider(*this, player)) player->ToggleShield(false);
}

void HighJumpBoosterB::Boost(Biker* player) {
  if (HasRider(*this, player)) player->HighJumpOn = true;
}
void HighJumpBoosterB::RemoveBoost(Biker* player) {
  if (HasRider(*this, player)) player->HighJumpOn = false;
}

void DoubleJumpBoosterB::Boost(Biker* player) {
  if (HasRider(*this, player)) player->DoubleJumpOn = true;
}
void DoubleJumpBoosterB::RemoveBoost(Biker* player) {
  if (HasRider(*this, player)) player->DoubleJumpOn = false;
}

void RecoilBooster::Boost(Biker* player) {
  if (HasRider(*this, player)) player->RecoilOn = true;
}
void RecoilBooster::RemoveBoost(Biker* player) {
  if (HasRider(*this, player)) player->RecoilOn = false;
}

void FlyBooster::Boost(Biker* player) {
  if (!HasRider(*this, player)) return;
  player->StartFly();
  if (BikerGraphic* graphic = player->Graphic()) graphic->ChangeBike(FlyBike.get());
}
void FlyBooster::RemoveBoost(Biker* player) {
  if (!HasRider(*this, player)) return;
  player->StopFly();
  player->ReturnDefaultBike();
}

}  // namespace game
