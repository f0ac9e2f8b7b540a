// render_demo: a small scene built in code that exercises every part of the renderer
// (ground, lit primitives, a transparent box, the sun's shadow, fog, sky gradient, 3D
// labels and a 2D overlay). `--screenshot out.png` writes frame N and exits.
#include <CLI/CLI.hpp>
#include <SDL.h>
#include <cstdio>

#include "engine/render/demo/DemoWindow.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

// A top bar drawn through the overlay path, as the interface canvas will.
class DemoOverlay : public Component {
 public:
  // The list is rebuilt from nothing each frame and handed over whole, so no overlay state is kept
  // here. Without a renderer or a font the frame simply has no overlay.
  void LateUpdate() override {
    auto* rs = RenderSystem::Current();
    auto font = Font::Default(36.0f, true);
    if (!rs || !font) return;
    DrawList2D list;
    // Read every frame, so the bar follows a resized window.
    float w = static_cast<float>(Screen::width());
    list.AddQuad(Rect(0, 0, w, 90), Color(0.05f, 0.08f, 0.15f, 0.7f));
    list.AddText(*font, "Render demo · Ünïcode ✓", {w * 0.5f, 24}, Color::white(), TextAlignment::Center);
    // A clipped bar: only its left half shows.
    list.PushClipRect(Rect(40, 110, (w - 80) * 0.5f, 30));
    // The quad keeps its full width and the clip cuts it: at w = 720 it spans x 40 to 680, while
    // the clip ends at 40 + 320 = 360. The pop that follows must match the push.
    list.AddQuad(Rect(40, 110, w - 80, 30), Color(1.0f, 0.8f, 0.1f, 0.9f));
    list.PopClipRect();
    rs->SubmitOverlay(list, 0);
  }
};

// Places the object and then gives it its shape and colour. The returned pointer lets the caller
// change the material afterwards, as the ground and the glass do.
GameObject* Primitive(const char* name, PrimitiveType type, Vector3 pos, Color color, Vector3 scale = Vector3::one(),
                      Vector3 euler = Vector3::zero()) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetEulerAngles(euler);
  AddPrimitive(go, type, color);
  return go;
}

