#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/detail/World.h"
#include "engine/render/Mesh.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace nav_detail {
// Process-wide, so that a second engine (a second load) can tell a bake from a cache read.
int gBakeCount = 0;
int gCacheLoadCount = 0;
}  // namespace nav_detail

using namespace nav_detail;

namespace {

bool Live(const Object* o) { return o != nullptr && !o->IsDestroying(); }

// Convex hull in XZ (monotone chain) of points given as x, y, z triples.
std::vector<float> HullXZ(const std::vector<Vector3>& pts) {
  std::vector<Vector3> p = pts;
  std::sort(p.begin(), p.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vector3> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  for (const Vector3& v : h) out.insert(out.end(), {v.x, v.y, v.z});
  return out;
}

dtCrowdAgentParams AgentParams(const NavMeshAgent& a, int filterSlot, void* user) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.01f, a.radius());
  p.height = std::max(0.01f, a.height());
  p.maxAcceleration = std::max(0.0f, a.acceleration());
  p.maxSpeed = std::max(0.0f, a.speed());
  // The crowd looks at the first 32 agents in range, not the nearest: a wide range lets a
  // dense crowd miss the agent it touches.
  p.collisionQueryRange = p.radius * 5.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  // Important agents (low numbers) keep their line; others give way more.
  p.separationWeight = 0.5f + 3.0f * std::clamp(a.avoidancePriority(), 0, 99) / 99.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = static_cast<unsigned char>(filterSlot);
  p.userData = user;
  return p;
}

// Path length left when the crowd's corner window already holds the end, else -1.
float CornerDistanceToEnd(const dtCrowdAgent* ag) {
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return -1;
  float total = dtVdist2D(ag->npos, ag->cornerVerts);
  for (int i = 1; i < ag->ncorners; ++i) total += dtVdist2D(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
  return total;
}

}  // namespace

// --- World ------------------------------------------------------------------------------

namespace nav_detail {

World::World() : filterMasks{NavMesh::AllAreas} {}
World::~World() { FreeMesh(); }

void World::FreeMesh() {
  dtFreeCrowd(crowd);
  crowd = nullptr;
  crowdCapacity = 0;
  dtFreeNavMeshQuery(query);
  query = nullptr;
  dtFreeNavMesh(mesh);
  mesh = nullptr;
  for (BakedLink& l : links) l.poly = 0;
}

void World::FillFilter(dtQueryFilter& filter, int areaMask) const {
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0x7fff));
  filter.setExcludeFlags(kDisabledFlag);
  for (int a = 0; a < NavMesh::kMaxAreas; ++a) filter.setAreaCost(a, NavMesh::GetAreaCost(a));
  for (size_t i = 0; i < links.size() && i < static_cast<size_t>(kMaxOwnLinkAreas); ++i) {
    const BakedLink& l = links[i];
    filter.setAreaCost(kLinkAreaBase + static_cast<int>(i), l.cost >= 0 ? l.cost : NavMesh::GetAreaCost(l.area));
  }
}

int World::FilterSlot(int areaMask) {
  for (size_t i = 0; i < filterMasks.size(); ++i)
    if (filterMasks[i] == areaMask) return static_cast<int>(i);
  if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Log::Warning(Str("NavMeshAgent: more than ", DT_CROWD_MAX_QUERY_FILTER_TYPE,
                     " different area masks; agents with mask ", areaMask, " walk every area"));
    return 0;
  }
  filterMasks.push_back(areaMask);
  const int slot = static_cast<int>(filterMasks.size() - 1);
  if (crowd) FillFilter(*crowd->getEditableFilter(slot), areaMask);
  return slot;
}

void World::Extents(float out[3]) const {
  out[0] = std::max(1.0f, settings.agentRadius * 2.0f);
  out[1] = std::max(2.0f, settings.agentHeight);
  out[2] = out[0];
}

dtPolyRef World::Nearest(const Vector3& p, const dtQueryFilter& filter, float out[3]) const {
  if (!query) return 0;
  float pos[3], ext[3];
  ToDt(p, pos);
  Extents(ext);
  dtPolyRef ref = 0;
  if (dtStatusFailed(query->findNearestPoly(pos, ext, &filter, &ref, out))) return 0;
  return ref;
}

int World::LinkIndexOfPoly(dtPolyRef ref) const {
  if (!ref) return -1;
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].poly == ref) return static_cast<int>(i);
  return -1;
}

World* CurrentWorld() {
  NavSystem* system = NavSystem::Find();
  if (!system) return nullptr;
  system->EnsureBuilt();
  World& w = system->world();
  return w.query ? &w : nullptr;
}

}  // namespace nav_detail

// --- NavSystem --------------------------------------------------------------------------

NavSystem::NavSystem() : impl(std::make_unique<World>()) {}
NavSystem::~NavSystem() {
  for (NavMeshAgent* a : impl->agents) a->Detach();
}

NavSystem* NavSystem::Find() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<NavSystem>() : nullptr;
}

NavSystem* NavSystem::Get() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (auto* system = engine->GetSystem<NavSystem>()) return system;
  return static_cast<NavSystem*>(engine->AddSystem(std::make_unique<NavSystem>(), SystemOrder::Navigation));
}

