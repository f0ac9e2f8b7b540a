// BikerBot: the parkour bot that looks like the player's rider, with a skin and a bike dealt
// at random from the shop catalogue. It leans into the agent's turns, lifts off on link
// jumps and plays the rider's death pose. Its ground and front probes serve the fall.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/bots/ParkourBot.h"
#include "game/rider/BikerGraphic.h"

namespace game {

class BikerBot : public ParkourBot {
 public:
  ENGINE_COMPONENT(BikerBot)
  void Reflect(engine::FieldVisitor& v) override;

  // --- Editor values.
  engine::Ref<BikerGraphic> graphic;
  float groundOffsetZ = 0;
  float groundCastLength = -20;  // distance between the probe's two sphere centres
  float groundCastRadius = 0.3f;
  float frontCheckDistance = 0.3f;
  int groundLayer = 1 | (1 << 8);

  float steeringAngle = 0;
  float rotateAngle = 30;
  float angleWeight = 0;
  bool isMoving = false;

  // Probe centres in world space.
  engine::Vector3 FrontCenter() const;
  engine::Vector3 BackCenter() const;

  bool CheckGround(engine::RaycastHit& hit) override;
  bool CheckFront(engine::RaycastHit& hit) override;
  void OnConnected() override;
  void Calculation() override;
  void Die() override;
  void Revive() override;

 private:
  void UpdateBike();
  CharacterAnimatorB* CharacterAnimator() const;
};

}  // namespace game
