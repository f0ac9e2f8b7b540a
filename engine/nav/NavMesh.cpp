/*
 * Answers point, path, ray and edge questions by running Detour queries on the world that
 * NavSystem keeps. The four queries share one course: clear the result, fetch the world through
 * QueryWorld (which may bake), build a filter from the area mask, then look for the mesh near the
 * input. The area costs also live here, process-wide; World::FillFilter reads them back through
 * GetAreaCost, for these queries and for the crowd.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <DetourCommon.h>

#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/World.h"

namespace engine {

namespace nav_detail {
extern int gBakeCount;
extern int gCacheLoadCount;
}  // namespace nav_detail

using namespace nav_detail;

namespace {

float gAreaCosts[NavMesh::kMaxAreas] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

World* QueryWorld() {
  // Queries work before any component exists: the system is made on demand.
  NavSystem::Get();
  // CurrentWorld only looks the system up, so Get() has to come first; it then builds if needed.
  return CurrentWorld();
}

// Turns a polygon's Detour area back into a mask bit. The first links have a Detour area each, for
// their own cost, so their game area comes from the link: link 3 with area 2 is stored as
// kLinkAreaBase + 3 and gives 1 << 2 = 4.
int AreaBit(const World& w, dtPolyRef ref) {
  unsigned char area = 0;
  if (dtStatusFailed(w.mesh->getPolyArea(ref, &area))) return 0;
  if (area >= kLinkAreaBase) {
    const int index = area - kLinkAreaBase;
    if (index < static_cast<int>(w.links.size())) return 1 << w.links[index].area;
    return 0;
  }
  return 1 << area;
}

}  // namespace

float NavMeshPath::Length() const {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
  return total;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = {};
  World* w = QueryWorld();
  if (!w || !(maxDistance > 0)) return false;
  dtQueryFilter filter;
  w->FillFilter(filter, areaMask);
  float pos[3], ext[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
  ToDt(sourcePosition, pos);
  dtPolyRef ref = 0;
  // Detour reports success with a zero ref when the box holds no polygon, so both are tested.
  if (dtStatusFailed(w->query->findNearestPoly(pos, ext, &filter, &ref, nearest)) || !ref) return false;
  const Vector3 p = FromDt(nearest);
  const float d = Vector3::Distance(p, sourcePosition);
  // The search box reaches farther at its corners: with maxDistance 2, a point 2 off in both x and
  // z is 2.83 away and is refused.
  if (d > maxDistance) return false;
  hit.position = p;
  hit.normal = Vector3::up();
  hit.distance = d;
  hit.mask = AreaBit(*w, ref);
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  World* w = QueryWorld();
  if (!w) return false;
  dtQueryFilter filter;
  w->FillFilter(filter, areaMask);
  float start[3], end[3];
  const dtPolyRef startRef = w->Nearest(source, filter, start);
  const dtPolyRef endRef = w->Nearest(target, filter, end);
  if (!startRef || !endRef) return false;

  constexpr int kMaxPolys = 1024;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  w->query->findPath(startRef, endRef, start, end, &filter, polys, &npolys, kMaxPolys);
  if (npolys == 0) return false;
  // findPath ends at the polygon nearest the target when it cannot get there, and is cut at
  // kMaxPolys on longer routes; both make the path partial.
  bool complete = polys[npolys - 1] == endRef;
  float goal[3] = {end[0], end[1], end[2]};
  // The goal has to lie on the last polygon reached, so a partial path moves it there.
  if (!complete) w->query->closestPointOnPoly(polys[npolys - 1], end, goal, nullptr);

  float straight[kMaxPolys * 3];
  int ncorners = 0;
  w->query->findStraightPath(start, goal, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxPolys);
  if (ncorners == 0) return false;
  path.corners.reserve(ncorners);
  for (int i = 0; i < ncorners; ++i) path.corners.push_back(FromDt(&straight[i * 3]));
  path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return true;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
  hit = {};
  World* w = QueryWorld();
  if (!w) return false;
  dtQueryFilter filter;
  w->FillFilter(filter, areaMask);
  float start[3], end[3], normal[3] = {0, 0, 0};
  const dtPolyRef startRef = w->Nearest(source, filter, start);
  if (!startRef) {
    // Starting off the mesh is blocked at once.
    hit.position = source;
    hit.hit = true;
    return true;
  }
  ToDt(target, end);
  float t = 0;
  dtPolyRef polys[256];
  int npolys = 0;
  w->query->raycast(startRef, start, end, &filter, &t, normal, polys, &npolys, 256);
  // Detour sets t to FLT_MAX when the ray reaches its end, otherwise to the fraction covered: from
  // x 0 to x 10, t 0.4 stops at x 4.
  const bool blocked = t <= 1.0f;
  const float u = blocked ? t : 1.0f;
  float p[3];
  dtVlerp(p, start, end, u);
  // The ray is traced in XZ, so the interpolated height gives way to the last polygon's surface
  // height.
  if (npolys > 0) w->query->getPolyHeight(polys[npolys - 1], p, &p[1]);
  hit.position = FromDt(p);
  hit.normal = blocked ? Vector3{normal[0], normal[1], normal[2]} : Vector3::zero();
  hit.distance = Vector3::Distance(FromDt(start), hit.position);
  hit.mask = npolys > 0 ? AreaBit(*w, polys[npolys - 1]) : 0;
  hit.hit = blocked;
  return blocked;
}

bool NavMesh::FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask) {
  hit = {};
  World* w = QueryWorld();
  if (!w) return false;
  dtQueryFilter filter;
  w->FillFilter(filter, areaMask);
  float start[3];
  const dtPolyRef startRef = w->Nearest(sourcePosition, filter, start);
  if (!startRef) return false;
  float dist = 0, pos[3], normal[3];
  if (dtStatusFailed(w->query->findDistanceToWall(startRef, start, 100.0f, &filter, &dist, pos, normal))) return false;
  hit.position = FromDt(pos);
  hit.normal = FromDt(normal);
  hit.distance = dist;
  hit.mask = AreaBit(*w, startRef);
  // Detour returns the search radius as the distance when it meets no wall, so exactly 100 means
  // none was found.
  hit.hit = dist < 100.0f;
  return hit.hit;
}

void NavMesh::SetAreaCost(int area, float cost) {
  if (area < 0 || area >= kMaxAreas) {
    Log::Warning(Str("NavMesh::SetAreaCost: area ", area, " is outside 0..", kMaxAreas - 1));
    return;
  }
  gAreaCosts[area] = std::max(0.0f, cost);
  // Queries read the new cost at once, but the crowd's filters hold copies, which ApplySwitches
  // refills at the next EnsureBuilt. Find, unlike Get, adds no system just for this.
  if (NavSystem* s = NavSystem::Find()) s->MarkSwitchesDirty();
}

float NavMesh::GetAreaCost(int area) { return area >= 0 && area < kMaxAreas ? gAreaCosts[area] : 1.0f; }

void NavMesh::EnsureBuilt() {
  if (NavSystem* s = NavSystem::Get()) s->EnsureBuilt();
}

bool NavMesh::HasMesh() { return QueryWorld() != nullptr; }

int NavMesh::BakeCount() { return gBakeCount; }
int NavMesh::CacheLoadCount() { return gCacheLoadCount; }

}  // namespace engine
