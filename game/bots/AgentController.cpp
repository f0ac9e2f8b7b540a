/*
 * Moves a bot by passing its transform back and forth between a NavMeshAgent and a jump tween.
 * Update reads the agent's link state and, on a link, starts JumpRoutine; UpdateOffMeshLink then
 * makes the turn that the routine waits for, and the tween carries the bot across. The jumping
 * flag ties these together: while it is set, new destinations and further jumps are refused. Calls
 * on the agent are skipped when there is none.
 */
#include "game/bots/AgentController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/tween/Tweens.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Turns the area index into a mask bit, so that sampling accepts walkable ground only.
constexpr int kWalkableMask = 1 << engine::NavMesh::kWalkableArea;
}

void AgentController::Reflect(engine::FieldVisitor& v) {
  v("walkRadius", walkRadius);
  v("baseJumpTime", baseJumpTime);
  v("minJumpTime", minJumpTime);
  v("jumpForce", jumpForce);
  v("jumpLookSpeed", jumpLookSpeed);
  v("changeAccelAfterOffMeshLink", changeAccelAfterOffMeshLink);
  v("accelAfterOffMeshLink", accelAfterOffMeshLink);
  v("timeChangeAccel", timeChangeAccel);
}

void AgentController::Awake() {
  agent = GetComponent<engine::NavMeshAgent>();
  if (!agent) {
    engine::Log::Error(engine::Str("[AgentController] ", gameObject()->name(),
                                   ": no NavMeshAgent on the object; add one to the bot template"));
    return;
  }
  // Kept as the normal value to return to after a post-jump boost.
  acceleration = agent->acceleration();
  activated = agent->enabled();
  corners = agent->path().corners;
}

void AgentController::Update() {
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  onOffMeshLink = a->isOnOffMeshLink();
  UpdateOffMeshLink();
  // With an interval of 2 the count runs 1, 2, 3 and the path is copied on the third frame, so the
  // corners can be two frames behind the agent.
  if (++calculateCount > calculateInterval) {
    corners = a->path().corners;
    calculateCount = 0;
  }
}

void AgentController::OnDisable() {
  // Invoked resets die with the object: a recycled bot must not keep the post-jump boost.
  if (cheatingAcceleration) {
    cheatingAcceleration = false;
    if (engine::NavMeshAgent* a = agent.get()) a->SetAcceleration(acceleration);
  }
}

void AgentController::UpdateOffMeshLink() {
  engine::NavMeshAgent* a = agent.get();
  if (!activated || !a || a->autoTraverseOffMeshLink()) return;
  if (jumping) {
    // At 0.02 s a frame and a speed of 10 the factor is 0.2, a fifth of the remaining turn; the
    // clamp keeps a long frame from overshooting.
    float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * jumpLookSpeed);
    transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), jumpLook, t));
  } else if (onOffMeshLink) {
    StartOffmeshLink();
  }
}

void AgentController::StartOffmeshLink() {
  engine::NavMeshAgent* a = agent.get();
  if (!a || !a->isOnOffMeshLink()) return;
  const engine::OffMeshLinkData& link = a->currentOffMeshLinkData();
  // Stays 0 for a link with no owner or no extension, which leaves the plain jumpForce.
  float bonus = 0;
  if (engine::NavMeshLink* owner = link.owner.get())
    if (auto* extension = owner->GetComponent<OffMeshLinkExtension>()) bonus = extension->BonusForce;
  Jump(link.endPos, bonus);
}

void AgentController::Jump(const Vector3& point, float bonusForce) {
  if (jumping) return;
  // Set before the routine starts, because its wait compares against this rotation. A target
  // straight above or below keeps the present rotation, so that wait is met at once.
  jumpLook = GetCharacterLookRotation(transform()->position(), point, transform()->rotation());
  jumpRoutine = StartCoroutine(JumpRoutine(point, bonusForce));
}

// The target is taken by value because the routine outlives the call, and with it the reference
// that Jump was given.
engine::Routine AgentController::JumpRoutine(Vector3 target, float bonusForce) {
  // Otherwise the agent could turn the bot along its path and work against the turn to jumpLook.
  if (engine::NavMeshAgent* a = agent.get()) a->SetUpdateRotation(false);
  jumping = true;
  jumpTarget = target;
  auto facing = [this] { return AngleBetween(transform()->rotation(), jumpLook) < 20.0f; };
  // The turn is made by UpdateOffMeshLink, which needs the bot activated and
  // autoTraverseOffMeshLink off.
  co_await engine::WaitUntil(facing);
  // At 0.1 s per metre a 10 m jump takes 1 s; a 2 m jump would take 0.2 s and is raised to the
  // minimum of 0.4 s.
  float duration = std::max(minJumpTime, Vector3::Distance(transform()->position(), target) * baseJumpTime);
  // In flight the tween owns the transform: an agent that followed it would snap back to the
  // mesh under the gap.
  if (engine::NavMeshAgent* a = agent.get()) a->SetUpdatePosition(false);
  jumpMotion = engine::Tweens::Jump(transform(), target, jumpForce + bonusForce, 1, duration)
                   .SetEase(engine::Ease::Linear)
                   .OnComplete([this] {
                     if (changeAccelAfterOffMeshLink) ChangeAcceleration();
                     jumping = false;
                     if (engine::NavMeshAgent* a = agent.get()) {
                       a->SetUpdateRotation(true);
                       a->SetUpdatePosition(true);
                       // Completed last, when the agent has rotation and position back.
                       a->CompleteOffMeshLink();
                     }
                   });
}

