// The browser build's stand-in for the Recast/Detour library, whose sources cannot be had on
// these machines (only Debian's headers and desktop binaries). Every bake fails at its first
// step and nothing is ever allocated, so the navigation layer takes its "no mesh" paths: the
// log says so once, queries find nothing and agents stay where they are. The members below
// are only reached through objects that are never made. Linked in the browser build only.
#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <Recast.h>

#include "engine/core/Log.h"

namespace {
// Has the failure bit set, so dtStatusFailed is true and dtStatusSucceed is false for every call
// that returns it.
constexpr dtStatus kAbsent = DT_FAILURE | DT_INVALID_PARAM;
}

// --- Recast: the bake.
rcHeightfield* rcAllocHeightfield() {
  // Static, so the warning appears once per run although each bake that gets this far calls the
  // function again. The null result makes Rasterize fail, and Bake stops there.
  static bool said = false;
  if (!said) engine::Log::Warning("Navigation: this build has no navigation library, so no mesh is baked; bots find no paths");
  said = true;
  return nullptr;
}
bool rcCreateHeightfield(rcContext*, rcHeightfield&, int, int, const float*, const float*, float, float) { return false; }
// ConfigFor calls this before any stage can fail and then adds the agent's height to bmax, so the
// bounds must be written rather than left unset.
void rcCalcBounds(const float*, int, float* bmin, float* bmax) {
  for (int i = 0; i < 3; ++i) bmin[i] = bmax[i] = 0.0f;
}
// A grid of 0 by 0 passes Bake's size limit, so the bake goes on to the heightfield step and ends
// there, not with advice about the voxel size.
void rcCalcGridSize(const float*, const float*, float, int* w, int* h) { *w = *h = 0; }
// This and the three below return null like a failed allocation, which the bake stages test for
// before they use the object.
rcCompactHeightfield* rcAllocCompactHeightfield() { return nullptr; }
rcContourSet* rcAllocContourSet() { return nullptr; }
rcPolyMesh* rcAllocPolyMesh() { return nullptr; }
rcPolyMeshDetail* rcAllocPolyMeshDetail() { return nullptr; }
// The destructor of RecastObjects calls all five free functions even after the first step has
// failed, so they must exist; the pointers are null then and there is nothing to release.
void rcFreeHeightField(rcHeightfield*) {}
void rcFreeCompactHeightfield(rcCompactHeightfield*) {}
void rcFreeContourSet(rcContourSet*) {}
void rcFreePolyMesh(rcPolyMesh*) {}
void rcFreePolyMeshDetail(rcPolyMeshDetail*) {}
// The return type has to agree with the declaration in Recast.h, because C++ cannot overload on
// it. With bool, RasterizeTriangles in the bake takes its second branch and passes the false on.
bool rcRasterizeTriangles(rcContext*, const float*, int, const int*, const unsigned char*, int, rcHeightfield&, int) { return false; }
void rcFilterLowHangingWalkableObstacles(rcContext*, int, rcHeightfield&) {}
void rcFilterLedgeSpans(rcContext*, int, int, rcHeightfield&) {}
void rcFilterWalkableLowHeightSpans(rcContext*, int, rcHeightfield&) {}
bool rcBuildCompactHeightfield(rcContext*, int, int, rcHeightfield&, rcCompactHeightfield&) { return false; }
bool rcErodeWalkableArea(rcContext*, int, rcCompactHeightfield&) { return false; }
void rcMarkConvexPolyArea(rcContext*, const float*, int, float, float, unsigned char, rcCompactHeightfield&) {}
bool rcBuildDistanceField(rcContext*, rcCompactHeightfield&) { return false; }
bool rcBuildRegions(rcContext*, rcCompactHeightfield&, int, int, int) { return false; }
bool rcBuildContours(rcContext*, rcCompactHeightfield&, float, int, rcContourSet&, int) { return false; }
bool rcBuildPolyMesh(rcContext*, rcContourSet&, int, rcPolyMesh&) { return false; }
bool rcBuildPolyMeshDetail(rcContext*, const rcPolyMesh&, const rcCompactHeightfield&, float, float, rcPolyMeshDetail&) { return false; }
// Leaves the data pointer and size as they were; CreateTile returns on false before it reads
// either.
bool dtCreateNavMeshData(dtNavMeshCreateParams*, unsigned char**, int*) { return false; }