void NavSystem::BeginFrame() { EnsureBuilt(); }

void NavSystem::AfterUpdate() {
  EnsureBuilt();
  const float dt = Time::deltaTime();
  if (dt > 0) UpdateAgents(dt);
}

void NavSystem::OnComponentDestroyed(Component* component) {
  if (auto* agent = dynamic_cast<NavMeshAgent*>(component)) Unregister(agent);
}

void NavSystem::EnsureBuilt() {
  World& w = *impl;
  // Obstacles carve the mesh: a switched or moved one needs a new bake.
  if (!geometryDirty) {
    for (const BakedObstacle& o : w.obstacles) {
      NavMeshObstacle* ob = o.owner.get();
      const bool on = ob && Live(ob) && ob->isActiveAndEnabled();
      if (on != o.on || (on && ob->transform()->changeVersion() != o.version)) {
        geometryDirty = true;
        break;
      }
    }
  }
  if (geometryDirty) Build();
  if (switchesDirty) ApplySwitches();
}

// --- Build steps ------------------------------------------------------------------------

namespace {

std::vector<NavMeshSurface*> LiveSurfaces() {
  std::vector<NavMeshSurface*> surfaces;
  for (NavMeshSurface* s : GameObject::FindObjectsOfType<NavMeshSurface>(true))
    if (Live(s) && Live(s->gameObject())) surfaces.push_back(s);
  return surfaces;
}

// The bake uses the first surface's agent; others that differ are named in the log.
BakeSettings SettingsOf(const std::vector<NavMeshSurface*>& surfaces) {
  NavMeshSurface* first = surfaces.front();
  if (surfaces.size() > static_cast<size_t>(kMaxSurfaceSlots))
    Log::Warning(Str("NavMeshSurface: ", surfaces.size(), " surfaces; past ", kMaxSurfaceSlots,
                     " they share switches. Merge surfaces to keep each one switchable"));
  for (size_t slot = 1; slot < surfaces.size(); ++slot) {
    NavMeshSurface* s = surfaces[slot];
    if (s->agentRadius() != first->agentRadius() || s->agentHeight() != first->agentHeight() ||
        s->agentClimb() != first->agentClimb() || s->agentSlope() != first->agentSlope())
      Log::Warning(Str("NavMeshSurface '", s->gameObject()->name(), "': agent settings differ from surface '",
                       first->gameObject()->name(), "'; the bake uses the first surface's"));
  }
  return {first->agentRadius(), first->agentHeight(), first->agentClimb(),
          first->agentSlope(),  first->voxelSize(),   first->minRegionArea()};
}

std::vector<NavMeshSource*> SourcesOf(NavMeshSurface* s) {
  if (s->collectObjects() == NavCollectObjects::Children)
    return s->gameObject()->GetComponentsInChildren<NavMeshSource>(true);
  std::vector<NavMeshSource*> sources;
  for (NavMeshSource* src : GameObject::FindObjectsOfType<NavMeshSource>(true))
    if (src->gameObject()->scene() == s->gameObject()->scene()) sources.push_back(src);
  return sources;
}

// The source's triangles in world space, tagged with the surface slot (0: not walkable).
void AddSourceGeometry(const NavMeshSource& src, const Mesh& mesh, uint8_t tag, BakeInput& input) {
  const Transform* t = src.transform();
  const Matrix4x4& m = t->localToWorldMatrix();
  const int base = static_cast<int>(input.vertices.size() / 3);
  for (const Vector3& v : mesh.vertices()) {
    const Vector3 p = m.MultiplyPoint3x4(v);
    input.vertices.insert(input.vertices.end(), {p.x, p.y, p.z});
  }
  const Vector3 sc = t->lossyScale();
  const bool mirrored = sc.x * sc.y * sc.z < 0;
  const auto& idx = mesh.triangles();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const int a = base + static_cast<int>(idx[i]);
    const int b = base + static_cast<int>(idx[i + 1]);
    const int c = base + static_cast<int>(idx[i + 2]);
    if (mirrored)
      input.triangles.insert(input.triangles.end(), {a, c, b});
    else
      input.triangles.insert(input.triangles.end(), {a, b, c});
    input.triSurface.push_back(src.area() == NavSourceArea::NotWalkable ? 0 : tag);
  }
}

// Every surface's sources, each surface in its own slot.
void CollectGeometry(const std::vector<NavMeshSurface*>& surfaces, World& w, BakeInput& input) {
  for (size_t slot = 0; slot < surfaces.size(); ++slot) {
    NavMeshSurface* s = surfaces[slot];
    w.surfaces.emplace_back(s);
    const uint8_t tag = static_cast<uint8_t>(slot % kMaxSurfaceSlots + 1);
    for (NavMeshSource* src : SourcesOf(s)) {
      if (!Live(src) || !Live(src->gameObject()) || !src->enabled()) continue;
      if (std::shared_ptr<const Mesh> mesh = src->ResolveMesh()) AddSourceGeometry(*src, *mesh, tag, input);
    }
  }
}

