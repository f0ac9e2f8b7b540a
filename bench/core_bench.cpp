// Frame-loop costs: per component update with 10,000 updating components, per routine resume;
// lookups of components by type on an object whose components change.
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

// A small family of component types, as an interface element has (a rectangle, a graphic
// kind, a button, a group).
struct Part : Component {};
struct Shape : Part {};
struct Label : Part {};
struct Press : Component {};
struct Group : Component {};
struct Extra : Component {};

// An element gains a component and loses it again, and is looked up by four types after each
// change (one by a base type, one that is absent): what a screen pays as it builds itself.
void BM_LookupsAfterAnAdd(benchmark::State& state) {
  Engine engine;
  GameObject* go = GameObject::Create("Element");
  go->AddComponent<Shape>();
  go->AddComponent<Label>();
  go->AddComponent<Idle>();
  go->AddComponent<Press>();
  go->AddComponent<Spinner>();
  size_t found = 0;
  for (auto _ : state) {
    Extra* extra = go->AddComponent<Extra>();
    found += go->GetComponent<Press>() != nullptr;
    found += go->GetComponent<Part>() != nullptr;
    found += go->GetComponent<Group>() != nullptr;
    found += go->GetComponent<Extra>() != nullptr;
    DestroyImmediate(extra);
    found += go->GetComponent<Press>() != nullptr;
    found += go->GetComponent<Part>() != nullptr;
    found += go->GetComponent<Group>() != nullptr;
    found += go->GetComponent<Extra>() != nullptr;
  }
  if (found != 5 * static_cast<size_t>(state.iterations())) state.SkipWithError("a lookup found the wrong thing");
}
BENCHMARK(BM_LookupsAfterAnAdd)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
