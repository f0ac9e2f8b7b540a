// A picture of the loading screen for checking it by eye, its bar about a third full.
// Skipped unless BP_SHOT_DIR names a folder; then, under a display, it writes Loading.png:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='LoadingShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/appstart/LoadingGUI.h"
#include "orvextension/gui/GUIController.h"
#include "tests/api/FakeServices.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

class LoadingShot : public game_data_test::DataFixture {};

TEST_F(LoadingShot, BarPartlyFull) {
  std::string dir;
  BP_SHOT_DIR_OR_SKIP(dir);
  engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
  fake_services::Provide<API::Ads::IAds, fake_services::Ads>()->aoaSettled = [] { return false; };
  {
    engine::EngineConfig config;
    config.headless = false;
    engine::Engine eng(config);
    engine::RenderSystem* renderer = bptest::AddWindowRenderer(eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* loading = OrvExtension::GUI::GUIController::Ins()->Open<API::LoadingGUI>();
    ASSERT_NE(loading, nullptr);
    for (int i = 0; i < 240; ++i) eng.Frame();
    EXPECT_GT(loading->Fill(), 0.25f);
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/Loading.png"));
  }
  OrvExtension::Services<API::Ads::IAds>::Reset();
}

}  // namespace
}  // namespace game
