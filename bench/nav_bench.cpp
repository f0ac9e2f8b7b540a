// Navigation costs, each next to a plain Detour/Recast loop doing the same work in the same
// run: a path query across a world-sized course, the crowd update of 16/64/256 agents, and
// the bake of the course against its load from the cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "bench/BenchData.h"
#include "engine/core/Core.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/Bake.h"
#include "engine/nav/detail/World.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/storage/DataFolder.h"

using namespace engine;

namespace {

using bench::TempData;

constexpr int kStages = 24;
constexpr float kStageLength = 24;  // platform 20 m, gap 4 m

// Centre of platform i's top face. x swings up to 12 m either side, the height cycles through 0,
// 0.5 and 1, and z grows by one stage length: platform 4 gets y 0.5 (4 % 3 is 1) and z 96.
Vector3 StageCenter(int i) { return {12.0f * std::sin(i * 0.7f), 0.5f * (i % 3), i * kStageLength}; }

// A world: 24 platforms of 10 x 20 m winding over ~580 m, each with two blocks on it, the
// gaps between them bridged by links. Fills `input` with the same triangles for the plain bake.
void BuildWorld(nav_detail::BakeInput* input) {
  GameObject* root = GameObject::Create("World");
  root->AddComponent<NavMeshSurface>();
  auto cube = BuiltinMeshes::Get(PrimitiveType::Cube);
  // Places one scaled cube in the scene and, when `input` is given, appends the same cube in world
  // space, so the engine's bake and the plain one see equal geometry.
  auto add = [&](Vector3 center, Vector3 size, NavSourceArea area) {
    GameObject* go = GameObject::Create("Piece");
    go->transform()->SetParent(root->transform(), false);
    go->transform()->SetPosition(center);
    go->transform()->SetLocalScale(size);
    auto* src = go->AddComponent<NavMeshSource>();
    src->SetArea(area);
    if (!input) return;
    // Read only after parent, position and scale are set, since the vertices below are baked
    // through it.
    const Matrix4x4& m = go->transform()->localToWorldMatrix();
    // Index of this piece's first vertex, three floats each. It must be taken before the vertices
    // are appended, because the cube's own indices start at 0 for every piece.
    const int base = static_cast<int>(input->vertices.size() / 3);
    for (const Vector3& v : cube->vertices()) {
      Vector3 p = m.MultiplyPoint3x4(v);
      input->vertices.insert(input->vertices.end(), {p.x, p.y, p.z});
    }
    for (size_t i = 0; i < cube->triangles().size(); i += 3) {
      for (int k = 0; k < 3; ++k) input->triangles.push_back(base + static_cast<int>(cube->triangles()[i + k]));
      // One entry per triangle, in step with `triangles`.
      input->triSurface.push_back(area == NavSourceArea::Walkable ? 1 : 0);
    }
  };
  for (int i = 0; i < kStages; ++i) {
    const Vector3 c = StageCenter(i);
    // Lowered by half its 1 m height so that the top lies at c.y, the level that the links and
    // agent spots use.
    add({c.x, c.y - 0.5f, c.z}, {10, 1, 20}, NavSourceArea::Walkable);
    add({c.x - 2, c.y + 0.5f, c.z - 3}, {2, 1, 2}, NavSourceArea::Walkable);
    // Raised by half its height, so it stands on the platform from c.y to c.y + 2 as an obstacle
    // to walk around.
    add({c.x + 2.5f, c.y + 1, c.z + 4}, {1.5f, 2, 1.5f}, NavSourceArea::NotWalkable);
    // The last platform has no successor, so 24 platforms get 23 links.
    if (i + 1 == kStages) continue;
    const Vector3 n = StageCenter(i + 1);
    GameObject* l = GameObject::Create("Link");
    auto* link = l->AddComponent<NavMeshLink>();
    // Both ends lie 0.6 m inside the platform edges, which are 10 m from the centre. The first
    // link runs from z 9.4 to 14.6 across the gap between 10 and 14.
    link->SetStartPoint({c.x, c.y, c.z + 9.4f});
    link->SetEndPoint({n.x, n.y, n.z - 9.4f});
    if (input) {
      nav_detail::BakeLink bl{};
      bl.start[0] = c.x, bl.start[1] = c.y, bl.start[2] = c.z + 9.4f;
      bl.end[0] = n.x, bl.end[1] = n.y, bl.end[2] = n.z - 9.4f;
      bl.radius = 0.5f;
      bl.bidirectional = true;
      bl.detourArea = 0;
      // Detour's query filter rejects polygons whose flags share no bit with its include mask, so
      // this must not be 0.
      bl.flags = 1;
      bl.userId = static_cast<uint32_t>(input->links.size());
      input->links.push_back(bl);
    }
  }
}

// Start and goal sit 2 m inside the outer ends of the course: z -8 on the first platform and 560
// on the last, so a path has to cross every gap.
const Vector3 kFrom{StageCenter(0).x, 0, -8};
Vector3 Far() { return {StageCenter(kStages - 1).x, StageCenter(kStages - 1).y, StageCenter(kStages - 1).z + 8}; }

void BM_PathQuery(benchmark::State& state) {
  // Declared before the engine, so the folder is set when the engine starts and is removed only
  // after the engine is destroyed.
  TempData data;
  Engine engine;
  BuildWorld(nullptr);
  // Built ahead of the loop so that no timed query pays for the bake.
  NavMesh::EnsureBuilt();
  NavMeshPath path;
  for (auto _ : state) {
    NavMesh::CalculatePath(kFrom, Far(), NavMesh::AllAreas, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["complete"] = path.status == NavMeshPathStatus::PathComplete;
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

void BM_PathQueryPlainDetour(benchmark::State& state) {
  TempData data;
  Engine engine;
  BuildWorld(nullptr);
  NavMesh::EnsureBuilt();
  // Queries the mesh the engine built, so both path benchmarks search the same polygons.
  nav_detail::World& w = NavSystem::Find()->world();
  dtQueryFilter filter;
  // `ext` holds half extents: the nearest polygon is sought up to 1 m sideways and 2 m up or down.
  float ext[3] = {1, 2, 1}, a[3], b[3], sa[3], sb[3];
  nav_detail::ToDt(kFrom, a);
  nav_detail::ToDt(Far(), b);
  dtPolyRef polys[256];
  float straight[256 * 3];
  int corners = 0;
  for (auto _ : state) {
    // The full query is repeated each time: snap both ends to the mesh, find the polygon corridor,
    // then pull it into corners. The later calls need the snapped points, not the raw ones.
    dtPolyRef ra = 0, rb = 0;
    w.query->findNearestPoly(a, ext, &filter, &ra, sa);
    w.query->findNearestPoly(b, ext, &filter, &rb, sb);
    int n = 0;
    w.query->findPath(ra, rb, sa, sb, &filter, polys, &n, 256);
    w.query->findStraightPath(sa, sb, polys, n, straight, nullptr, nullptr, &corners, 256);
    benchmark::DoNotOptimize(straight);
  }
  state.counters["corners"] = corners;
}
BENCHMARK(BM_PathQueryPlainDetour)->Unit(benchmark::kMicrosecond);

// Agents shuttle across the first platform, crossing each other; destinations are swapped
// outside timing. Each agent has a spot of its own at either end (10 x 26 spots), as in a
// game: two agents sent to one spot would jostle there for ever once kept apart.
Vector3 Spot(int i, bool back) {
  const Vector3 c = StageCenter(0);
  // Ten columns 0.95 m apart, from -4.5 to 4.05 around the centre, within the 10 m width.
  const float x = c.x - 4.5f + (i % 10) * 0.95f;
  // Rows step 0.7 m inward from either end. Agent 23 is in column 3, row 2: z -7.6 at the back and
  // 7.6 at the front.
  const float z = (back ? -9.0f : 9.0f) - (i / 10 % 26) * (back ? -0.7f : 0.7f);
  return {x, c.y, z};
}

void BM_CrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempData data;
  Engine engine;
  BuildWorld(nullptr);
  NavMesh::EnsureBuilt();
  NavSystem* system = NavSystem::Find();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Agent");
    go->transform()->SetPosition(Spot(i, true));
    auto* a = go->AddComponent<NavMeshAgent>();
    a->SetRadius(0.3f);
    a->SetDestination(Spot(i, false));
    agents.push_back(a);
  }
  int frame = 0;
  bool back = false;
  for (auto _ : state) {
    // Called directly instead of through a whole frame, so only the agents' update is timed.
    system->UpdateAgents(1.0f / 60.0f);
    // Every 300 steps of 1/60 s, that is every 5 simulated seconds.
    if (++frame % 300 == 0) {
      state.PauseTiming();
      for (int i = 0; i < count; ++i) agents[i]->SetDestination(Spot(i, back));
      back = !back;
      state.ResumeTiming();
    }
  }
  // An inverted rate gives time per agent update: 64 agents over 1000 iterations in 32 ms show as
  // 500 ns.
  state.counters["per_agent"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdatePlainDetour(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempData data;
  Engine engine;
  BuildWorld(nullptr);
  NavMesh::EnsureBuilt();
  nav_detail::World& w = NavSystem::Find()->world();
  dtCrowd* crowd = dtAllocCrowd();
  // Room for at least 64 agents; 0.5 is the largest agent radius the crowd has to handle. The
  // crowd only borrows the mesh, which stays with the engine's world.
  crowd->init(count < 64 ? 64 : count, 0.5f, w.mesh);
  // The getter returns a const pointer, so a copy is changed and stored back in slot 0. The agents
  // below use that slot because their zeroed parameters leave the avoidance type at 0.
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  float ext[3] = {1, 2, 1};
  dtQueryFilter filter;
  // A move request needs a polygon and a point on it, so the wanted position is snapped to the
  // mesh first.
  auto target = [&](int idx, const Vector3& p) {
    float pos[3], nearest[3];
    nav_detail::ToDt(p, pos);
    dtPolyRef ref = 0;
    w.query->findNearestPoly(pos, ext, &filter, &ref, nearest);
    crowd->requestMoveTarget(idx, ref, nearest);
  };
  for (int i = 0; i < count; ++i) {
    dtCrowdAgentParams p{};
    p.radius = 0.3f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    // Ranges scale with the radius: 1.5 m for neighbours and walls here, 9 m for path shortening
    // below.
    p.collisionQueryRange = p.radius * 5;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    float pos[3];
    nav_detail::ToDt(Spot(i, true), pos);
    // Agents fill an empty crowd in order and none is removed, so idx equals i; the loops below
    // rely on that.
    const int idx = crowd->addAgent(pos, &p);
    target(idx, Spot(i, false));
  }
  int frame = 0;
  bool back = false;
  // Reading every position and velocity back is part of the work a game needs.
  float sink = 0;
  for (auto _ : state) {
    crowd->update(1.0f / 60.0f, nullptr);
    for (int i = 0; i < count; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(i);
      sink += ag->npos[0] + ag->npos[2] + ag->vel[0] + ag->vel[2];
    }
    if (++frame % 300 == 0) {
      state.PauseTiming();
      for (int i = 0; i < count; ++i) target(i, Spot(i, back));
      back = !back;
      state.ResumeTiming();
    }
  }
  // Freed while the engine, and with it the mesh the crowd refers to, still exists.
  dtFreeCrowd(crowd);
  // Keeps the compiler from dropping the reads that feed `sink`.
  benchmark::DoNotOptimize(sink);
  state.counters["per_agent"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdatePlainDetour)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_BakeWorld(benchmark::State& state) {
  TempData data;
  Engine engine;
  BuildWorld(nullptr);
  NavSystem* system = NavSystem::Get();
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied before each build, outside the timing, so that the build has to bake instead of
    // loading the last result.
    data.ClearNavCache();
    state.ResumeTiming();
    benchmark::DoNotOptimize(system->Build());
  }
  state.counters["bakes"] = NavMesh::BakeCount();
}
BENCHMARK(BM_BakeWorld)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BakeWorldPlainRecast(benchmark::State& state) {
  TempData data;
  Engine engine;
  nav_detail::BakeInput input;
  BuildWorld(&input);
  for (auto _ : state) {
    nav_detail::BakeOutput out;
    std::string error;
    nav_detail::Bake(input, out, error);
    // The mesh frees its tile with Detour's own allocator, so the data is copied out of the vector
    // into a dtAlloc block; handing over the vector's buffer would free it twice.
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<int>(out.tileData.size()), DT_ALLOC_PERM));
    std::memcpy(tile, out.tileData.data(), out.tileData.size());
    dtNavMesh* mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA passes ownership of the tile to the mesh, and dtFreeNavMesh releases both.
    mesh->init(tile, static_cast<int>(out.tileData.size()), DT_TILE_FREE_DATA);
    dtFreeNavMesh(mesh);
  }
}
BENCHMARK(BM_BakeWorldPlainRecast)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadWorldFromCache(benchmark::State& state) {
  TempData data;
  Engine engine;
  BuildWorld(nullptr);
  NavSystem* system = NavSystem::Get();
  // An untimed build fills the cache, and the count is taken after it, so `extra_bakes` stays 0 as
  // long as the timed builds load from the cache.
  system->Build();
  const int bakes = NavMesh::BakeCount();
  for (auto _ : state) benchmark::DoNotOptimize(system->Build());
  state.counters["extra_bakes"] = NavMesh::BakeCount() - bakes;
}
BENCHMARK(BM_LoadWorldFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
