// PlayerTriggerB: base of level objects that react when the rider rides into their trigger
// volume. Takes its own collider at creation and hands OnPlayerEnter the Biker behind any
// collider tagged "Player"; every other contact is ignored.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace game {

class Biker;

class PlayerTriggerB : public engine::Component {
 public:
  engine::Ref<engine::Collider> mainCollider;

  // The Biker behind a contact, or null when the collider is not the player's rider.
  static Biker* PlayerOf(engine::Collider* other);

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  virtual void OnPlayerEnter(Biker* player) = 0;
};

}  // namespace game