// --- Detour: nothing is allocated.
void* dtAlloc(size_t, dtAllocHint) { return nullptr; }
// Nothing to free, since the dtAlloc above hands out only null.
void dtFree(void*) {}
// Null is also the library's answer when memory runs out, so a caller that tests for that needs no
// special case for this build. The query and the crowd below do the same.
dtNavMesh* dtAllocNavMesh() { return nullptr; }
void dtFreeNavMesh(dtNavMesh*) {}
dtNavMeshQuery* dtAllocNavMeshQuery() { return nullptr; }
void dtFreeNavMeshQuery(dtNavMeshQuery*) {}
dtCrowd* dtAllocCrowd() { return nullptr; }
void dtFreeCrowd(dtCrowd*) {}

// A filter is a plain object that can be made without any mesh, so unlike the classes around it
// this one gets real values: every flag let in, none shut out and a cost of 1 for each area, as in
// the library.
dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffff), m_excludeFlags(0) {
  for (float& cost : m_areaCost) cost = 1.0f;
}

dtStatus dtNavMesh::init(unsigned char*, const int, const int) { return kAbsent; }
const dtMeshTile* dtNavMesh::getTile(int) const { return nullptr; }
// 0 is Detour's null polygon reference.
dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile*) const { return 0; }
dtStatus dtNavMesh::setPolyFlags(dtPolyRef, unsigned short) { return kAbsent; }
dtStatus dtNavMesh::getPolyFlags(dtPolyRef, unsigned short*) const { return kAbsent; }
dtStatus dtNavMesh::getPolyArea(dtPolyRef, unsigned char*) const { return kAbsent; }

dtStatus dtNavMeshQuery::init(const dtNavMesh*, const int) { return kAbsent; }
dtStatus dtNavMeshQuery::findNearestPoly(const float*, const float*, const dtQueryFilter*, dtPolyRef* ref, float*) const {
  // Cleared as well as failing, so a caller that looks only at the reference sees 0, meaning no
  // polygon.
  if (ref) *ref = 0;
  return kAbsent;
}
dtStatus dtNavMeshQuery::findPath(dtPolyRef, dtPolyRef, const float*, const float*, const dtQueryFilter*, dtPolyRef*,
                                  int* count, const int) const {
  // A count of zero protects a caller that loops over the path without testing the status. The
  // straight path and the raycast do the same.
  if (count) *count = 0;
  return kAbsent;
}
dtStatus dtNavMeshQuery::findStraightPath(const float*, const float*, const dtPolyRef*, const int, float*, unsigned char*,
                                          dtPolyRef*, int* count, const int, const int) const {
  if (count) *count = 0;
  return kAbsent;
}
dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef, const float*, float*, bool*) const { return kAbsent; }
dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef, const float*, float*) const { return kAbsent; }
dtStatus dtNavMeshQuery::findDistanceToWall(dtPolyRef, const float*, const float, const dtQueryFilter*, float*, float*,
                                            float*) const {
  return kAbsent;
}
dtStatus dtNavMeshQuery::raycast(dtPolyRef, const float*, const float*, const dtQueryFilter*, float*, float*, dtPolyRef*,
                                 int* count, const int) const {
  if (count) *count = 0;
  return kAbsent;
}

// False means the position was not moved.
bool dtPathCorridor::movePosition(const float*, dtNavMeshQuery*, const dtQueryFilter*) { return false; }

bool dtCrowd::init(const int, const float, dtNavMesh*) { return false; }
// The library also returns -1 when no slot is free, so a caller's test for a full crowd covers
// this too.
int dtCrowd::addAgent(const float*, const dtCrowdAgentParams*) { return -1; }
void dtCrowd::removeAgent(const int) {}
const dtCrowdAgent* dtCrowd::getAgent(const int) { return nullptr; }
dtCrowdAgent* dtCrowd::getEditableAgent(const int) { return nullptr; }
// Loops over the crowd's slots run zero times, and so never ask getAgent for one.
int dtCrowd::getAgentCount() const { return 0; }
void dtCrowd::updateAgentParameters(const int, const dtCrowdAgentParams*) {}
// False says that the request was not taken, so no agent counts as having a target. The same goes
// for the velocity and the reset below.
bool dtCrowd::requestMoveTarget(const int, dtPolyRef, const float*) { return false; }
bool dtCrowd::requestMoveVelocity(const int, const float*) { return false; }
bool dtCrowd::resetMoveTarget(const int) { return false; }
void dtCrowd::setObstacleAvoidanceParams(const int, const dtObstacleAvoidanceParams*) {}
const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(const int) const { return nullptr; }
void dtCrowd::update(const float, dtCrowdAgentDebugInfo*) {}
