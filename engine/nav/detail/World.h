// World: the Detour state behind NavSystem. Internal to engine/nav.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/nav/detail/Bake.h"

namespace engine {
class NavMeshSurface;
class NavMeshLink;
class NavMeshObstacle;
class NavMeshAgent;
}  // namespace engine

namespace engine::nav_detail {

struct BakedLink {
  Ref<NavMeshLink> owner;
  dtPolyRef poly = 0;  // 0 when its start touches no polygon
  float start[3];
  float end[3];
  bool bidirectional = true;
  int area = 0;
  float cost = -1;
};

struct BakedObstacle {
  Ref<NavMeshObstacle> owner;
  bool on = false;
  uint64_t version = 0;
};

// One agent as the separation pass sees it.
struct SeparationBody {
  float x, z, r;  // position on the ground and radius
  float y, hh;    // height of the position and half the agent's height
  int cx, cz;     // grid cell
  int crowd;      // index in the crowd
};
struct SeparationPair {
  int a, b;     // in the pass's sorted order
  float reach;  // distance kept between them
  bool odd;     // which way they part when they coincide
};

struct World {
  World();
  ~World();
  void FreeMesh();

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  float crowdRadius = 0;
  // The crowd's link crossing belongs to its slot, not its agent: it stands still while the
  // slot is free and plays on for whoever takes the slot next. An agent that leaves in the
  // middle of a crossing leaves an inert stand-in in its slot, removed once the crossing ends.
  std::vector<int> standIns;

  BakeSettings settings;
  uint64_t key = 0;
  std::vector<uint8_t> polySurface;        // ground polygon index -> slot
  std::vector<Ref<NavMeshSurface>> surfaces;  // by slot
  std::vector<bool> surfaceOn;
  std::vector<BakedLink> links;             // by user id
  std::vector<BakedObstacle> obstacles;
  std::vector<NavMeshAgent*> agents;
  std::vector<NavMeshAgent*> scratchAgents;  // AfterCrowdStep's copy of `agents`

  // Reused by the agent separation pass.
  std::vector<int> scratchStart, scratchOrder, scratchFill;
  std::vector<size_t> scratchBucket;
  std::vector<SeparationBody> scratchBodies, scratchSorted;
  std::vector<SeparationPair> scratchPairs, scratchPassOrder;
  std::vector<uint8_t> scratchMoved;

  // Crowd filter slots by area mask (slot 0: all areas).
  std::vector<int> filterMasks;

  // Fills a query filter for an area mask, with area and link costs.
  void FillFilter(dtQueryFilter& filter, int areaMask) const;
  int FilterSlot(int areaMask);
  // Extents used to find the polygon under a point.
  void Extents(float out[3]) const;
  // Nearest polygon within the default extents; 0 when none.
  dtPolyRef Nearest(const Vector3& p, const dtQueryFilter& filter, float out[3]) const;
  int LinkIndexOfPoly(dtPolyRef ref) const;
};

inline void ToDt(const Vector3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }

// The running engine's world with a built mesh, or null.
World* CurrentWorld();

}  // namespace engine::nav_detail
