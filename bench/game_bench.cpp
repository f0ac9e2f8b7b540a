// World costs of the shipped content, headless: loading a world scene with its navigation
// mesh baked or taken from the cache, and one frame (no rendering) of the autopilot riding
// the busiest stage with every system of the game running.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/tween/TweenSystem.h"
#include "game/app/Autopilot.h"
#include "game/app/StageCourseB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/InputManagerB.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageManagerB.h"

using namespace engine;

namespace {

struct TempData {
  TempData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bp-gamebench-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    DataFolder::Set(path);
    Log::SetConsoleEnabled(false);
  }
  ~TempData() {
    DataFolder::Set({});
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  void ClearNavCache() {
    std::error_code ec;
    std::filesystem::remove_all(path / "navcache", ec);
  }
  std::filesystem::path path;
};

// The systems the game adds, headless (no window, silent audio).
std::unique_ptr<Engine> GameEngine() {
  auto eng = std::make_unique<Engine>();
  eng->AddSystem(std::make_unique<InputSystem>(), -100);
  eng->AddSystem(std::make_unique<PhysicsSystem>(), PhysicsSystem::kDefaultOrder);
  TweenSystem::Install(*eng);
  eng->AddSystem(std::make_unique<AudioSystem>(AudioSystemConfig{true}), 1000);
  return eng;
}

// A world load as the world manager runs it: the scene replaces the last one, its objects
// wake, and the first frame bakes (or loads) the navigation mesh. Worlds alternate so that
// each load replaces a loaded world, as a gate does.
void WorldLoad(benchmark::State& state, bool cached) {
  TempData data;
  auto eng = GameEngine();
  const char* worlds[] = {"Meadow", "Canyon"};
  int k = 0;
  // Warm: the scene files have been read once and both meshes are in the cache.
  for (const char* w : worlds) {
    SceneManager::LoadScene(w);
    eng->RunFrames(1);
  }
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      data.ClearNavCache();
      state.ResumeTiming();
    }
    if (!SceneManager::LoadScene(worlds[k++ % 2])) state.SkipWithError("world scene missing");
    eng->RunFrames(1);
  }
  state.counters["bakes"] = NavMesh::BakeCount();
}
void BM_WorldLoad_NavCached(benchmark::State& state) { WorldLoad(state, true); }
void BM_WorldLoad_NavBaked(benchmark::State& state) { WorldLoad(state, false); }
BENCHMARK(BM_WorldLoad_NavCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoad_NavBaked)->Unit(benchmark::kMillisecond);

// The stage of the loaded world with the most components: the most to simulate.
game::StageB* BusiestStage() {
  game::StageB* best = nullptr;
  size_t most = 0;
  for (game::StageB* s : GameObject::FindObjectsOfType<game::StageB>()) {
    const size_t n = s->gameObject()->GetComponentsInChildren<Component>(true).size();
    if (n > most) most = n, best = s;
  }
  return best;
}

// Riding the busiest stage of either world: the rider from its template, the managers the
// rider talks to, the autopilot on the stick; back to the start point when the course ends
// or the rider falls (outside timing).
void BM_RideBusiestStage(benchmark::State& state) {
  TempData data;
  auto eng = GameEngine();
  std::string world;
  size_t most = 0;
  for (const char* w : {"Meadow", "Canyon"}) {
    SceneManager::LoadScene(w);
    eng->RunFrames(1);
    if (game::StageB* s = BusiestStage()) {
      const size_t n = s->gameObject()->GetComponentsInChildren<Component>(true).size();
      if (n > most) most = n, world = w;
    }
  }
  SceneManager::LoadScene(world);
  eng->RunFrames(1);
  game::StageB* stage = BusiestStage();
  GameObject* managers = GameObject::Create("Managers");
  managers->AddComponent<game::InputManagerB>();
  auto* gm = managers->AddComponent<game::GameplayManagerB>();
  GameObject::Create("Stick")->AddComponent<game::ControlPositionJoyStick>();
  auto prefab = Resources::Load<Prefab>("Prefabs/Biker");
  GameObject* riderObject = prefab ? Instantiate(prefab) : nullptr;
  game::Biker* rider = riderObject ? riderObject->GetComponent<game::Biker>() : nullptr;
  game::StageCourseB* course = stage && stage->Data ? game::StageCourseB::Find(stage->Data->ID) : nullptr;
  Transform* start = stage && stage->CheckPoint ? stage->CheckPoint->StartPoint.get() : nullptr;
  if (!rider || !course || !start) {
    state.SkipWithError("the stage, its course or the rider template is missing");
    return;
  }
  gm->player.Reset(rider);
  rider->IsActivated = true;
  auto* pilot = GameObject::Create("Autopilot")->AddComponent<game::Autopilot>();
  pilot->followNext = false;
  auto restart = [&] {
    if (!rider->IsAlive) rider->Revive();
    rider->SetPosition(start, false);
    eng->RunFrames(2);
    pilot->Follow(course);
  };
  restart();
  int laps = 0;
  for (auto _ : state) {
    eng->Frame();
    if (pilot->IsFinished() || !rider->IsAlive || rider->transform()->position().y < -25) {
      state.PauseTiming();
      ++laps;
      restart();
      state.ResumeTiming();
    }
  }
  Input::ClearSimulatedAxis("Horizontal");
  Input::ClearSimulatedAxis("Vertical");
  state.SetLabel(world + " " + stage->Data->ID);
  state.counters["components"] = static_cast<double>(most);
  state.counters["laps"] = laps;
}
BENCHMARK(BM_RideBusiestStage)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