// Links in the order of their user ids; the first ones get a Detour area each, for their cost.
void CollectLinks(World& w, BakeInput& input) {
  for (NavMeshLink* l : GameObject::FindObjectsOfType<NavMeshLink>(true)) {
    if (!Live(l) || !Live(l->gameObject())) continue;
    BakedLink bl;
    bl.owner.Reset(l);
    ToDt(l->WorldStart(), bl.start);
    ToDt(l->WorldEnd(), bl.end);
    bl.bidirectional = l->bidirectional();
    bl.area = std::clamp(l->area(), 0, NavMesh::kMaxAreas - 1);
    bl.cost = l->costModifier();
    BakeLink in{};
    std::memcpy(in.start, bl.start, sizeof(in.start));
    std::memcpy(in.end, bl.end, sizeof(in.end));
    in.radius = std::max(l->width() * 0.5f, input.settings.agentRadius);
    in.bidirectional = bl.bidirectional;
    const size_t index = w.links.size();
    in.detourArea = static_cast<uint8_t>(index < static_cast<size_t>(kMaxOwnLinkAreas) ? kLinkAreaBase + index : bl.area);
    in.flags = static_cast<uint16_t>(1u << bl.area);
    in.userId = static_cast<uint32_t>(index);
    input.links.push_back(in);
    w.links.push_back(bl);
  }
}

// Every obstacle is remembered (so that switching or moving it re-bakes); the active ones
// are cut out as the XZ hull of their box.
void CollectObstacles(World& w, BakeInput& input) {
  for (NavMeshObstacle* o : GameObject::FindObjectsOfType<NavMeshObstacle>(true)) {
    if (!Live(o) || !Live(o->gameObject())) continue;
    BakedObstacle bo;
    bo.owner.Reset(o);
    bo.on = o->isActiveAndEnabled();
    bo.version = o->transform()->changeVersion();
    w.obstacles.push_back(bo);
    if (!bo.on) continue;
    const Matrix4x4& m = o->transform()->localToWorldMatrix();
    std::vector<Vector3> corners;
    BakeVolume vol;
    vol.minY = 1e30f;
    vol.maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
      const Vector3 local = o->center() + Vector3{(i & 1 ? 0.5f : -0.5f) * o->size().x,
                                                  (i & 2 ? 0.5f : -0.5f) * o->size().y,
                                                  (i & 4 ? 0.5f : -0.5f) * o->size().z};
      const Vector3 p = m.MultiplyPoint3x4(local);
      corners.push_back(p);
      vol.minY = std::min(vol.minY, p.y);
      vol.maxY = std::max(vol.maxY, p.y);
    }
    vol.polygon = HullXZ(corners);
    if (vol.polygon.size() >= 9) input.volumes.push_back(std::move(vol));
  }
}

std::filesystem::path CacheFile(uint64_t key) {
  char name[32];
  std::snprintf(name, sizeof(name), "%016llx.nav", static_cast<unsigned long long>(key));
  return DataFolder::Get() / "navcache" / name;
}

// The cached bake of these inputs, or a fresh bake (then cached). False, logged, when the
// bake fails.
bool LoadOrBake(const BakeInput& input, uint64_t key, const std::filesystem::path& file, size_t surfaceCount,
                BakeOutput& out) {
  std::string error;
  if (ReadCache(file, key, out, error)) {
    ++gCacheLoadCount;
    return true;
  }
  if (!error.empty()) Log::Warning(Str("NavMesh: cache file ", file.string(), " unusable (", error, "); baking again"));
  error.clear();
  if (!Bake(input, out, error)) {
    Log::Error(Str("NavMesh: bake failed: ", error, " (", surfaceCount, " surface(s), ", input.triangles.size() / 3,
                   " triangles). Agents and queries find no mesh"));
    return false;
  }
  ++gBakeCount;
  if (!WriteCache(file, key, out, error))
    Log::Warning(Str("NavMesh: could not cache the bake (", error, "); the next load bakes again"));
  return true;
}

// Hands the tile to Detour and ties the links to their polygons. False, logged (the world
// left without a mesh), when Detour refuses it or it does not match its polygon table.
bool InstallTile(World& w, BakeOutput& out, const std::filesystem::path& file) {
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(out.tileData.size()), DT_ALLOC_PERM));
  std::memcpy(data, out.tileData.data(), out.tileData.size());
  w.mesh = dtAllocNavMesh();
  w.query = dtAllocNavMeshQuery();
  if (!w.mesh || dtStatusFailed(w.mesh->init(data, static_cast<int>(out.tileData.size()), DT_TILE_FREE_DATA))) {
    if (w.mesh) dtFreeNavMesh(w.mesh); else dtFree(data);
    w.mesh = nullptr;
    Log::Error(Str("NavMesh: Detour refused the tile of ", file.string(), "; delete it to bake again"));
    w.FreeMesh();
    return false;
  }
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(w.mesh)->getTile(0);
  if (!tile || !tile->header ||
      tile->header->polyCount - tile->header->offMeshConCount != static_cast<int>(out.polySurface.size()) ||
      dtStatusFailed(w.query->init(w.mesh, 8192))) {
    Log::Error(Str("NavMesh: the tile of ", file.string(), " does not match its polygon table; delete it"));
    w.FreeMesh();
    return false;
  }
  w.polySurface = std::move(out.polySurface);
  const dtPolyRef base = w.mesh->getPolyRefBase(tile);
  for (int i = 0; i < tile->header->offMeshConCount; ++i) {
    const dtOffMeshConnection& con = tile->offMeshCons[i];
    if (con.userId < w.links.size()) w.links[con.userId].poly = base | static_cast<dtPolyRef>(con.poly);
  }
  w.surfaceOn.assign(w.surfaces.size(), true);
  return true;
}

}  // namespace

