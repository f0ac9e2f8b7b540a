// Tween frame cost: N transform moves advanced by one headless frame, against the same moves
// written by hand in a component's Update (the floor for "change N positions each frame").
// The ratio is the cost of the library's bookkeeping (handles, easing, loops, target checks).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

void BM_TweenMoves(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("mover")->transform();
    Tweens::Move(t, {1.0f, 2.0f, 3.0f}, 1.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
  e.Frame();
  for (auto _ : state) e.Frame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenMoves)->Arg(100)->Arg(1000)->Arg(10000);

class HandMover : public Component {
 public:
  float t = 0.0f;
  Vector3 from, to{1.0f, 2.0f, 3.0f};
  void Update() override {
    t += Time::deltaTime();
    float f = Mathf::PingPong(t, 1.0f);
    float eased = -0.5f * (Mathf::Cos(Mathf::PI * f) - 1.0f);
    transform()->SetPosition(Vector3::LerpUnclamped(from, to, eased));
  }
};

void BM_HandWrittenMoves(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("mover")->AddComponent<HandMover>();
  e.Frame();
  for (auto _ : state) e.Frame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HandWrittenMoves)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
