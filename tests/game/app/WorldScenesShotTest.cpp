// Pictures of the world scenes for checking the stages by eye: for each world, a view
// from above and behind each stage's start point. Skipped unless BP_SHOT_DIR names a
// folder; then, under a display, it writes <World>_stage<n>.png there:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='WorldScenesShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/game/ShotSupport.h"

#include <cstdlib>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/data/WorldData.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

TEST(WorldScenesShot, EachStageFromBehindItsStartPoint) {
  const char* env = std::getenv("BP_SHOT_DIR");
  if (!env || !*env) GTEST_SKIP() << "set BP_SHOT_DIR (and run under a display) to write the pictures";
  const std::string dir = env;
  for (std::string world : {"Meadow", "Canyon"}) {
    engine::EngineConfig config;
    config.headless = false;
    engine::Engine eng(config);
    engine::RenderSystem* renderer = game::test::AddWindowRenderer(eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    ASSERT_NE(engine::SceneManager::LoadScene(world), nullptr);
    if (auto theme = engine::Resources::Load<ThemeConfigB>("Datas/Themes/" + world)) {
      if (theme->SkyboxMaterial) engine::RenderSettings::SetSkybox(theme->SkyboxMaterial);
      engine::RenderSettings::SetFogColor(theme->FogColor);
    }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>()->SetIntensity(1.1f);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60);
    camera->SetFarClipPlane(400);
    for (int i = 1; i <= 5; ++i) {
      GameObject* start = GameObject::Find("Stage" + std::to_string(i) + "/CheckPoint/StartPoint");
      ASSERT_NE(start, nullptr);
      const Vector3 p = start->transform()->position();
      cam->transform()->SetPosition(p + Vector3(9, 14, -12));
      cam->transform()->SetEulerAngles({32.0f, -18.0f, 0.0f});
      eng.RunFrames(3);
      const std::string file = dir + "/" + world + "_stage" + std::to_string(i) + ".png";
      ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
    }
  }
}

}  // namespace
}  // namespace game