bool NavSystem::Build() {
  World& w = *impl;
  geometryDirty = false;
  switchesDirty = true;

  std::vector<NavMeshSurface*> surfaces = LiveSurfaces();
  w.FreeMesh();
  w.surfaces.clear();
  w.surfaceOn.clear();
  w.links.clear();
  w.obstacles.clear();
  w.polySurface.clear();
  if (surfaces.empty()) {
    RebuildCrowd();
    return false;
  }

  BakeInput input;
  input.settings = SettingsOf(surfaces);
  CollectGeometry(surfaces, w, input);
  CollectLinks(w, input);
  CollectObstacles(w, input);
  w.settings = input.settings;
  w.key = HashInput(input);

  const std::filesystem::path file = CacheFile(w.key);
  BakeOutput out;
  const bool built = LoadOrBake(input, w.key, file, surfaces.size(), out) && InstallTile(w, out, file);
  RebuildCrowd();
  if (!built) return false;
  ApplySwitches();
  return true;
}

void NavSystem::ApplySwitches() {
  World& w = *impl;
  switchesDirty = false;
  if (!w.mesh) return;
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(w.mesh)->getTile(0);
  const dtPolyRef base = w.mesh->getPolyRefBase(tile);
  bool changed = false;
  // Area costs may have changed too.
  if (w.crowd)
    for (size_t i = 0; i < w.filterMasks.size(); ++i)
      w.FillFilter(*w.crowd->getEditableFilter(static_cast<int>(i)), w.filterMasks[i]);
  std::vector<bool> slotOn(kMaxSurfaceSlots, false);
  for (size_t s = 0; s < w.surfaces.size(); ++s) {
    NavMeshSurface* surface = w.surfaces[s].get();
    const bool on = surface && Live(surface) && surface->isActiveAndEnabled();
    if (on != w.surfaceOn[s]) changed = true;
    w.surfaceOn[s] = on;
    if (on) slotOn[s % kMaxSurfaceSlots] = true;
  }
  for (size_t i = 0; i < w.polySurface.size(); ++i) {
    const unsigned short flags = slotOn[w.polySurface[i]] ? 1 : (1 | kDisabledFlag);
    w.mesh->setPolyFlags(base | static_cast<dtPolyRef>(i), flags);
  }
  for (BakedLink& l : w.links) {
    if (!l.poly) continue;
    NavMeshLink* owner = l.owner.get();
    const bool on = owner && Live(owner) && owner->isActiveAndEnabled();
    unsigned short old = 0;
    w.mesh->getPolyFlags(l.poly, &old);
    const unsigned short flags = static_cast<unsigned short>((1u << l.area) | (on ? 0 : kDisabledFlag));
    if (old != flags) changed = true;
    w.mesh->setPolyFlags(l.poly, flags);
  }
  // Paths found before the switch may cross pieces that are now off.
  if (changed && w.crowd)
    for (NavMeshAgent* a : w.agents)
      if (a->crowdIndex >= 0 && a->wantsPath && !a->stopped && !a->arrived) Request(a, a->dest);
}

void NavSystem::RebuildCrowd() {
  World& w = *impl;
  dtFreeCrowd(w.crowd);
  w.crowd = nullptr;
  w.crowdCapacity = 0;
  w.standIns.clear();
  for (NavMeshAgent* a : w.agents) a->crowdIndex = -1;
  if (!w.mesh) return;

  float radius = 0.5f;
  for (NavMeshAgent* a : w.agents) radius = std::max(radius, a->radius());
  int capacity = 64;
  while (capacity < static_cast<int>(w.agents.size())) capacity *= 2;
  w.crowd = dtAllocCrowd();
  if (!w.crowd || !w.crowd->init(capacity, radius, w.mesh)) {
    Log::Error("NavSystem: the crowd could not start (out of memory); agents stand still");
    dtFreeCrowd(w.crowd);
    w.crowd = nullptr;
    return;
  }
  w.crowdCapacity = capacity;
  w.crowdRadius = radius;
  dtObstacleAvoidanceParams avoid = *w.crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  w.crowd->setObstacleAvoidanceParams(0, &avoid);
  for (size_t i = 0; i < w.filterMasks.size(); ++i) w.FillFilter(*w.crowd->getEditableFilter(static_cast<int>(i)), w.filterMasks[i]);

  for (NavMeshAgent* a : w.agents) {
    if (a->linkWaiting) continue;
    PlaceAgent(a, a->transform()->position() - Vector3{0, a->baseOffset(), 0});
    if (a->wantsPath && !a->stopped && !a->arrived) Request(a, a->dest);
  }
}

