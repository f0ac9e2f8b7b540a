/*
 * Keeps one agent's settings and destination state, while NavSystem moves it through Detour's
 * crowd. Enabling registers the agent, which sets system and, once a mesh exists, crowdIndex;
 * disabling or destroying it unregisters. Setters store a value and then pass it on, and getters
 * read the live crowd agent, with a fallback when there is none. An agent waiting at a manual link
 * has no crowd slot, so its position and path come from parkedPosition and link.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/World.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(NavMeshAgent)

using namespace nav_detail;

NavMeshAgent::~NavMeshAgent() {
  if (system) system->Unregister(this);
}

void NavMeshAgent::Reflect(FieldVisitor& v) {
  v("speed", maxSpeed);
  v("angularSpeed", turnRate);
  v("acceleration", accel);
  v("stoppingDistance", stopDistance);
  v("radius", agentRadius);
  v("height", agentHeight);
  v("baseOffset", offset);
  v("avoidancePriority", priority);
  v("areaMask", mask);
  v("autoTraverseOffMeshLink", autoTraverse);
  v("autoBraking", braking);
  v("updatePosition", writePosition);
  v("updateRotation", writeRotation);
}

void NavMeshAgent::OnEnable() {
  // The flags are cleared before Register, which may rebuild the crowd: RebuildCrowd skips agents
  // with linkWaiting and requests paths again for those with wantsPath.
  wantsPath = false;
  stopped = false;
  arrived = false;
  linkWaiting = false;
  link = {};
  // Zero turns off the moved-by-others check in UpdateAgents until the system's first write; a
  // stale version would warp the agent.
  writtenVersion = 0;
  if (NavSystem* s = NavSystem::Get()) s->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (system) system->Unregister(this);
  wantsPath = false;
  linkWaiting = false;
  link = {};
}

// Called from the NavSystem's destructor, so that this agent does not call into a dead system
// later.
void NavMeshAgent::Detach() {
  system = nullptr;
  crowdIndex = -1;
}

namespace {
// Null when the agent is disabled, not placed yet, or the world has no crowd. The pointer is for
// use at once, since a rebuild frees the crowd behind it.
const dtCrowdAgent* CrowdAgent(const NavSystem* system, int index) {
  if (!system || index < 0) return nullptr;
  const World& w = system->world();
  return w.crowd ? w.crowd->getAgent(index) : nullptr;
}
}  // namespace

void NavMeshAgent::SetSpeed(float value) {
  maxSpeed = value;
  if (system) system->AgentSettingsChanged(this);
}
void NavMeshAgent::SetAcceleration(float value) {
  accel = value;
  if (system) system->AgentSettingsChanged(this);
}
void NavMeshAgent::SetRadius(float value) {
  agentRadius = value;
  // A radius above the one the crowd was started with rebuilds the crowd and places the agents
  // again.
  if (system) system->AgentSettingsChanged(this);
}
void NavMeshAgent::SetHeight(float value) {
  agentHeight = value;
  if (system) system->AgentSettingsChanged(this);
}
void NavMeshAgent::SetAvoidancePriority(int value) {
  priority = value;
  // AgentParams clamps the priority to 0..99 and turns it into a separation weight: 50 gives 0.5 +
  // 3 * 50 / 99, about 2.0.
  if (system) system->AgentSettingsChanged(this);
}
void NavMeshAgent::SetAreaMask(int value) {
  mask = value;
  if (system) system->AgentSettingsChanged(this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!system) {
    Log::Warning(Str("NavMeshAgent '", gameObject()->name(), "': SetDestination on a disabled agent is ignored"));
    return false;
  }
  // With no mesh near the target this returns false and the former destination stays. A stopped or
  // link-waiting agent only remembers the new one, and true is returned.
  return system->RequestDestination(this, target);
}

void NavMeshAgent::ResetPath() {
  // linkWaiting is left alone: a parked agent stays parked until its link is completed, and then
  // has no path to follow.
  wantsPath = false;
  arrived = false;
  if (system) system->ReleaseTarget(this);
}

void NavMeshAgent::SetIsStopped(bool value) {
  if (stopped == value) return;
  stopped = value;
  if (!system) return;
  // wantsPath and dest stay set, so clearing the flag can request the same destination again.
  if (stopped)
    system->ReleaseTarget(this);
  else if (wantsPath && !arrived)
    system->RequestDestination(this, dest);
}

bool NavMeshAgent::Warp(const Vector3& position) { return system && system->WarpAgent(this, position, false); }

void NavMeshAgent::CompleteOffMeshLink() {
  if (system) system->CompleteLink(this);
}

bool NavMeshAgent::hasPath() const {
  if (!wantsPath) return false;
  // The crowd holds no target in these states, so the answer comes from the flags alone.
  if (linkWaiting || arrived || stopped) return true;
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  return ag && (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY);
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  return wantsPath && !arrived && !stopped && ag &&
         (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  if (!wantsPath) return NavMeshPathStatus::PathInvalid;
  if (linkWaiting || arrived) return NavMeshPathStatus::PathComplete;
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  if (!ag || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
  // A request still in progress, a final run by velocity and a stopped agent all count as
  // complete; only a valid target can be checked for a partial path.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return NavMeshPathStatus::PathComplete;
  return ag->corridor.getLastPoly() == ag->targetRef ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath result;
  if (!wantsPath || !system) return result;
  if (linkWaiting) {
    // A straight-line estimate, as no route past the link is searched: parked at x 0, link end at
    // x 4 and destination at x 7 make a length of 7.
    result.corners = {parkedPosition, link.endPos, dest};
    result.status = NavMeshPathStatus::PathComplete;
    return result;
  }
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  const World& w = system->world();
  if (!ag || !w.query || ag->state == DT_CROWDAGENT_STATE_INVALID) return result;
  result.status = pathStatus();
  if (ag->state == DT_CROWDAGENT_STATE_OFFMESH || arrived) {
    result.corners = {FromDt(ag->npos), dest};
    return result;
  }
  constexpr int kMaxCorners = 128;
  float corners[kMaxCorners * 3];
  int n = 0;
  w.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                            corners, nullptr, nullptr, &n, kMaxCorners);
  result.corners.reserve(n);
  for (int i = 0; i < n; ++i) result.corners.push_back(FromDt(&corners[i * 3]));
  return result;
}

float NavMeshAgent::remainingDistance() const {
  if (!wantsPath) return 0;
  // Infinity keeps an arrival test such as remainingDistance() < 1 from passing before the path is
  // known.
  if (pathPending()) return std::numeric_limits<float>::infinity();
  return path().Length();
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  return ag ? FromDt(ag->vel) : Vector3::zero();
}

void NavMeshAgent::SetVelocity(const Vector3& value) {
  if (!system || crowdIndex < 0 || !system->world().crowd) return;
  dtCrowdAgent* ag = system->world().crowd->getEditableAgent(crowdIndex);
  // The crowd moves vel towards nvel, which it derives from dvel. With vel alone written, an agent
  // without a target would be drawn back to its old velocity.
  ToDt(value, ag->vel);
  ToDt(value, ag->nvel);
  ToDt(value, ag->dvel);
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  return ag ? FromDt(ag->dvel) : Vector3::zero();
}

Vector3 NavMeshAgent::nextPosition() const {
  if (linkWaiting) return parkedPosition;
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  // The offset is taken off to match npos, which lies on the mesh: pivot height 1.5 with offset
  // 0.5 gives 1.0.
  return ag ? FromDt(ag->npos) : transform()->position() - Vector3{0, offset, 0};
}

Vector3 NavMeshAgent::steeringTarget() const {
  if (linkWaiting) return link.endPos;
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  if (!ag || ag->ncorners == 0) return nextPosition();
  return FromDt(ag->cornerVerts);
}

bool NavMeshAgent::isOnNavMesh() const {
  if (linkWaiting) return true;
  const dtCrowdAgent* ag = CrowdAgent(system, crowdIndex);
  // The state is invalid when the crowd found no mesh near the place where the agent was added.
  return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace engine
