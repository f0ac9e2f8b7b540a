// One frame (no rendering) of the busiest stage with the rider on the autopilot and the bots
// racing around it: the bots' agents, link jumps, states and visuals (skins and bikes dealt
// from the shop catalogues by the bike bots' manager) on top of the ride. The argument is
// the number of bots (0: the ride alone, for the ratio; 5: as many as the game lets race).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchData.h"
#include "bench/GameEngine.h"
#include "engine/core/Core.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/storage/DataFolder.h"
#include "engine/tween/TweenSystem.h"
#include "game/app/Autopilot.h"
#include "game/app/StageCourseB.h"
#include "game/bots/BikerBotManager.h"
#include "game/bots/ParkourBotManager.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/InputManagerB.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageManagerB.h"

using namespace engine;

namespace {

using bench::TempData;
using bench::GameEngine;

size_t ComponentCount(game::StageB* s) { return s->gameObject()->GetComponentsInChildren<Component>(true).size(); }

game::StageB* BusiestStage() {
  game::StageB* best = nullptr;
  size_t most = 0;
  for (game::StageB* s : GameObject::FindObjectsOfType<game::StageB>())
    if (size_t n = ComponentCount(s); n > most) most = n, best = s;
  return best;
}

void BM_BusiestStageWithBots(benchmark::State& state) {
  const int botCount = static_cast<int>(state.range(0));
  TempData data;
  auto eng = GameEngine();
  std::string world;
  size_t most = 0;
  for (const char* w : {"Meadow", "Canyon", "Glacier", "Skyline"}) {
    SceneManager::LoadScene(w);
    eng->RunFrames(1);
    if (game::StageB* s = BusiestStage(); s && ComponentCount(s) > most) most = ComponentCount(s), world = w;
  }
  SceneManager::LoadScene(world);
  eng->RunFrames(1);
  game::StageB* stage = BusiestStage();
  game::ParkourAreaManager* areas = game::ParkourAreaManager::Ins();
  GameObject* managers = GameObject::Create("Managers");
  auto* catalogues = managers->AddComponent<game::DataManagerB>();
  for (int i = 0; i < 600 && !catalogues->IsLoaded(); ++i) eng->RunFrames(1);
  managers->AddComponent<game::InputManagerB>();
  auto* gm = managers->AddComponent<game::GameplayManagerB>();
  GameObject::Create("Stick")->AddComponent<game::ControlPositionJoyStick>();
  auto prefab = Resources::Load<Prefab>("Prefabs/Biker");
  GameObject* riderObject = prefab ? Instantiate(prefab) : nullptr;
  game::Biker* rider = riderObject ? riderObject->GetComponent<game::Biker>() : nullptr;
  game::StageCourseB* course = stage && stage->Data ? game::StageCourseB::Find(stage->Data->ID) : nullptr;
  Transform* start = stage && stage->CheckPoint ? stage->CheckPoint->StartPoint.get() : nullptr;
  if (!rider || !course || !start || !areas || !catalogues->IsLoaded()) {
    state.SkipWithError("the stage, its course, its parkour areas, the catalogues or the rider template is missing");
    return;
  }
  // The stage's global index: its place in the world ("Stage<n>") after the world's first.
  const int stageIndex = areas->startIndex + std::atoi(stage->gameObject()->name().c_str() + 5) - 1;

  // The bots race around the player's stage: one stage behind to one ahead, and whoever
  // leaves is replaced at once.
  GameObject* botsObject = GameObject::Create("Bots");
  botsObject->SetActive(false);
  auto* bots = botsObject->AddComponent<game::ParkourBotManager>();
  botsObject->AddComponent<game::BikerBotManager>();
  bots->bot = Resources::Load<Prefab>("Prefabs/Bots/BikerBot");
  bots->startBotNum = botCount;
  bots->maxBot = botCount;
  bots->startConfigs = {{0, -1, 2}, {0, 0, 2}, {0, 0, 1}};
  bots->createDelayer.SetTime(0, 0);
  botsObject->SetActive(true);
  // After the bike bots' manager has handed over its own profile, which follows the store.
  bots->Initialize(std::make_shared<game::ProfileData>("Player", stageIndex, true));
  bots->TurnOn();

  gm->player.Reset(rider);
  rider->SetIsActivated(true);
  // A camera behind the rider, as the chase camera holds it, so that what is seen and how
  // far is as in the game.
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  auto chase = [&] {
    Transform* r = rider->transform();
    Vector3 behind = r->position() - r->forward() * 6.0f + Vector3::up() * 3.5f;
    cameraObject->transform()->SetPosition(behind);
    cameraObject->transform()->LookAt(r->position() + Vector3::up());
  };
  auto* pilot = GameObject::Create("Autopilot")->AddComponent<game::Autopilot>();
  pilot->followNext = false;
  auto restart = [&] {
    if (!rider->IsAlive()) rider->Revive();
    rider->SetPosition(start, false);
    eng->RunFrames(2);
    chase();
    pilot->Follow(course);
  };
  restart();
  eng->RunFrames(60);  // the bots are under way
  int laps = 0;
  double botsSeen = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    chase();
    eng->Frame();
    botsSeen += static_cast<double>(bots->createdBots().size());
    ++frames;
    if (pilot->IsFinished() || !rider->IsAlive() || rider->transform()->position().y < -25) {
      state.PauseTiming();
      ++laps;
      restart();
      state.ResumeTiming();
    }
  }
  Input::ClearSimulatedAxis("Horizontal");
  Input::ClearSimulatedAxis("Vertical");
  state.SetLabel(world + " " + stage->Data->ID);
  state.counters["bots"] = frames ? botsSeen / static_cast<double>(frames) : 0;
  state.counters["laps"] = laps;
}
BENCHMARK(BM_BusiestStageWithBots)
    ->Arg(0)
    ->Arg(5)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