void NavSystem::PlaceAgent(NavMeshAgent* a, const Vector3& position) {
  World& w = *impl;
  if (!w.crowd) return;
  LeaveCrowd(a);
  float pos[3];
  ToDt(position, pos);
  const dtCrowdAgentParams params = AgentParams(*a, w.FilterSlot(a->areaMask()), a);
  int index = w.crowd->addAgent(pos, &params);
  a->crowdIndex = index;
  if (a->crowdIndex < 0) Log::Error("NavMeshAgent: the crowd is full; this agent stands still");
}

void NavSystem::Register(NavMeshAgent* agent) {
  World& w = *impl;
  if (std::find(w.agents.begin(), w.agents.end(), agent) != w.agents.end()) return;
  w.agents.push_back(agent);
  agent->system = this;
  if (geometryDirty) return;  // placed by the next build
  if (!w.crowd || static_cast<int>(w.agents.size()) > w.crowdCapacity || agent->radius() > w.crowdRadius)
    RebuildCrowd();
  else
    PlaceAgent(agent, agent->transform()->position() - Vector3{0, agent->baseOffset(), 0});
}

void NavSystem::Unregister(NavMeshAgent* agent) {
  World& w = *impl;
  auto it = std::find(w.agents.begin(), w.agents.end(), agent);
  if (it == w.agents.end()) return;
  LeaveCrowd(agent);
  agent->crowdIndex = -1;
  agent->system = nullptr;
  w.agents.erase(it);
}

void NavSystem::AgentSettingsChanged(NavMeshAgent* agent) {
  World& w = *impl;
  if (!w.crowd || agent->crowdIndex < 0) return;
  if (agent->radius() > w.crowdRadius) {
    RebuildCrowd();
    return;
  }
  const dtCrowdAgentParams params = AgentParams(*agent, w.FilterSlot(agent->areaMask()), agent);
  w.crowd->updateAgentParameters(agent->crowdIndex, &params);
}

bool NavSystem::RequestDestination(NavMeshAgent* a, const Vector3& target) {
  EnsureBuilt();
  return Request(a, target);
}

bool NavSystem::Request(NavMeshAgent* a, const Vector3& target) {
  World& w = *impl;
  if (!a->linkWaiting && (!w.crowd || a->crowdIndex < 0 || w.crowd->getAgent(a->crowdIndex)->state == DT_CROWDAGENT_STATE_INVALID)) {
    Log::Warning(Str("NavMeshAgent '", a->gameObject()->name(),
                     "': SetDestination needs an enabled agent placed on a navigation mesh"));
    return false;
  }
  dtQueryFilter filter;
  w.FillFilter(filter, a->areaMask());
  float nearest[3];
  const dtPolyRef ref = w.Nearest(target, filter, nearest);
  if (!ref) return false;
  a->dest = FromDt(nearest);
  a->wantsPath = true;
  a->arrived = false;
  if (a->linkWaiting || a->stopped) return true;
  return w.crowd->requestMoveTarget(a->crowdIndex, ref, nearest);
}

void NavSystem::ReleaseTarget(NavMeshAgent* a) {
  World& w = *impl;
  if (w.crowd && a->crowdIndex >= 0) w.crowd->resetMoveTarget(a->crowdIndex);
}

bool NavSystem::WarpAgent(NavMeshAgent* a, const Vector3& position, bool keepPath) {
  EnsureBuilt();
  World& w = *impl;
  a->linkWaiting = false;
  a->link = {};
  if (!w.crowd) return false;
  PlaceAgent(a, position);
  if (a->crowdIndex < 0) return false;
  const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex);
  if (a->writePosition) {
    a->transform()->SetPosition(FromDt(ag->npos) + Vector3{0, a->baseOffset(), 0});
    a->writtenVersion = a->transform()->changeVersion();
  }
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
  if (keepPath && a->wantsPath && !a->stopped && !a->arrived)
    Request(a, a->dest);
  else if (!keepPath)
    a->wantsPath = false;
  return true;
}

void NavSystem::CompleteLink(NavMeshAgent* a) {
  if (!a->link.valid) return;
  const Vector3 end = a->link.endPos;
  WarpAgent(a, end, true);
}

