// AgentController: drives one bot over the navigation mesh through the NavMeshAgent on its
// object. The agent must not cross off-mesh links by itself (autoTraverseOffMeshLink off on
// the template): standing on a link, the bot first turns to the far end, then is thrown there
// by a jump tween, and only then is the link completed. OffMeshLinkExtension, beside a link,
// raises the jump over that link.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"

namespace game {

class OffMeshLinkExtension : public engine::Component {
 public:
  ENGINE_COMPONENT(OffMeshLinkExtension)
  void Reflect(engine::FieldVisitor& v) override { v("BonusForce", BonusForce); }
  // Added to the bot's jumpForce over the link beside it.
  float BonusForce = 0;
};

class AgentController : public engine::Component {
 public:
  ENGINE_COMPONENT(AgentController)
  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;

  // --- Editor values.
  float walkRadius = 10;
  float baseJumpTime = 0.1f;  // seconds per metre of a jump
  float minJumpTime = 0.4f;
  float jumpForce = 1.5f;
  float jumpLookSpeed = 10;  // interpolation factor per second
  bool changeAccelAfterOffMeshLink = false;
  float accelAfterOffMeshLink = 40;
  float timeChangeAccel = 0.5f;  // real time

  static constexpr int calculateInterval = 2;

  // Ignored while the agent is off or a jump is in progress.
  void SetDestination(const engine::Vector3& point);
  void StopMove();
  // Warps the agent there with zero velocity; nothing while it is off.
  virtual void SetPosition(const engine::Vector3& point);
  void Active(bool value);
  void SetSpeed(float value);
  // Held back while the post-jump acceleration is in force, applied when it ends.
  void UpdateAcceleration(float value);
  // The agent's avoidance priority becomes value + 50.
  void SetPriority(int value);
  void StartOffmeshLink();
  void Jump(const engine::Vector3& point, float bonusForce);
  // Back to idle at once; the link is not completed.
  void StopJump();
  void RandomMove();
  engine::Vector3 GetReachablePosition(const engine::Vector3& point) const;
  float InteractionRange() const;
  // Signed degrees towards the path: positive turns right.
  float GetSteeringAngle();
  bool IsReachTarget() const;
  bool IsMoving() const;
  float SpeedPercent() const;
  float MaxSpeed() const;
  engine::Vector3 Velocity() const;
  engine::NavMeshAgent* Agent() const { return agent.get(); }

  float Acceleration() const { return acceleration; }
  bool isActivated() const { return activated; }
  bool isJumping() const { return jumping; }
  bool isOnOffMeshLink() const { return onOffMeshLink; }
  bool isCheatingAcceleration() const { return cheatingAcceleration; }
  const engine::Vector3& jumpDestination() const { return jumpTarget; }
  const engine::Quaternion& jumpLookRotation() const { return jumpLook; }
  const engine::Tween& jumpTween() const { return jumpMotion; }
  const std::vector<engine::Vector3>& corner() const { return corners; }

  // Facing from `from` to `target` with the height difference dropped; `fallback` when they
  // stand on one vertical line.
  static engine::Quaternion GetCharacterLookRotation(const engine::Vector3& from, const engine::Vector3& target,
                                                     const engine::Quaternion& fallback);
  // Sign of (b - a) wrapped once into -180..180.
  static int CompareAngle(float a, float b);
  // Degrees between two rotations; 0 when they are all but equal.
  static float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b);

 private:
  void UpdateOffMeshLink();
  void ChangeAcceleration();
  engine::Routine JumpRoutine(engine::Vector3 target, float bonusForce);

  engine::Ref<engine::NavMeshAgent> agent;
  float acceleration = 8;
  bool activated = true;
  bool jumping = false;
  bool onOffMeshLink = false;
  bool cheatingAcceleration = false;
  engine::Vector3 jumpTarget;
  engine::Quaternion jumpLook = engine::Quaternion::identity();
  engine::Tween jumpMotion;
  engine::RoutineHandle jumpRoutine;
  engine::RoutineHandle accelRoutine;
  engine::Quaternion lookRotation = engine::Quaternion::identity();
  std::vector<engine::Vector3> corners;
  int calculateCount = 0;
};

}  // namespace game
