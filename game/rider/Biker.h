// Biker: the player's rider. Turns the movement stick into a heading and a forward speed,
// keeps its own vertical velocity (gravity, jumps, jetpack), finds the ground with a capsule
// cast, follows slopes, stops at walls, dies and revives, and raises the events the
// screens, boosters, level objects and the game flow listen to. It calls nothing above its
// folder but the camera it refocuses: what a death or a revive means for the screens, the
// analytics and the progress is the game flow's (game/app/GameFlow).
//
// The body: a Rigidbody (no engine gravity, rotation frozen) whose velocity is set every
// physics step, and a capsule lying along the local forward axis (`horizontalCollider`)
// from which every probe point is derived. The object carries the tag "Player".
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/data/BoosterData.h"
#include "game/rider/CharacterSoundConfigB.h"
#include "game/rider/PlayerMoveConfigsB.h"
#include "orvextension/Caller.h"

namespace OrvExtension::Audio {
class AudioItem;
}

namespace game {

class BikerGraphic;
class CameraRotator;

class Biker : public engine::Component, public IBoostable {
 public:
  ENGINE_COMPONENT(Biker)
  void Reflect(engine::FieldVisitor& v) override;

  // --- Events (static, multicast).
  static inline engine::Event<bool> OnToggleFly;
  static inline engine::Event<float> OnUpdateHeight;
  static inline engine::Event<> OnMove;
  static inline engine::Event<> OnDead;  // a hard landing; it does not kill
  static inline engine::Event<> OnRevive;
  static inline engine::Event<> OnResetPosition;
  // The rider died (a trap or dead ground; whether it may revive on the spot). Raised once
  // per death, after the rider has stopped.
  static inline engine::Event<Biker*, bool> OnDie;

  // --- Editor references.
  std::shared_ptr<PlayerMoveConfigsB> moveConfigs;
  std::shared_ptr<CharacterSoundConfigB> soundConfigs;
  engine::Ref<engine::Camera> _mcamera;
  engine::Ref<BikerGraphic> graphic;
  engine::Ref<engine::GameObject> shield;
  engine::Ref<CameraRotator> cameraRotator;
  engine::Ref<engine::CapsuleCollider> horizontalCollider;
  engine::Ref<engine::TextMesh> nameText;
  OrvExtension::DelayCaller walkCaller, runCaller;  // carried

  // --- State. The boosters switch their effects through IBoostable; the app and the world
  // flow activate the rider; the rest follows from riding.
  bool HighJumpOn() const { return highJumpOn; }
  bool DoubleJumpOn() const { return doubleJumpOn; }
  bool RecoilOn() const { return recoilOn; }
  // Only an activated rider takes input and moves.
  bool IsActivated() const { return isActivated; }
  void SetIsActivated(bool value) { isActivated = value; }
  bool IsAlive() const { return isAlive; }
  // Shielded: traps do not kill (dead ground still does).
  bool IsInvincible() const { return isInvincible; }
  bool IsMoving() const { return isMoving; }
  bool IsJumping() const { return isJumping; }
  bool IsFlying() const { return isFlying; }
  bool HasFrontObstacle() const { return hasFrontObstacle; }
  float AngleWeight() const { return angleWeight; }
  float SpeedPercent() const { return speedPercent; }
  // Where a revive and the end of a carrying zone put the rider back (the gameplay
  // manager's object); none keeps it where it is on revive and at the root after a zone.
  void SetHomeParent(engine::Transform* parent) { homeParent = parent; }
  engine::Transform* HomeParent() const { return homeParent.get(); }

  // --- Derived.
  float Deceleration() const;
  float MaxSpeed() const;
  float Gravity() const;
  int maxJumpCount() const { return doubleJumpOn ? 2 : 1; }
  bool IsGrounded() const { return isGrounded || isFlying; }
  bool HasJumpBuffer() const;
  engine::Vector3 Velocity() const { return charVelocity + envForce; }
  BikerGraphic* Graphic() const { return graphic.get(); }
  engine::Vector3 FrontCastPosition() const;
  engine::Vector3 FrontSlopeCheckPosition() const;
  engine::Vector3 BackSlopeCheckPosition() const;

