// The interface of the play screen (with the coin bar) as the game opens it: its frame
// headless, and its frame with the draw lists a window's renderer takes (layout, meshes,
// the lists; no GL). The read-outs change every frame as in play: the timer, the height
// and the coins.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchData.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"
#include "game/data/DataManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "game/screens/CurrencyGUIB.h"
#include "game/screens/PlayGUIB.h"
#include "orvextension/gui/GUIController.h"

using namespace engine;

namespace {

struct PlayScreen {
  bench::TempData data;
  std::unique_ptr<Engine> eng;
  bool ready = false;

  PlayScreen() {
    eng = std::make_unique<Engine>();
    eng->AddSystem(std::make_unique<InputSystem>(), engine::SystemOrder::Input);
    GameObject* managers = GameObject::Create("Managers");
    auto* dataManager = managers->AddComponent<game::DataManagerB>();
    auto* gameplay = managers->AddComponent<game::GameplayManagerB>();
    gameplay->configs = std::make_shared<game::GameConfigsB>();
    for (int i = 0; i < 600 && !dataManager->IsLoaded(); ++i) eng->RunFrames(1);
    auto* screens = OrvExtension::GUI::GUIController::Ins();
    ready = dataManager->IsLoaded() && screens && screens->Open<game::PlayGUIB>() && screens->Open<game::CurrencyGUIB>();
    eng->RunFrames(30);  // opening animations done
  }
  // What changes on the HUD in a frame of play.
  void Tick(int frame) {
    game::GameplayManagerB::OnUpdatePlayTime.Invoke(static_cast<float>(frame) / 60.0f);
    game::Biker::OnUpdateHeight.Invoke(static_cast<float>(frame % 300) * 0.1f);
  }
};

void BM_PlayScreenFrame(benchmark::State& state, bool drawLists) {
  PlayScreen screen;
  if (!screen.ready) {
    state.SkipWithError("the play screen or the coin bar did not open");
    return;
  }
  UISystem* ui = UISystem::Ensure();
  int frame = 0;
  size_t vertices = 0;
  for (auto _ : state) {
    screen.Tick(frame++);
    screen.eng->Frame();
    if (drawLists) {
      ui->BuildDrawLists();
      for (const auto& d : ui->DrawLists()) vertices += d.list.vertices().size();
    }
  }
  state.counters["vertices"] = frame ? static_cast<double>(vertices) / frame : 0;
}
BENCHMARK_CAPTURE(BM_PlayScreenFrame, Headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayScreenFrame, WithDrawLists, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