void NavSystem::UpdateAgents(float dt) {
  World& w = *impl;
  if (!w.crowd) return;
  for (size_t i = 0; i < w.standIns.size();) {
    if (w.crowd->getAgent(w.standIns[i])->state == DT_CROWDAGENT_STATE_OFFMESH) {
      ++i;
      continue;
    }
    w.crowd->removeAgent(w.standIns[i]);
    w.standIns[i] = w.standIns.back();
    w.standIns.pop_back();
  }

  for (NavMeshAgent* a : w.agents) {
    if (a->crowdIndex < 0) continue;
    // Someone else moved the object: the agent follows it.
    if (a->writePosition && a->writtenVersion != 0 && a->transform()->changeVersion() != a->writtenVersion) {
      WarpAgent(a, a->transform()->position() - Vector3{0, a->baseOffset(), 0}, true);
      if (a->crowdIndex < 0) continue;
    }
    const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex);
    a->linkCandidate = 0;
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
      a->linkCandidate = ag->cornerPolys[ag->ncorners - 1];
    if (!a->autoTraverse && a->linkCandidate && !a->link.valid) {
      // An agent that waits for the game to complete its link leaves the crowd before the
      // crowd starts crossing (within 2.25 radii of the link, as the crowd triggers, plus
      // this step): a crossing once begun cannot be stopped, and would play on into the
      // slot's next agent.
      const float* start = &ag->cornerVerts[(ag->ncorners - 1) * 3];
      const float reach = ag->params.radius * 2.25f + ag->params.maxSpeed * dt;
      if (dtVdist2DSqr(ag->npos, start) < reach * reach) {
        const Vector3 pos = FromDt(ag->npos);
        EnterLink(a, a->linkCandidate, pos);
        if (a->link.valid) {
          ParkOnLink(a, pos);
          continue;
        }
      }
    }
    dtCrowdAgent* edit = w.crowd->getEditableAgent(a->crowdIndex);
    edit->params.maxSpeed = std::max(0.0f, a->speed());
    if (!a->wantsPath || a->arrived || a->stopped || ag->state != DT_CROWDAGENT_STATE_WALKING ||
        ag->targetState != DT_CROWDAGENT_TARGET_VALID)
      continue;
    const float left = CornerDistanceToEnd(ag);
    if (left < 0) continue;
    const float toStop = std::max(0.0f, left - a->stoppingDistance());
    if (a->braking) {
      // Brake so as to stop at the stopping distance with the agent's own acceleration
      // (the crowd alone only slows down within two radii, too late for fast agents).
      const float allowed = std::sqrt(2.0f * std::max(0.1f, a->acceleration()) * toStop);
      edit->params.maxSpeed = std::clamp(allowed, 0.05f * a->speed(), a->speed());
    } else if (ag->ncorners == 1 && left < ag->params.radius * 2.0f && left > 1e-3f) {
      // Without braking, the last stretch is a straight run at full speed.
      const Vector3 to = a->dest - FromDt(ag->npos);
      const float d = std::sqrt(to.x * to.x + to.z * to.z);
      if (d > 1e-3f) {
        float vel[3];
        ToDt(Vector3{to.x, 0, to.z} * (a->speed() / d), vel);
        w.crowd->requestMoveVelocity(a->crowdIndex, vel);
      }
    }
  }

  w.crowd->update(dt, nullptr);
  SeparateAgents();
  AfterCrowdStep(dt);
}

