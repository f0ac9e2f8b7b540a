// Navigation helpers of the utility kind: nearest mesh points, path lengths, how far one can
// move in a direction, and picking the furthest or nearest of several points by path length.
// Kept beside the bots because the utility library does not link the navigation engine.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace OrvExtension {

class NavmeshExtension {
 public:
  // Nearest mesh point within `distance` (walkable area); the point itself when none is.
  static engine::Vector3 SamplePosition(const engine::Vector3& point, float distance);
  // Both ends moved to the mesh within 10 m, then the length of the path over all areas;
  // 0 without a path.
  static float TotalNavmeshPathMagnitude(const engine::Vector3& from, const engine::Vector3& to);
  // Along the mesh from `point` towards direction × maxDistance: the end, or where an edge stops it.
  static engine::Vector3 GetMovablePoint(const engine::Vector3& point, engine::Vector3 direction, float maxDistance);
  // 41 points: straight ahead along world forward, then turned by -9 and +9 degrees times
  // 1..20 about up, each through GetMovablePoint with `range`.
  static std::vector<engine::Vector3> GetMovablePoints(const engine::Transform& t, float range);
  // The point with the longest path from `target` (the first of equals); zero when empty.
  static engine::Vector3 GetFurthestInNav(const std::vector<engine::Vector3>& points, const engine::Vector3& target);
  // The component whose position has the shortest path from `target`; null when empty.
  static engine::Component* GetNearestInNav(const std::vector<engine::Component*>& components,
                                            const engine::Vector3& target);
};

}  // namespace OrvExtension
