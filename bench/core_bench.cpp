// Frame-loop costs: per component update with 10,000 updating components, per routine resume.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

using namespace engine;

namespace {

struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += Time::deltaTime(); }
};

// A component without Update costs nothing per frame; mixed in to show that.
struct Idle : Component {};

void BM_ComponentUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("S");
    go->AddComponent<Spinner>();
    go->AddComponent<Idle>();
  }
  engine.Frame();  // runs every Start
  for (auto _ : state) engine.Frame();
  state.counters["ns_per_update"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Ticker : Component {
  int64_t ticks = 0;
  Routine Loop() {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

void BM_RoutineResume(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < count; ++i) {
    auto* t = GameObject::Create("T")->AddComponent<Ticker>();
    t->StartCoroutine(t->Loop());
  }
  engine.Frame();
  for (auto _ : state) engine.Frame();
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The empty frame: what the loop costs with nothing to update.
void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
