// Loading a world scene of the shipped content, headless, with its navigation mesh baked or
// taken from the cache. (A frame of riding the busiest stage, with and without bots, is in
// bots_bench.cpp.)
#include <benchmark/benchmark.h>

#include <iterator>

#include "bench/BenchData.h"
#include "bench/GameEngine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "game/world/StageManagerB.h"

using namespace engine;

namespace {

using bench::GameEngine;
using bench::TempData;

// A world load as the world manager runs it: the scene replaces the last one, its objects
// wake, and the first frame bakes (or loads) the navigation mesh. Worlds take turns so that
// each load replaces a loaded world, as a gate does.
void WorldLoad(benchmark::State& state, bool cached) {
  TempData data;
  auto eng = GameEngine();
  const char* worlds[] = {"Meadow", "Canyon", "Glacier", "Skyline"};
  int k = 0;
  // Warm: the scene files have been read once and both meshes are in the cache.
  for (const char* w : worlds) {
    SceneManager::LoadScene(w);
    eng->RunFrames(1);
    if (GameObject::FindObjectsOfType<game::StageManagerB>().empty()) {
      state.SkipWithError("a world scene did not load with its stage manager");
      return;
    }
  }
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      data.ClearNavCache();
      state.ResumeTiming();
    }
    if (!SceneManager::LoadScene(worlds[k++ % std::size(worlds)])) state.SkipWithError("world scene missing");
    eng->RunFrames(1);
  }
  state.counters["bakes"] = NavMesh::BakeCount();
}
void BM_WorldLoad_NavCached(benchmark::State& state) { WorldLoad(state, true); }
void BM_WorldLoad_NavBaked(benchmark::State& state) { WorldLoad(state, false); }
BENCHMARK(BM_WorldLoad_NavCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoad_NavBaked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
