// gui_demo: opens a test screen through the screen manager, with a fade on its root, a
// card sliding up and a star scaling in, over a stand-in game view. --screenshot PATH
// renders --frames N frames of the opening (part-way by default), writes the last and exits.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/demo/DemoWindow.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/GUIController.h"

using namespace engine;

namespace demo {

// The screen of the demo template: it gives its panels rounded sprites drawn in code.
class DemoGUI : public OrvExtension::GUI::BasePopupGUI {
 public:
  ENGINE_COMPONENT(DemoGUI)
  void Reflect(FieldVisitor& v) override {
    BasePopupGUI::Reflect(v);
    v("panels", panels);
  }
  std::vector<Ref<Image>> panels;

 protected:
  void SetUp() override {
    BasePopupGUI::SetUp();
    auto rounded = SpriteFactory::RoundedPanel(28);
    for (const auto& panel : panels)
      if (panel) panel->SetSprite(rounded);
    if (Transform* star = transform()->Find("Dim/Card/Star"))
      star->gameObject()->GetComponent<Image>()->SetSprite(SpriteFactory::Icon(IconKind::Star, 256));
    if (Transform* x = transform()->Find("Dim/Card/CloseButton/X"))
      x->gameObject()->GetComponent<Text>()->SetText("");
    if (Transform* close = transform()->Find("Dim/Card/CloseButton")) {
      GameObject* icon = GameObject::Create("Icon");
      icon->transform()->SetParent(close, false);
      auto* rt = icon->AddComponent<RectTransform>();
      rt->SetSizeDelta({48, 48});
      auto* image = icon->AddComponent<Image>();
      image->SetSprite(SpriteFactory::Icon(IconKind::Cross, 96));
      image->raycastTarget = false;
    }
  }
};
ORV_REGISTER_GUI(DemoGUI)

// A stand-in for the game behind the screen: sky, ground and a HUD line.
void BuildBackdrop() {
  GameObject* root = GameObject::Create("Backdrop");
  root->AddComponent<RectTransform>();
  root->AddComponent<CanvasScaler>();
  root->AddComponent<Canvas>();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Transform* c = root->transform();
  RectTransform::Create("Sky", c, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>()->SetColor(Color(0.45f, 0.7f, 0.95f));
  RectTransform::Create("Ground", c, {0, 0}, {1, 0.3f}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>()->SetColor(
      Color(0.35f, 0.6f, 0.3f));
  for (int i = 0; i < 5; ++i) {
    auto* block = RectTransform::Create("Block", c, {0.5f, 0.3f}, {0.5f, 0.3f}, {-280.0f + i * 140.0f, 60.0f + (i % 2) * 60.0f},
                       {110, 120.0f + (i % 2) * 120.0f});
    block->gameObject()->AddComponent<Image>()->SetColor(Color(0.6f, 0.45f, 0.3f));
  }
  auto* hud = RectTransform::Create("Hud", c, {0, 1}, {1, 1}, {0, -60}, {-40, 80})->gameObject()->AddComponent<Text>();
  hud->SetText("STAGE 11   00:42");
  hud->fontSize = 44;
  hud->bold = true;
  hud->alignment = TextAnchor::MiddleCenter;
}

}  // namespace demo

int main(int argc, char** argv) {
  CLI::App app{"Screen framework test screen"};
  engine::demo::DemoOptions options;
  options.frames = 14;  // part-way into the opening
  std::string resources = std::string(BP_SOURCE_DIR) + "/tests/fixtures/gui/resources";
  engine::demo::AddDemoOptions(app, options);
  app.add_option("--resources", resources, "folder holding GUI/DemoGUI.json");
  CLI11_PARSE(app, argc, argv);
  const std::string& screenshot = options.screenshot;
  const int frames = options.frames;

  RenderConfig cfg;
  if (!engine::demo::DemoRenderConfig(options, "gui_demo", cfg)) return 2;
  EngineConfig ec;
  ec.headless = false;
  // Fixed frames for screenshots (the same part-way pose on every run), the clock otherwise.
  ec.fixedFrameTime = screenshot.empty() ? 0.0 : 1.0 / 60.0;
  Engine engine(ec);
  engine.AddSystem(std::make_unique<InputSystem>(), engine::SystemOrder::Input);
  RenderSystem* renderer = engine::demo::AddDemoRenderer(engine, cfg);
  if (!renderer) return 1;
  Resources::SetRoot(resources);

  ::demo::BuildBackdrop();
  engine.RunFrames(1);
  auto* screen = OrvExtension::GUI::GUIController::Ins()->Open<::demo::DemoGUI>();
  if (!screen) return 1;

  if (!screenshot.empty()) {
    engine.RunFrames(frames);
    Log::Info(Str("gui_demo: ", frames, " frames into the opening; alpha ",
                  screen->GetComponent<CanvasGroup>()->alpha));
    return renderer->SaveScreenshot(screenshot) ? 0 : 1;
  }
  while (!engine.QuitRequested()) engine.Frame();
  return 0;
}
