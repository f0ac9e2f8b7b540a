// NavMeshAgent: moves its object over the navigation mesh with the crowd's steering and
// local avoidance. The NavSystem updates every agent once a frame after Update (and the
// routines), then writes positions (updatePosition) and rotations (updateRotation) to the
// transforms, so LateUpdate and cameras see where the agents are this frame.
//
// Off-mesh links: with autoTraverseOffMeshLink the agent crosses a link by itself (a
// straight move at its speed). Without it, the agent stops where the link starts,
// isOnOffMeshLink() turns true and currentOffMeshLinkData() tells the link's ends and owner;
// it waits there until CompleteOffMeshLink() puts it on the far end, and then goes on to its
// destination.
//
// Moving the transform of an agent (a warp, a tween) moves the agent with it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshLink;
class NavSystem;

struct OffMeshLinkData {
  bool valid = false;
  bool activated = false;  // the link is switched on
  Vector3 startPos;        // where the agent got on (either end of a two-way link)
  Vector3 endPos;          // where it gets off
  Ref<NavMeshLink> owner;  // the link component, null when it is gone
};

class NavMeshAgent : public Component {
 public:
  ENGINE_COMPONENT(NavMeshAgent)
  ~NavMeshAgent() override;
  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // --- Steering settings (applied at once).
  float speed() const { return maxSpeed; }
  void SetSpeed(float value);
  // Turning rate of the object towards its velocity, degrees per second.
  float angularSpeed() const { return turnRate; }
  void SetAngularSpeed(float value) { turnRate = value; }
  float acceleration() const { return accel; }
  void SetAcceleration(float value);
  // The agent stops this close to its destination.
  float stoppingDistance() const { return stopDistance; }
  void SetStoppingDistance(float value) { stopDistance = value; }
  float radius() const { return agentRadius; }
  void SetRadius(float value);
  float height() const { return agentHeight; }
  void SetHeight(float value);
  // Height of the transform's pivot above the mesh.
  float baseOffset() const { return offset; }
  void SetBaseOffset(float value) { offset = value; }
  // 0 is the most important: it keeps its line while agents with higher numbers keep
  // farther apart from their neighbours (the crowd's separation weight, 0.5 to 3.5).
  int avoidancePriority() const { return priority; }
  void SetAvoidancePriority(int value);
  int areaMask() const { return mask; }
  void SetAreaMask(int value);
  bool autoTraverseOffMeshLink() const { return autoTraverse; }
  void SetAutoTraverseOffMeshLink(bool value) { autoTraverse = value; }
  // On: brakes with the agent's acceleration so as to stop at the stopping distance.
  // Off: full speed up to the end.
  bool autoBraking() const { return braking; }
  void SetAutoBraking(bool value) { braking = value; }
  bool updatePosition() const { return writePosition; }
  void SetUpdatePosition(bool value) { writePosition = value; }
  bool updateRotation() const { return writeRotation; }
  void SetUpdateRotation(bool value) { writeRotation = value; }

  // --- Moving.
  // Paths to the mesh point nearest to `target`; false (logged) when the agent is not on
  // the mesh or the target is far from it.
  bool SetDestination(const Vector3& target);
  Vector3 destination() const { return dest; }
  void ResetPath();
  // A stopped agent keeps its path and brakes; clearing the flag resumes.
  bool isStopped() const { return stopped; }
  void SetIsStopped(bool value);
  // Moves the agent to the mesh point nearest to `position`, with zero velocity and no
  // path. False when no mesh is near.
  bool Warp(const Vector3& position);

  // --- State.
  bool hasPath() const;
  bool pathPending() const;
  NavMeshPathStatus pathStatus() const;
  // Along the path's corners; Infinity while the path is pending, 0 without a path.
  float remainingDistance() const;
  Vector3 velocity() const;
  // Replaces the velocity (a zero velocity stops the agent for this frame).
  void SetVelocity(const Vector3& value);
  Vector3 desiredVelocity() const;
  Vector3 nextPosition() const;
  Vector3 steeringTarget() const;
  bool isOnNavMesh() const;
  bool isOnOffMeshLink() const { return link.valid; }
  const OffMeshLinkData& currentOffMeshLinkData() const { return link; }
  void CompleteOffMeshLink();
  // The corners of the current path, from the agent's position to the destination.
  NavMeshPath path() const;

 private:
  friend class NavSystem;
  void Detach();

  float maxSpeed = 3.5f;
  float turnRate = 120.0f;
  float accel = 8.0f;
  float stopDistance = 0.0f;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float offset = 0.0f;
  int priority = 50;
  int mask = NavMesh::AllAreas;
  bool autoTraverse = true;
  bool braking = true;
  bool writePosition = true;
  bool writeRotation = true;

  // Runtime state, owned by the NavSystem.
  NavSystem* system = nullptr;
  int crowdIndex = -1;
  Vector3 dest;
  bool wantsPath = false;   // a destination is set and not reset
  bool stopped = false;
  bool arrived = false;     // within the stopping distance; the crowd target is released
  bool linkWaiting = false; // manual link: taken out of the crowd until completed
  Vector3 parkedPosition;   // where a waiting agent stands
  OffMeshLinkData link;
  unsigned int linkCandidate = 0;  // the link poly ahead, seen before the crowd update
  uint64_t writtenVersion = 0;     // transform version after our last write
};

}  // namespace engine
