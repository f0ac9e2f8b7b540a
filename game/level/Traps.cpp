/*
 * Turns contact with a trigger volume into the rider's death or, for HoleCheckB, into a logged
 * event. The two traps do their setup on the first enable only, guarded by firstEnableDone.
 */
#include "game/level/Traps.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/GroundObjects.h"
#include "game/rider/Biker.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TrapB)
ENGINE_REGISTER_COMPONENT(HiddenTrapB)
ENGINE_REGISTER_COMPONENT(HoleCheckB)

void TrapB::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  // Added once: OnPlayerRevive can switch the object back on, which enables it again, and handlers
  // would otherwise pile up.
  Biker::OnRevive.Add(this, [this] { OnPlayerRevive(); });
}

void TrapB::OnPlayerEnter(Biker* player) {
  player->Die(true);
  // Effect and vanishing happen even when a shielded rider survives.
  if (effect) SpawnLevelEffect(effect, spawnEffectAtPlayer ? player->transform()->position() : transform()->position());
  if (disapearAfterAffect) gameObject()->SetActive(false);
}

void TrapB::OnPlayerRevive() {
  // A trap that does not vanish is left as it is, so one switched off elsewhere stays off.
  if (disapearAfterAffect) gameObject()->SetActive(true);
}

void HiddenTrapB::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  if (engine::GameObject* fx = effect.get()) fx->SetActive(false);
}

void HiddenTrapB::OnPlayerEnter(Biker* player) {
  // Until armed, contact neither shows the effect nor harms the rider.
  if (!isActive) return;
  if (engine::GameObject* fx = effect.get()) fx->SetActive(true);
  player->Die(true);
}

void HoleCheckB::OnTriggerEnter(engine::Collider* other) {
  if (other && other->CompareTag("Player")) API::LogEvent::FirebaseLogger::LogEvent("fall_into_hole");
}

}  // namespace game
