/*
 * Pairs each tuning field with a key of the same spelling for the engine's field visitor. Nothing
 * is checked or clamped here, so signs, units and ranges rest with the values in the asset.
 */
#include "game/rider/PlayerMoveConfigsB.h"

namespace game {

ENGINE_REGISTER_DATA_ASSET(PlayerMoveConfigsB)

void PlayerMoveConfigsB::Reflect(engine::FieldVisitor& v) {
  v("GroundLayer", GroundLayer);
  v("GroundCheckRadius", GroundCheckRadius);
  v("GroundCheckOffset", GroundCheckOffset);
  v("GroundCheckDistance", GroundCheckDistance);
  v("SpeedChange", SpeedChange);
  v("BaseMoveSpeed", BaseMoveSpeed);
  v("FlyMoveSpeed", FlyMoveSpeed);
  v("BoostMovementSpeed", BoostMovementSpeed);
  v("EnvReduceSpeed", EnvReduceSpeed);
  v("BonusSpeedReduceSpeed", BonusSpeedReduceSpeed);
  v("Gravity", Gravity);
  v("GravityRecoil", GravityRecoil);
  v("MinFallVelocity", MinFallVelocity);
  v("NormalLandingVelocity", NormalLandingVelocity);
  // Falling is negative, so a faster fall is a smaller number: with HardLandingVelocity at -12, a
  // landing at -15 is hard and one at -9 is not.
  v("HardLandingVelocity", HardLandingVelocity);
  v("DeadFallVelocity", DeadFallVelocity);
  v("HardFallingHeight", HardFallingHeight);
  v("EdgeFallFactor", EdgeFallFactor);
  v("NoSlipDistance", NoSlipDistance);
  v("JumpBufferTime", JumpBufferTime);
  v("NormalJumpForce", NormalJumpForce);
  v("HighJumpForce", HighJumpForce);
  v("FlySpeed", FlySpeed);
  v("FlyVelocity", FlyVelocity);
  v("FlyVelocityUpdateSpeed", FlyVelocityUpdateSpeed);
  v("FlyReduceSpeed", FlyReduceSpeed);
  v("RotationSpeed", RotationSpeed);
  v("MinRotateAngle", MinRotateAngle);
  v("Acceleration", Acceleration);
  v("DecelerationGround", DecelerationGround);
  v("DecelerationAir", DecelerationAir);
  v("SlopeRayDistance", SlopeRayDistance);
  // Both slope limits are in degrees, and nothing here keeps the minimum below the maximum.
  v("SlopeAngleMin", SlopeAngleMin);
  v("SlopeAngleMax", SlopeAngleMax);
}

}  // namespace game