// The crowd resolves contacts against six neighbours at 70 %, so a dense crossing still
// overlaps; a few passes over every close pair finish the job, and each moved agent is kept
// on the mesh by its corridor. Close pairs come from a hashed grid whose cells are as wide
// as the pair distance, with agents sorted by cell: each pair is met once, looking at an
// agent's own cell and four of its neighbours, in memory that is read in order.
void NavSystem::SeparateAgents() {
  World& w = *impl;
  const int count = w.crowd->getAgentCount();
  std::vector<SeparationBody>& bodies = w.scratchBodies;
  bodies.clear();
  float maxRadius = 0;
  for (int i = 0; i < count; ++i) {
    const dtCrowdAgent* ag = w.crowd->getAgent(i);
    if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || !ag->params.userData) continue;
    bodies.push_back({ag->npos[0], ag->npos[2], ag->params.radius, ag->npos[1], ag->params.height * 0.5f, 0, 0, i});
    maxRadius = std::max(maxRadius, ag->params.radius);
  }
  const size_t n = bodies.size();
  if (n < 2) return;

  // Pairs closer than 1.2 times touching: close now, or may touch after the passes move
  // them a little. A cell is that wide for the largest agents.
  const float cell = std::max(0.1f, maxRadius * 2.4f);
  const float inv = 1.0f / cell;
  size_t buckets = 1;
  while (buckets < n * 2) buckets <<= 1;
  auto key = [buckets](int cx, int cz) {
    return (static_cast<size_t>(cx) * 73856093u ^ static_cast<size_t>(cz) * 19349663u) & (buckets - 1);
  };
  std::vector<int>& start = w.scratchStart;  // first sorted agent of each bucket
  std::vector<int>& order = w.scratchOrder;  // sorted position -> index in `bodies`
  std::vector<size_t>& bucketOf = w.scratchBucket;
  start.assign(buckets + 1, 0);
  bucketOf.resize(n);
  for (size_t k = 0; k < n; ++k) {
    SeparationBody& b = bodies[k];
    b.cx = static_cast<int>(std::floor(b.x * inv));
    b.cz = static_cast<int>(std::floor(b.z * inv));
    bucketOf[k] = key(b.cx, b.cz);
    ++start[bucketOf[k] + 1];
  }
  for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  order.resize(n);
  {
    std::vector<int>& fill = w.scratchFill;
    fill.assign(start.begin(), start.end() - 1);
    for (size_t k = 0; k < n; ++k) order[static_cast<size_t>(fill[bucketOf[k]]++)] = static_cast<int>(k);
  }
  // Sorted copies: the pair search and the passes read these in order.
  std::vector<SeparationBody>& sorted = w.scratchSorted;
  sorted.resize(n);
  for (size_t s = 0; s < n; ++s) sorted[s] = bodies[static_cast<size_t>(order[s])];

  std::vector<SeparationPair>& pairs = w.scratchPairs;
  size_t np = 0;
  static constexpr int kForward[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
  for (size_t s = 0; s < n; ++s) {
    const SeparationBody& a = sorted[s];
    // Its own cell's bucket from the next agent on, then four neighbouring cells' buckets;
    // other cells hashed into the same buckets are skipped.
    int from[5], to[5], cx[5], cz[5];
    const size_t own = key(a.cx, a.cz);
    from[0] = static_cast<int>(s) + 1, to[0] = start[own + 1], cx[0] = a.cx, cz[0] = a.cz;
    size_t most = static_cast<size_t>(std::max(0, to[0] - from[0]));
    for (int f = 0; f < 4; ++f) {
      cx[f + 1] = a.cx + kForward[f][0];
      cz[f + 1] = a.cz + kForward[f][1];
      const size_t b = key(cx[f + 1], cz[f + 1]);
      from[f + 1] = start[b], to[f + 1] = start[b + 1];
      most += static_cast<size_t>(to[f + 1] - from[f + 1]);
    }
    if (pairs.size() < np + most) pairs.resize(std::max(pairs.size() * 2, np + most + 64));
    SeparationPair* out = pairs.data();
    for (int c = 0; c < 5; ++c)
      for (int t = from[c]; t < to[c]; ++t) {
        const SeparationBody& b = sorted[static_cast<size_t>(t)];
        if (b.cx != cx[c] || b.cz != cz[c]) continue;
        const float ddx = a.x - b.x, ddz = a.z - b.z;
        const float near = (a.r + b.r) * 1.2f;
        // Stored in any case and kept only when close: no branch on the distance, whose
        // outcome cannot be guessed.
        const bool close = (std::fabs(a.y - b.y) <= a.hh + b.hh) & (ddx * ddx + ddz * ddz < near * near);
        out[np] = {static_cast<int>(s), t, (a.r + b.r) * 0.985f, ((a.crowd + b.crowd) & 1) != 0};
        np += close ? 1 : 0;
      }
  }
  if (np == 0) return;

  // Found pairs come grouped by agent, and each push waits for the one before on the same
  // agent; taking them from four stretches of the list in turn lets four run at once.
  std::vector<SeparationPair>& passOrder = w.scratchPassOrder;
  passOrder.resize(np);
  {
    const size_t quarter = (np + 3) / 4;
    size_t o = 0;
    for (size_t q = 0; q < quarter; ++q)
      for (size_t k = q; k < np; k += quarter) passOrder[o++] = pairs[k];
  }
  std::vector<uint8_t>& moved = w.scratchMoved;
  moved.assign(n, 0);
  for (int iter = 0; iter < 4; ++iter) {
    bool any = false;
    for (size_t p = 0; p < np; ++p) {
      const SeparationPair& pr = passOrder[p];
      SeparationBody& a = sorted[static_cast<size_t>(pr.a)];
      SeparationBody& b = sorted[static_cast<size_t>(pr.b)];
      const float ddx = a.x - b.x, ddz = a.z - b.z;
      // Pushed apart to a hair inside touching (pr.reach): overlaps the crowd leaves within
      // that cost nothing, and what remains is far below a tenth of a radius.
      const float d2 = ddx * ddx + ddz * ddz;
      const bool touching = d2 < pr.reach * pr.reach;
      const float d = std::sqrt(d2);
      // Coincident agents part along a direction picked from their crowd indices.
      const bool apart = d > 1e-4f;
      const float invD = apart ? 1.0f / d : 0.0f;
      const float nx = apart ? ddx * invD : (pr.odd ? 1.0f : 0.0f);
      const float nz = apart ? ddz * invD : (pr.odd ? 0.0f : 1.0f);
      // Applied at once (Gauss-Seidel): a packed crowd settles in a few passes.
      const float half = touching ? (pr.reach - d) * 0.5f : 0.0f;
      a.x += nx * half;
      a.z += nz * half;
      b.x -= nx * half;
      b.z -= nz * half;
      moved[static_cast<size_t>(pr.a)] |= touching;
      moved[static_cast<size_t>(pr.b)] |= touching;
      any |= touching;
    }
    if (!any) break;
  }
  for (size_t s = 0; s < n; ++s) {
    if (!moved[s]) continue;
    dtCrowdAgent* ag = w.crowd->getEditableAgent(sorted[s].crowd);
    const float target[3] = {sorted[s].x, ag->npos[1], sorted[s].z};
    ag->corridor.movePosition(target, w.query, w.crowd->getFilter(ag->params.queryFilterType));
    dtVcopy(ag->npos, ag->corridor.getPos());
  }
}

