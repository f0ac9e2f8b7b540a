// Pictures of the world scenes for checking the stages by eye: for each world, a view
// from above and behind each stage's start point. Skipped unless BP_SHOT_DIR names a
// folder; then, under a display, it writes <World>_stage<n>.png there:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='WorldScenesShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/data/WorldData.h"
#include "game/gameplay/GameplayManagerB.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

TEST(WorldScenesShot, EachStageFromBehindItsStartPoint) {
  std::string dir;
  BP_SHOT_DIR_OR_SKIP(dir);
  for (std::string world : {"Meadow", "Canyon", "Glacier", "Skyline"}) {
    engine::EngineConfig config;
    config.headless = false;
    engine::Engine eng(config);
    engine::RenderSystem* renderer = bptest::AddWindowRenderer(eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    ASSERT_NE(engine::SceneManager::LoadScene(world), nullptr);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>()->SetIntensity(1.1f);
    // The world's whole look, as its load applies it.
    auto* gameplay = GameObject::Create("Gameplay")->AddComponent<GameplayManagerB>();
    gameplay->SetTheme(engine::Resources::Load<ThemeConfigB>("Datas/Themes/" + world).get());
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60);
    camera->SetFarClipPlane(400);
    for (int i = 1; i <= 6; ++i) {
      GameObject* start = GameObject::Find("Stage" + std::to_string(i) + "/CheckPoint/StartPoint");
      ASSERT_NE(start, nullptr);
      const Vector3 p = start->transform()->position();
      // Behind the rider, as the chase camera sees the stage.
      const engine::Quaternion facing = start->transform()->rotation();
      cam->transform()->SetPosition(p + facing * Vector3(0, 3, -5.5f));
      cam->transform()->SetRotation(facing * engine::Quaternion::Euler(15.0f, 0, 0));
      eng.RunFrames(3);
      const std::string file = dir + "/" + world + "_stage" + std::to_string(i) + ".png";
      ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
    }
  }
}

}  // namespace
}  // namespace game
