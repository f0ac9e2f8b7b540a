// NavSystem: the engine system that owns the navigation mesh (Detour, hidden here), its
// bake and cache, and the crowd that moves the agents.
//
// Frame timing: BeginFrame builds the mesh when the pieces changed (a scene load, an
// obstacle switched or moved) and applies pieces switched on or off, so queries made in
// Update see this frame's mesh. AfterUpdate steps the crowd by Time::deltaTime() (after
// Update and the routines, so destinations set in Update count this frame) and writes the
// agents' transforms before LateUpdate.
//
// Add it at start-up (`engine.AddSystem(std::make_unique<NavSystem>(), SystemOrder::Navigation)`);
// the first navigation component adds one itself when none exists.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Vector3.h"

namespace engine {

class NavMeshAgent;
namespace nav_detail {
struct World;
}

class NavSystem final : public EngineSystem {
 public:
  NavSystem();
  ~NavSystem() override;

  // The running engine's system, or null (Find) / a new one added at SystemOrder::Navigation (Get).
  static NavSystem* Find();
  static NavSystem* Get();

  void BeginFrame() override;
  void AfterUpdate() override;
  void OnComponentDestroyed(Component* component) override;

  // Bakes or loads the mesh of every surface now. False when nothing walkable exists.
  bool Build();
  // Builds when pieces changed since the last build; applies switched pieces.
  void EnsureBuilt();
  // Steps the crowd by `dt` seconds and writes the agents' transforms (for benchmarks).
  void UpdateAgents(float dt);

  // --- Used by the components.
  void MarkGeometryDirty() { geometryDirty = true; }
  void MarkSwitchesDirty() { switchesDirty = true; }
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  void AgentSettingsChanged(NavMeshAgent* agent);
  bool RequestDestination(NavMeshAgent* agent, const Vector3& target);
  void ReleaseTarget(NavMeshAgent* agent);
  bool WarpAgent(NavMeshAgent* agent, const Vector3& position, bool keepPath);
  void CompleteLink(NavMeshAgent* agent);

  nav_detail::World& world() { return *impl; }
  const nav_detail::World& world() const { return *impl; }

 private:
  void ApplySwitches();
  bool Request(NavMeshAgent* agent, const Vector3& target);
  void RebuildCrowd();
  void PlaceAgent(NavMeshAgent* agent, const Vector3& position);
  void AfterCrowdStep(float dt);
  // Fills the agent's link data for the link of `poly` (or the nearest one) seen from `pos`.
  void EnterLink(NavMeshAgent* a, unsigned int poly, const Vector3& pos);
  // Takes an agent that waits for the game to complete its link out of the crowd.
  void ParkOnLink(NavMeshAgent* a, const Vector3& pos);
  // Takes an agent out of the crowd, leaving a stand-in while the crowd carries it over a link.
  void LeaveCrowd(NavMeshAgent* a);
  void SeparateAgents();

  std::unique_ptr<nav_detail::World> impl;
  bool geometryDirty = true;
  bool switchesDirty = true;
};

}  // namespace engine
