// NavMesh: queries on the scene's navigation mesh (nearest point, path, ray, nearest edge).
// The mesh is baked from the scene's NavMeshSurface components (see NavComponents.h) the
// first time it is needed after a scene load, or loaded from the bake cache in the data
// folder ("navcache/"). Queries made with no mesh answer "nothing found", never crash.
//
// Areas: 0 Walkable, 1 Not Walkable (never on the mesh), 2 Jump, 3..14 free for games.
// An area mask has bit i set for area i; AllAreas takes every area.
// Needs a running Engine; the first query adds the NavSystem when none exists.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class NavMeshLink;

struct NavMeshHit {
  Vector3 position;   // the point found on the mesh
  Vector3 normal;     // edges and rays: the edge's outward normal; samples: up
  float distance = 0; // from the query point
  int mask = 0;       // area bit of the polygon found
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  // Sum of the corner-to-corner segments (0 without corners).
  float Length() const;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;
  static constexpr int kWalkableArea = 0;
  static constexpr int kNotWalkableArea = 1;
  static constexpr int kJumpArea = 2;
  static constexpr int kMaxAreas = 15;

  // Nearest mesh point within `maxDistance` of `sourcePosition` on an area of `areaMask`.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // Path over areas of `areaMask`. False (status invalid, no corners) when either end is
  // off the mesh; a path that cannot reach `target` ends at the nearest reachable point and
  // is partial.
  static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
  // Walks the mesh surface from source towards target; true when an edge blocks it (hit
  // holds where), false when the target is reached (hit holds the target's mesh point).
  static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);
  // Nearest boundary edge of the mesh around `sourcePosition` (within 100 m).
  static bool FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask);

  // Cost per metre of crossing an area (1 by default); links with their own cost override it.
  static void SetAreaCost(int area, float cost);
  static float GetAreaCost(int area);

  // Bakes or loads the mesh now when the navigation pieces changed since the last build.
  static void EnsureBuilt();
  // Whether a mesh exists (after a build from at least one surface with geometry).
  static bool HasMesh();

  // Process-wide counters, for tests and tools: real bakes, and builds served by the cache.
  static int BakeCount();
  static int CacheLoadCount();
};

}  // namespace engine