void NavSystem::EnterLink(NavMeshAgent* a, unsigned int poly, const Vector3& pos) {
  World& w = *impl;
  int index = w.LinkIndexOfPoly(static_cast<dtPolyRef>(poly));
  if (index < 0) {
    // A link we did not see coming: the one whose end is nearest.
    float best = 1e30f;
    for (size_t i = 0; i < w.links.size(); ++i) {
      if (!w.links[i].poly) continue;
      const float d = std::min(Vector3::Distance(pos, FromDt(w.links[i].start)),
                               Vector3::Distance(pos, FromDt(w.links[i].end)));
      if (d < best) {
        best = d;
        index = static_cast<int>(i);
      }
    }
  }
  if (index < 0) return;
  const BakedLink& l = w.links[index];
  const Vector3 s = FromDt(l.start), e = FromDt(l.end);
  const bool forward = Vector3::Distance(pos, s) <= Vector3::Distance(pos, e);
  a->link.valid = true;
  a->link.startPos = forward ? s : e;
  a->link.endPos = forward ? e : s;
  a->link.owner = l.owner;
  a->link.activated = l.owner && l.owner->isActiveAndEnabled();
}

void NavSystem::ParkOnLink(NavMeshAgent* a, const Vector3& pos) {
  a->parkedPosition = pos;
  LeaveCrowd(a);
  a->linkWaiting = true;
}

void NavSystem::LeaveCrowd(NavMeshAgent* a) {
  World& w = *impl;
  if (a->crowdIndex < 0 || !w.crowd) return;
  if (w.crowd->getAgent(a->crowdIndex)->state == DT_CROWDAGENT_STATE_OFFMESH) {
    // Its crossing would stand still in the free slot and play on for the slot's next agent:
    // an inert stand-in keeps the slot until the crossing ends (UpdateAgents).
    dtCrowdAgentParams inert{};
    inert.radius = 0.01f;
    inert.height = 0.01f;
    inert.collisionQueryRange = 0.01f;
    inert.pathOptimizationRange = 0.01f;
    w.crowd->updateAgentParameters(a->crowdIndex, &inert);
    w.standIns.push_back(a->crowdIndex);
  } else {
    w.crowd->removeAgent(a->crowdIndex);
  }
  a->crowdIndex = -1;
}

void NavSystem::AfterCrowdStep(float dt) {
  World& w = *impl;
  // A copy (kept between frames): agents may come and go while this runs.
  std::vector<NavMeshAgent*>& agents = w.scratchAgents;
  agents.assign(w.agents.begin(), w.agents.end());
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex < 0) continue;
    const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex);
    const Vector3 pos = FromDt(ag->npos);

    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH && !a->link.valid) {
      EnterLink(a, a->linkCandidate, pos);
      if (!a->autoTraverse && a->link.valid) {
        // Normally parked before the crowd starts the crossing (UpdateAgents); this one was
        // not seen coming.
        ParkOnLink(a, pos);
        continue;
      }
    } else if (ag->state == DT_CROWDAGENT_STATE_WALKING && a->link.valid) {
      a->link = {};
    }

    // Arrival within the stopping distance releases the crowd target; the agent brakes.
    if (a->wantsPath && !a->arrived && !a->stopped && ag->state == DT_CROWDAGENT_STATE_WALKING &&
        (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY)) {
      const float left = ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY
                             ? Vector3::Distance(pos, a->dest)
                             : CornerDistanceToEnd(ag);
      if (left >= 0) {
        if (left <= std::max(a->stoppingDistance(), 0.05f)) {
          a->arrived = true;
          w.crowd->resetMoveTarget(a->crowdIndex);
        }
      }
    }

    Transform* t = a->transform();
    bool turn = false;
    Quaternion rot;
    if (a->writeRotation) {
      const Vector3 flat{ag->vel[0], 0, ag->vel[2]};
      if (flat.sqrMagnitude() > 0.01f) {
        // A root's rotation is its local one: no world matrix is rebuilt to read it.
        const Quaternion current = t->parent() ? t->rotation() : t->localRotation();
        const float step = a->angularSpeed() * dt;
        if (std::fabs(current.x) < 1e-5f && std::fabs(current.z) < 1e-5f) {
          // Agents stand upright, so turning is a yaw step: two arctangents instead of a
          // look rotation and a slerp.
          const float yaw = 2.0f * std::atan2(current.y, current.w) * Mathf::Rad2Deg;
          const float want = std::atan2(flat.x, flat.z) * Mathf::Rad2Deg;
          const float delta = Mathf::DeltaAngle(yaw, want);
          if (std::fabs(delta) > 1e-3f) {
            const float next = yaw + std::clamp(delta, -step, step);
            const float half = next * 0.5f * Mathf::Deg2Rad;
            rot = Quaternion{0.0f, std::sin(half), 0.0f, std::cos(half)};
            turn = true;
          }
        } else {
          rot = Quaternion::RotateTowards(current, Quaternion::LookRotation(flat), step);
          turn = true;
        }
      }
    }
    const Vector3 place = pos + Vector3{0, a->baseOffset(), 0};
    if (a->writePosition && turn)
      t->SetPositionAndRotation(place, rot);
    else if (a->writePosition)
      t->SetPosition(place);
    else if (turn)
      t->SetRotation(rot);
    if (a->writePosition || turn) a->writtenVersion = t->changeVersion();
  }
}

}  // namespace engine