// Needs the engine to exist already, so main calls it after the engine and the renderer are made.
void BuildScene() {
  Color horizon(0.78f, 0.86f, 0.95f);
  // The sky's horizon and the fog share one colour, so distant things fade into the sky without a
  // visible edge.
  RenderSettings::SetSkybox(Material::CreateSky({0.22f, 0.45f, 0.85f}, horizon, {0.55f, 0.58f, 0.6f}));
  RenderSettings::SetAmbientLight({0.42f, 0.45f, 0.52f});
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  RenderSettings::SetFogColor(horizon);
  // Linear fog grows from nothing at 12 to full at 70, so it is half strength at 41.
  RenderSettings::SetFogStartDistance(12.0f);
  RenderSettings::SetFogEndDistance(70.0f);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->SetFieldOfView(60.0f);
  cam->transform()->SetPosition({0.0f, 4.5f, -11.0f});
  cam->transform()->LookAt({0.0f, 1.0f, 2.0f});

  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->SetIntensity(1.0f);
  sun->transform()->SetEulerAngles({50.0f, -40.0f, 0.0f});

  // A soft checker in code: one texel per metre through the material's tiling.
  GameObject* ground = Primitive("Ground", PrimitiveType::Plane, {0, 0, 20}, {0.45f, 0.62f, 0.38f}, {6, 1, 8});
  auto checker = std::make_shared<Texture>(2, 2, Color::white());
  // Darkening one diagonal of the 2 x 2 texture leaves the other white, which repeats as a
  // checker.
  checker->SetPixel(1, 0, {0.85f, 0.85f, 0.85f});
  checker->SetPixel(0, 1, {0.85f, 0.85f, 0.85f});
  // Bilinear, the default, would blur the two-texel pattern into soft gradients.
  checker->SetFilterMode(FilterMode::Point);
  auto* groundMat = ground->GetComponent<MeshRenderer>()->material().get();
  groundMat->SetMainTexture(checker);
  // 30 x 40 repeats of two texels make 60 x 80 texels. This keeps the 6 to 8 ratio of the ground's
  // scale, so the squares stay square; change both together.
  groundMat->SetMainTextureScale({30, 40});
  Primitive("Cube", PrimitiveType::Cube, {-3.0f, 0.75f, 0.0f}, {0.85f, 0.2f, 0.2f}, {1.5f, 1.5f, 1.5f}, {0, 25, 0});
  Primitive("Sphere", PrimitiveType::Sphere, {0.0f, 1.0f, 1.0f}, {0.2f, 0.4f, 0.9f}, {2, 2, 2});
  Primitive("Cylinder", PrimitiveType::Cylinder, {3.0f, 1.0f, 0.5f}, {0.95f, 0.8f, 0.2f}, {1, 1, 1});
  Primitive("Capsule", PrimitiveType::Capsule, {-1.5f, 1.0f, 4.5f}, {0.3f, 0.8f, 0.4f});
  Primitive("Ramp", PrimitiveType::Ramp, {1.8f, 0.5f, 4.5f}, {0.95f, 0.55f, 0.15f}, {2, 1, 2});
  Primitive("Torus", PrimitiveType::Torus, {-3.0f, 0.45f, 8.0f}, {0.6f, 0.3f, 0.8f}, {3, 3, 3});
  // Pillars running into the fog.
  for (int i = 0; i < 8; ++i) {
    // z runs from 10 to 59 in steps of 7. The camera stands at z = -11, so the last pair is 70
    // away along z, just where the fog becomes full.
    float z = 10.0f + i * 7.0f;
    Primitive("Pillar", PrimitiveType::Cube, {-5.0f, 2.0f, z}, {0.9f, 0.9f, 0.9f}, {1, 4, 1});
    Primitive("Pillar", PrimitiveType::Cube, {5.0f, 2.0f, z}, {0.9f, 0.9f, 0.9f}, {1, 4, 1});
  }
  // A glass box in front of the sphere.
  GameObject* glass = Primitive("Glass", PrimitiveType::Cube, {-0.9f, 1.0f, -2.5f}, {1, 1, 1}, {1.6f, 2.0f, 0.6f});
  // Replaces the material that Primitive set up, so the white passed above does not show; the
  // alpha of 0.4 lets the sphere be seen through the box.
  glass->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(ShaderKind::Transparent, {0.2f, 0.9f, 1.0f, 0.4f}));

  GameObject* label = GameObject::Create("Label");
  label->transform()->SetPosition({0.0f, 2.8f, 1.0f});
  auto* text = label->AddComponent<TextMesh>();
  text->SetText("Player 1");
  text->SetFontSize(0.6f);
  text->SetColor({1.0f, 1.0f, 1.0f});

  GameObject* sign = GameObject::Create("Sign");
  sign->transform()->SetPosition({3.0f, 2.8f, 0.5f});
  sign->transform()->SetEulerAngles({0.0f, -20.0f, 0.0f});
  auto* signText = sign->AddComponent<TextMesh>();
  signText->SetText("World\nspace");
  // Without billboarding the sign keeps the rotation set above instead of turning to the camera.
  signText->SetBillboard(false);
  signText->SetFontSize(0.4f);
  signText->SetColor({1.0f, 0.9f, 0.2f});

  GameObject::Create("Overlay")->AddComponent<DemoOverlay>();
}

}  // namespace

// Exit codes: 2 for a bad window size, 1 when no renderer starts or the screenshot cannot be
// saved, 0 otherwise.
int main(int argc, char** argv) {
  CLI::App app{"Renderer test scene"};
  demo::DemoOptions options;
  // Set before parsing, so that --frames can still override it.
  options.frames = 3;
  bool hidden = false;
  demo::AddDemoOptions(app, options);
  app.add_flag("--hidden", hidden, "do not show the window");
  // The macro returns from main by itself for --help or a bad argument.
  CLI11_PARSE(app, argc, argv);
  const std::string& screenshot = options.screenshot;
  const int frames = options.frames;

  RenderConfig cfg;
  if (!demo::DemoRenderConfig(options, "render_demo", cfg)) return 2;
  // DemoRenderConfig fills in only the size and vsync.
  cfg.hidden = hidden;

  EngineConfig ec;
  ec.headless = false;
  Engine engine(ec);
  // The engine takes ownership of the renderer; this plain pointer is for use only while the
  // engine lives.
  RenderSystem* renderer = demo::AddDemoRenderer(engine, cfg);
  if (!renderer) return 1;
  BuildScene();

  if (!screenshot.empty()) {
    engine.RunFrames(frames);
    Log::Info(Str("render_demo: ", renderer->lastDrawCalls(), " draw calls in the last frame"));
    return renderer->SaveScreenshot(screenshot) ? 0 : 1;
  }
  // Interactive: run until the window is closed.
  // Nothing else reads window events here, so the demo handles closing itself.
  while (!engine.QuitRequested()) {
    SDL_Event ev;
    // Empties the whole event queue before each frame. After a quit request the frame below still
    // runs, and the loop ends at its next test.
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) engine.RequestQuit();
    engine.Frame();
  }
  return 0;
}
