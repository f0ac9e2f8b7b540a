/*
 * Turns trigger contacts into effects on a Biker. The handlers resolve the collider through
 * RiderOf and do nothing when it gives null. The stay handlers act on every callback, while the
 * moving zone reparents the rider on entry and restores the parent on exit.
 */
#include "game/rider/RiderZones.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/rider/Biker.h"

namespace game {

ENGINE_REGISTER_COMPONENT(EnvironmentForceB)
ENGINE_REGISTER_COMPONENT(SpeedBoost)
ENGINE_REGISTER_COMPONENT(MovingZoneB)

Biker* RiderOf(engine::Collider* other) {
  if (!other || !other->CompareTag("Player")) return nullptr;
  return other->gameObject()->GetComponent<Biker>();
}

void EnvironmentForceB::OnTriggerStay(engine::Collider* other) {
  Biker* rider = RiderOf(other);
  if (!rider) return;
  // Scaled by the step time: a constForce of 10 with 0.02 s steps adds 0.2 per callback.
  rider->AddEnvForce(transform()->forward() * constForce * engine::Time::deltaTime());
  if (removePlayerGravity) rider->RemoveGravity();
}

void SpeedBoost::OnTriggerStay(engine::Collider* other) {
  // There is no time factor, so each stay callback adds the full value.
  if (Biker* rider = RiderOf(other)) rider->AddSpeedBoost(boostValue);
}

void MovingZoneB::OnTriggerEnter(engine::Collider* other) {
  if (Biker* rider = RiderOf(other)) rider->transform()->SetParent(transform());
}

void MovingZoneB::OnTriggerExit(engine::Collider* other) {
  Biker* rider = RiderOf(other);
  if (!rider) return;
  rider->transform()->SetParent(rider->HomeParent());
}

}  // namespace game
