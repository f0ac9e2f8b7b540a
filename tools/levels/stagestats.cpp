// stagestats: rides every stage of every world with the autopilot, headless, and prints the
// difficulty table: per stage its length, the jumps the autopilot pressed, the narrowest
// road under the course and the autopilot's time. Then checks that the numbers grow within
// each world and that each world starts a little above the one before. Exit code 1 when a
// stage is not finished or a rule fails.
//
//   build/release/tools/levels/stagestats            # the whole catalogue
//   build/release/tools/levels/stagestats Glacier    # one world
#include <unistd.h>  // Required for: getpid (a data folder of its own)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/tween/TweenSystem.h"
#include "game/app/StageRide.h"
#include "game/data/WorldData.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/InputManagerB.h"
#include "game/world/CheckPointB.h"
#include "game/world/StageManagerB.h"

namespace {

using namespace game;

struct Row {
  std::string world, stage;
  StageRide ride;
  std::string stop{};  // where an unfinished ride ended
};

// One stage in a fresh engine, as the per-stage test rides it.
bool Ride(const std::string& world, int number, const std::string& stageID, Row& row) {
  auto eng = std::make_unique<engine::Engine>();
  eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
  eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
  engine::TweenSystem::Install(*eng);
  if (!engine::SceneManager::LoadScene(world)) return false;
  engine::GameObject* managers = engine::GameObject::Create("Managers");
  managers->AddComponent<InputManagerB>();
  auto* gm = managers->AddComponent<GameplayManagerB>();
  engine::GameObject::Create("Stick")->AddComponent<ControlPositionJoyStick>();
  auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
  engine::GameObject* go = prefab ? engine::Instantiate(prefab) : nullptr;
  Biker* rider = go ? go->GetComponent<Biker>() : nullptr;
  StageCourseB* course = StageCourseB::Find(stageID);
  engine::GameObject* start = engine::GameObject::Find("Stage" + std::to_string(number) + "/CheckPoint/StartPoint");
  if (!rider || !course || !start) return false;
  gm->player.Reset(rider);
  rider->SetIsActivated(true);
  eng->RunFrames(2);
  MeasureCourse(*course, row.ride);
  rider->SetPosition(start->transform(), false);
  eng->RunFrames(2);
  auto* pilot = engine::GameObject::Create("Autopilot")->AddComponent<Autopilot>();
  pilot->followNext = false;
  RideCourse(*eng, *rider, *pilot, *course, 120.0f, row.ride);
  if (!row.ride.finished) {
    const engine::Vector3 p = rider->transform()->position();
    row.stop = engine::Str(row.ride.alive ? "stuck" : "died", " before course point ", pilot->PointIndex(), " of ",
                           course->points.size(), " at ", p.x, ", ", p.y, ", ", p.z);
  }
  engine::Input::ClearSimulatedAxis("Horizontal");
  engine::Input::ClearSimulatedAxis("Vertical");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> only(argv + 1, argv + argc);
  const auto data = std::filesystem::temp_directory_path() / ("stagestats-" + std::to_string(getpid()));
  engine::DataFolder::Set(data);
  std::vector<std::vector<Row>> worlds;
  {
    engine::Engine loader;
    auto list = engine::Resources::Load<ListWorldDataB>("Datas/_List/Worlds");
    if (!list) {
      std::fprintf(stderr, "stagestats: no world catalogue at Datas/_List/Worlds; run from the repository root\n");
      return 1;
    }
    engine::Log::SetConsoleEnabled(false);
    for (const auto& world : list->Datas) {
      if (!world || (!only.empty() && std::find(only.begin(), only.end(), world->Name) == only.end())) continue;
      worlds.emplace_back();
      for (size_t i = 0; i < world->Datas.size(); ++i) worlds.back().push_back({world->Name, world->Datas[i]->ID, {}});
    }
  }
  int failures = 0;
  std::printf("| World | Stage | Length (m) | Jumps | Narrowest road (m) | Autopilot (s) |\n");
  std::printf("|---|---|---:|---:|---:|---:|\n");
  for (auto& rows : worlds) {
    for (size_t i = 0; i < rows.size(); ++i) {
      Row& r = rows[i];
      bool ok = Ride(r.world, static_cast<int>(i) + 1, r.stage, r);
      std::printf("| %s | %zu | %.0f | %d | %.1f | %.1f%s |\n", r.world.c_str(), i + 1, r.ride.length, r.ride.jumps,
                  r.ride.narrowest, r.ride.seconds, ok && r.ride.finished ? "" : " (not finished)");
      if (!r.stop.empty()) std::printf("    %s %zu: %s\n", r.world.c_str(), i + 1, r.stop.c_str());
      std::fflush(stdout);
      if (!ok || !r.ride.finished) ++failures;
    }
  }
  // Within a world every number grows from stage to stage (the road narrows or stays);
  // each world's first stage is harder than the last world's first and easier than its end.
  auto fail = [&](const Row& a, const Row& b, const char* what) {
    std::printf("rule: %s %s -> %s %s: %s\n", a.world.c_str(), a.stage.c_str(), b.world.c_str(), b.stage.c_str(), what);
    ++failures;
  };
  for (size_t w = 0; w < worlds.size(); ++w) {
    const auto& rows = worlds[w];
    for (size_t i = 1; i < rows.size(); ++i) {
      const StageRide &a = rows[i - 1].ride, &b = rows[i].ride;
      if (b.length <= a.length) fail(rows[i - 1], rows[i], "the course does not get longer");
      if (b.seconds <= a.seconds) fail(rows[i - 1], rows[i], "the ride does not take longer");
      if (b.jumps < a.jumps) fail(rows[i - 1], rows[i], "fewer jumps");
      if (b.narrowest > a.narrowest + 0.01f) fail(rows[i - 1], rows[i], "the road gets wider");
    }
    if (w > 0 && !rows.empty() && !worlds[w - 1].empty()) {
      const Row &prev = worlds[w - 1].front(), &first = rows.front(), &top = worlds[w - 1].back();
      if (first.ride.length <= prev.ride.length || first.ride.seconds <= prev.ride.seconds)
        fail(prev, first, "a world starts no harder than the one before");
      if (first.ride.length >= top.ride.length)
        fail(top, first, "a world starts above the one before's last stage");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return failures ? 1 : 0;
}