  // Read-outs of the private state (screens, boosters, tests).
  float CurrentSpeed() const { return currentSpeed; }
  int JumpCount() const { return jumpCount; }
  float MaxSpeedBoost() const { return maxSpeedBoost; }
  engine::Vector3 CharVelocity() const { return charVelocity; }
  engine::Vector3 EnvForce() const { return envForce; }
  // The pedalling loop is held paused (it is, or would be without a sound manager).
  bool CyclingPaused() const { return cyclingPaused; }

  // --- Operations.
  void OnChangeMovementInput(engine::Vector2 input);
  engine::Vector3 GetMoveDirection(engine::Vector2 input) const;
  void NormalJump();
  void Jump(float force);
  void SupperJump(float force);
  void SetPosition(engine::Transform* point, bool refocus);
  void SetPosition(const engine::Vector3& position, const engine::Quaternion& rotation);
  void StopMove() { charVelocity = engine::Vector3::zero(); }
  void AddEnvForce(const engine::Vector3& value) { envForce += value; }
  void AddSpeedBoost(float value) { maxSpeedBoost += value; }
  void RemoveGravity() { charVelocity.y = 0; }
  // Stops the rider and raises OnDie; nothing when already dead, or when shielded and
  // `canRevive` (a trap).
  void Die(bool canRevive);
  // Alive again where it stands, back under its home parent; raises OnRevive.
  void Revive();
  void ToggleFly(bool isFly);

  // --- What the boosters switch (IBoostable).
  void ToggleShield(bool active) override;
  void SetHighJumpOn(bool on) override { highJumpOn = on; }
  void SetDoubleJumpOn(bool on) override { doubleJumpOn = on; }
  void SetRecoilOn(bool on) override { recoilOn = on; }
  void StartFly() override { ToggleFly(true); }
  void StopFly() override;
  void ChangeBike(BikeData* bike) override;
  void ReturnDefaultBike() override;
  void UpdateName(const std::string& name);
  void UpdateRotation(const engine::Quaternion& targetRotation);
  // The physics step's work; jumps also call it at once.
  void UpdateMovement();

  // --- Hooks.
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override { UpdateMovement(); }

 private:
  const PlayerMoveConfigsB& Config() const;
  engine::Vector3 CapsuleLocalCenter() const;
  float CapsuleRadius() const;
  float CapsuleHeight() const;
  engine::Transform* CapsuleTransform() const;

  void UpdateBike();
  void UpdateEnvForce();
  void UpdateSpeedBoost();
  void CheckFront();
  void CheckFootStep();
  void GroundCheck();
  void GetActionInput();
  void UpdateFlyVelocity();
  void EnterGround();
  engine::Vector3 RecalculateVelocity(engine::Vector3 velocity) const;
  bool RaycastSlope(const engine::Vector3& startPosition, engine::RaycastHit& hit) const;
  engine::Routine IEWaitLoadData();

  // Calls into the visual rig and the sound manager, kept in one place.
  void SetAnimatorAngle(float angle);
  void SetAnimatorGroundWeight(float weight);
  void SetGraphicMoveSpeed(float speed);
  void SwitchAnimation(bool drive);
  void GraphicStartCycling();
  void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip);
  void SetCyclingPaused(bool paused);

  int jumpCount = 0;
  float flyVelocity = 0;
  float targetFlyVelocity = 0;
  float currentSpeed = 0;
  float maxSpeedBoost = 0;
  float lastTimeInGround = 0;
  float minVelY = 0;
  bool isGrounded = true;
  engine::Ref<engine::Rigidbody> physicBody;
  engine::Ref<OrvExtension::Audio::AudioItem> cyclingItem;
  bool cyclingPaused = false;  // the loop starts playing
  engine::Vector3 climbingPoint;  // carried
  engine::Vector3 charVelocity;
  engine::Vector3 envForce;
  engine::Ref<engine::Transform> homeParent;
  bool firstEnableDone = false;
  bool highJumpOn = false;
  bool doubleJumpOn = false;
  bool recoilOn = false;
  bool isActivated = false;
  bool isAlive = true;
  bool isInvincible = false;
  bool isMoving = false;
  bool isJumping = false;
  bool isFlying = false;
  bool hasFrontObstacle = false;
  float angleWeight = 0;
  float speedPercent = 0;
};

}  // namespace game
