// Frame time of a 500-object world: a 1 km strip of platforms, ramps, pillars and rings
// with some glass and a few labels, the camera riding along it, the sun casting shadows
// and fog on. Needs a display: run as
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24" bench_render
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

// Builds the same world on every run: all variation comes from the index or from a generator with
// a fixed seed. The objects run from z = 0 to just under 1000, and the ground is centred on that
// strip at z = 500.
void BuildWorld(int objects) {
  RenderSettings::Reset();
  RenderSettings::SetFog(true);
  RenderSettings::SetFogStartDistance(30.0f);
  RenderSettings::SetFogEndDistance(150.0f);
  RenderSettings::SetFogColor({0.78f, 0.86f, 0.95f});
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>();
  sun->transform()->SetEulerAngles({50.0f, -40.0f, 0.0f});
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetLocalScale({40, 1, 110});
  ground->transform()->SetPosition({0, -0.05f, 500});
  AddPrimitive(ground, PrimitiveType::Plane, {0.45f, 0.6f, 0.4f})->SetShadowCastingMode(ShadowCastingMode::Off);

  const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Ramp, PrimitiveType::Cylinder,
                                 PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Torus};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The low 8 bits, the
    // least random ones, are dropped, and the other 24 divided by 2^24 give a float in [0, 1).
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < objects; ++i) {
    GameObject* go = GameObject::Create("Obj");
    float z = 1000.0f * i / objects;
    // The draws form one sequence, so an added or removed `next()` changes every object after it,
    // and timings no longer compare with earlier ones.
    go->transform()->SetPosition({(next() - 0.5f) * 30.0f, next() * 3.0f + 0.5f, z});
    go->transform()->SetEulerAngles({0, next() * 360.0f, 0});
    float s = 1.0f + next() * 3.0f;
    go->transform()->SetLocalScale({s, s * (0.5f + next()), s});
    Color c(0.3f + 0.7f * next(), 0.3f + 0.7f * next(), 0.3f + 0.7f * next(), 1.0f);
    auto* r = AddPrimitive(go, kinds[i % 6], c);
    // Every tenth object is glass: 50 of 500.
    if (i % 10 == 0) r->SetSharedMaterial(Material::Create(ShaderKind::Transparent, {c.r, c.g, c.b, 0.45f}));
    // Every fiftieth gets a label, 10 of 500, placed above its object by the object's scale plus 1
    // m.
    if (i % 50 == 0) {
      auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
      label->transform()->SetPosition(go->transform()->position() + Vector3(0, s + 1.0f, 0));
      label->SetText("Checkpoint");
    }
  }
}

void BM_RenderWorldFrame(benchmark::State& state) {
  EngineConfig ec;
  ec.headless = false;
  Engine engine(ec);
  RenderConfig rc;
  rc.vsync = false;
  rc.hidden = false;
  rc.msaaSamples = static_cast<int>(state.range(1));
  auto created = RenderSystem::Create(rc);
  if (!created) {
    state.SkipWithError("no window: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1");
    return;
  }
  // Kept for the counters below, as ownership moves to the engine on the next line; valid while
  // `engine` lives.
  RenderSystem* rs = created.get();
  engine.AddSystem(std::move(created), engine::SystemOrder::Render);
  BuildWorld(static_cast<int>(state.range(0)));
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<Camera>()->SetFarClipPlane(300.0f);
  float z = 0.0f;
  // Puts the camera 6 m up and 12 m behind z, looking at a point 10 m ahead of z.
  auto place = [&] {
    camGo->transform()->SetPosition({0, 6, z - 12});
    camGo->transform()->LookAt({0, 1, z + 10});
  };
  place();
  engine.RunFrames(3);  // uploads and glyphs out of the measurement
  for (auto _ : state) {
    // Moves 1.5 m a frame and starts over after 600 frames, so that the camera turns back before
    // the strip ends.
    z = std::fmod(z + 1.5f, 900.0f);
    place();
    engine.Frame();
  }
  // These describe the last frame drawn, not an average over the run.
  state.counters["draw_calls"] = rs->lastDrawCalls();
  state.counters["visible"] = rs->lastVisibleRenderers();
  state.SetLabel(rs->rendererName().substr(0, 24));
}

}  // namespace

// The arguments are the number of objects and the MSAA samples.
BENCHMARK(BM_RenderWorldFrame)->Args({500, 0})->Args({500, 4})->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
