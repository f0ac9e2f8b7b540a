// Trigger zones of the level that act on the rider: a wind or conveyor push, a speed-bonus
// strip, and a zone that carries the rider along with a moving object. Each reacts only
// to colliders tagged "Player" that belong to a Biker.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace game {

class Biker;

// The Biker behind a trigger contact, or null when it is not the player's rider.
Biker* RiderOf(engine::Collider* other);

class EnvironmentForceB : public engine::Component {
 public:
  ENGINE_COMPONENT(EnvironmentForceB)
  void Reflect(engine::FieldVisitor& v) override {
    v("constForce", constForce);
    v("removePlayerGravity", removePlayerGravity);
  }
  float constForce = 0;  // push per second along the zone's forward axis
  bool removePlayerGravity = false;
  void OnTriggerStay(engine::Collider* other) override;
};

class SpeedBoost : public engine::Component {
 public:
  ENGINE_COMPONENT(SpeedBoost)
  void Reflect(engine::FieldVisitor& v) override { v("boostValue", boostValue); }
  float boostValue = 0;  // added to the top speed every physics step; the rider's decay balances it
  void OnTriggerStay(engine::Collider* other) override;
};

class MovingZoneB : public engine::Component {
 public:
  ENGINE_COMPONENT(MovingZoneB)
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
