/*
 * Answers distance and reach questions on the navigation mesh. Path lengths first pull both ends
 * onto the mesh through SamplePosition, and the furthest and nearest searches rank candidates by
 * those lengths, not by straight-line distance. Movable points come from rays cast along the mesh.
 */
#include "orvextension/NavmeshExtension.h"

#include "engine/math/Quaternion.h"
#include "engine/nav/NavMesh.h"

namespace OrvExtension {

using engine::NavMesh;
using engine::Vector3;

namespace {
// SamplePosition takes a bit mask, not an area index; index 3, for example, would become 8.
constexpr int kWalkableMask = 1 << NavMesh::kWalkableArea;
}

Vector3 NavmeshExtension::SamplePosition(const Vector3& point, float distance) {
  engine::NavMeshHit hit;
  return NavMesh::SamplePosition(point, hit, distance, kWalkableMask) ? hit.position : point;
}

float NavmeshExtension::TotalNavmeshPathMagnitude(const Vector3& from, const Vector3& to) {
  engine::NavMeshPath path;
  NavMesh::CalculatePath(SamplePosition(from, 10), SamplePosition(to, 10), NavMesh::AllAreas, path);
  return path.Length();
}

Vector3 NavmeshExtension::GetMovablePoint(const Vector3& point, Vector3 direction, float maxDistance) {
  // Only the heading counts, since the length comes from maxDistance. A zero direction stays zero,
  // which makes the end equal to the start.
  direction = direction.sqrMagnitude() > 0 ? direction.normalized() : Vector3::zero();
  const Vector3 end = point + direction * maxDistance;
  engine::NavMeshHit hit;
  // Raycast answers true when something blocks the way, so the hit is the stopping point.
  return NavMesh::Raycast(point, end, hit, NavMesh::AllAreas) ? hit.position : end;
}

std::vector<Vector3> NavmeshExtension::GetMovablePoints(const engine::Transform& t, float range) {
  std::vector<Vector3> points;
  const Vector3 origin = t.position();
  points.push_back(GetMovablePoint(origin, Vector3::forward(), range));
  // Each step adds a left and right pair, giving 1 + 2 × 20 = 41 points. At i = 20 the turns are
  // -180 and +180 degrees, so the last two rays both point straight back.
  for (int i = 1; i <= 20; ++i)
    for (float sign : {-1.0f, 1.0f})
      points.push_back(
          GetMovablePoint(origin, engine::Quaternion::AngleAxis(sign * 9.0f * i, Vector3::up()) * Vector3::forward(), range));
  return points;
}

Vector3 NavmeshExtension::GetFurthestInNav(const std::vector<Vector3>& points, const Vector3& target) {
  Vector3 best = Vector3::zero();
  // Below any real length, so a first point with length 0 is still taken.
  float longest = -1;
  for (const Vector3& p : points)
    if (float d = TotalNavmeshPathMagnitude(target, p); d > longest) longest = d, best = p;
  return best;
}

engine::Component* NavmeshExtension::GetNearestInNav(const std::vector<engine::Component*>& components,
                                                     const Vector3& target) {
  engine::Component* best = nullptr;
  float shortest = 0;
  for (engine::Component* c : components) {
    if (!c) continue;
    float d = TotalNavmeshPathMagnitude(target, c->transform()->position());
    if (!best || d < shortest) shortest = d, best = c;
  }
  return best;
}

}  // namespace OrvExtension