void AgentController::StopJump() {
  if (engine::NavMeshAgent* a = agent.get()) {
    a->SetUpdateRotation(true);
    a->SetUpdatePosition(true);
  }
  jumping = false;
  // Both halves are stopped: the routine in case the bot is still turning, the tween in case it is
  // in the air. The tween is killed without completing, so no acceleration boost follows.
  StopCoroutine(jumpRoutine);
  jumpMotion.Kill(false);
}

void AgentController::ChangeAcceleration() {
  if (engine::NavMeshAgent* a = agent.get()) a->SetAcceleration(accelAfterOffMeshLink);
  cheatingAcceleration = true;
  // A second landing within the period cancels the earlier reset, so the boost lasts its full time
  // from the latest one.
  StopCoroutine(accelRoutine);
  accelRoutine = Invoke(
      [this] {
        cheatingAcceleration = false;
        if (engine::NavMeshAgent* a = agent.get()) a->SetAcceleration(acceleration);
      },
      timeChangeAccel, true);
}

void AgentController::SetDestination(const Vector3& point) {
  engine::NavMeshAgent* a = agent.get();
  if (!activated || jumping || !a) return;
  a->SetDestination(point);
}

// Going through SetDestination, this too does nothing during a jump or while the bot is off.
void AgentController::StopMove() { SetDestination(transform()->position()); }

void AgentController::SetPosition(const Vector3& point) {
  engine::NavMeshAgent* a = agent.get();
  if (!activated || !a) return;
  a->Warp(point);
  a->SetVelocity(Vector3::zero());
}

void AgentController::Active(bool value) {
  activated = value;
  if (engine::NavMeshAgent* a = agent.get()) a->SetEnabled(value);
}

void AgentController::SetSpeed(float value) {
  if (engine::NavMeshAgent* a = agent.get()) a->SetSpeed(value);
}

void AgentController::UpdateAcceleration(float value) {
  // Stored even during a boost, since both the timed reset and OnDisable restore from this field.
  acceleration = value;
  if (cheatingAcceleration) return;
  if (engine::NavMeshAgent* a = agent.get()) a->SetAcceleration(value);
}

void AgentController::SetPriority(int value) {
  if (engine::NavMeshAgent* a = agent.get()) a->SetAvoidancePriority(value + 50);
}

void AgentController::RandomMove() {
  if (!activated) return;
  // The sphere shifts the height as well; sampling brings the point back to the mesh. If none lies
  // within walkRadius, the old destination stays.
  Vector3 random = transform()->position() + engine::Random::insideUnitSphere() * walkRadius;
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(random, hit, walkRadius, kWalkableMask)) SetDestination(hit.position);
}

// Tests only that walkable mesh lies within walkRadius, not that a path leads there. Without a hit
// the point comes back unchanged.
Vector3 AgentController::GetReachablePosition(const Vector3& point) const {
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(point, hit, walkRadius, kWalkableMask)) return hit.position;
  return point;
}

float AgentController::InteractionRange() const {
  engine::NavMeshAgent* a = agent.get();
  return (a ? a->stoppingDistance() : 0.0f) + 3.0f;
}

// Aims at the landing point during a jump, otherwise at the second corner, the first being the
// path's start. With fewer than two corners the result is 0.
float AgentController::GetSteeringAngle() {
  Quaternion current = transform()->rotation();
  Quaternion facing = current;
  if (jumping)
    facing = GetCharacterLookRotation(transform()->position(), jumpTarget, current);
  else if (corners.size() >= 2)
    facing = GetCharacterLookRotation(transform()->position(), corners[1], current);
  lookRotation = facing;
  int direction = CompareAngle(current.eulerAngles().y, facing.eulerAngles().y);
  return static_cast<float>(direction) * AngleBetween(facing, current);
}

bool AgentController::IsReachTarget() const {
  engine::NavMeshAgent* a = agent.get();
  // Height counts in this distance, so a bot directly below its destination has not reached it.
  return a && Vector3::Distance(transform()->position(), a->destination()) < 0.5f;
}

bool AgentController::IsMoving() const { return Velocity().magnitude() > 0.1f; }

float AgentController::SpeedPercent() const {
  float max = MaxSpeed();
  return max > 0 ? Velocity().magnitude() / max : 0.0f;
}

float AgentController::MaxSpeed() const {
  engine::NavMeshAgent* a = agent.get();
  return a ? a->speed() : 0.0f;
}

Vector3 AgentController::Velocity() const {
  engine::NavMeshAgent* a = agent.get();
  return a && a->isActiveAndEnabled() ? a->velocity() : Vector3::zero();
}

Quaternion AgentController::GetCharacterLookRotation(const Vector3& from, const Vector3& target,
                                                     const Quaternion& fallback) {
  Vector3 flat = target - from;
  flat.y = 0;
  // The limit is on the squared length, so it stands for 0.00001 units, too short to give a
  // direction.
  if (flat.sqrMagnitude() < 1e-10f) return fallback;
  return Quaternion::LookRotation(flat);
}

int AgentController::CompareAngle(float a, float b) {
  float d = b - a;
  // From 350 to 10 the difference is -340, which wraps to 20 and gives 1. Angles within 0 to 360
  // need no second wrap.
  if (d < -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

float AgentController::AngleBetween(const Quaternion& a, const Quaternion& b) {
  // A quaternion and its negative are the same rotation; the absolute value picks the shorter way
  // round.
  float dot = std::fabs(Quaternion::Dot(a, b));
  if (dot > 0.999999f) return 0.0f;
  // The dot product is the cosine of half the angle: 0.866 gives 30 degrees, doubled to 60.
  return 2.0f * std::acos(std::min(dot, 1.0f)) * engine::Mathf::Rad2Deg;
}

ENGINE_REGISTER_COMPONENT(OffMeshLinkExtension)
ENGINE_REGISTER_COMPONENT(AgentController)

}  // namespace game
