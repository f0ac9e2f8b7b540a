// PlayerMoveConfigsB: the rider's movement tuning, a data asset
// (assets/resources/Datas/PlayerMoveConfigsB.json). Defaults are what a new asset starts with.
#pragma once

#include "engine/core/DataAsset.h"
#include "engine/core/Reflect.h"

namespace game {

class PlayerMoveConfigsB : public engine::DataAsset {
 public:
  ENGINE_DATA_ASSET(PlayerMoveConfigsB)
  void Reflect(engine::FieldVisitor& v) override;

  int GroundLayer = 0;  // layer mask: ground cast, front probe, slope rays
  float GroundCheckRadius = 0;
  float GroundCheckOffset = 0;
  float GroundCheckDistance = 0;
  float SpeedChange = 0;
  float BaseMoveSpeed = 5;
  float FlyMoveSpeed = 5;
  float BoostMovementSpeed = 10;
  float EnvReduceSpeed = 0;
  float BonusSpeedReduceSpeed = 0;
  float Gravity = 0;
  float GravityRecoil = 0;
  float MinFallVelocity = 0;  // negative: terminal fall speed
  float NormalLandingVelocity = 0;
  float HardLandingVelocity = 0;  // negative: landings at or below it are hard
  float DeadFallVelocity = 0;
  float HardFallingHeight = 0;
  float EdgeFallFactor = 0;
  float NoSlipDistance = 0;
  float JumpBufferTime = 0.5f;
  float NormalJumpForce = 8;
  float HighJumpForce = 8;
  float FlySpeed = 0;
  float FlyVelocity = 0;
  float FlyVelocityUpdateSpeed = 0;
  float FlyReduceSpeed = 0;
  float RotationSpeed = 3;
  float MinRotateAngle = 80;  // degrees
  float Acceleration = 1;
  float DecelerationGround = 1;
  float DecelerationAir = 1;
  float SlopeRayDistance = 1;
  float SlopeAngleMin = 10;  // degrees
  float SlopeAngleMax = 40;  // degrees
};

}  // namespace game
