// A picture of every pickup template on a strip of road, for checking them by eye. Skipped
// unless BP_SHOT_DIR names a folder; then, under a display (Xvfb), it writes pickups.png:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='PickupsShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Builds the scene by hand, places the templates along the road and saves one frame. It checks
// that they load and that the file is written; how they look is left to the person viewing the
// picture.
TEST(PickupsShot, EveryTemplateOnTheRoad) {
  std::string dir;
  // Fills in the folder or skips the test, and does so before any window is opened.
  BP_SHOT_DIR_OR_SKIP(dir);
  engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
  engine::EngineConfig config;
  // A picture needs a real window and a renderer, unlike the headless tests.
  config.headless = false;
  engine::Engine engine(config);
  engine::RenderSystem* renderer = bptest::AddWindowRenderer(engine);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  engine::TweenSystem::Install(engine);

  engine::RenderSettings::SetSkybox(engine::Material::CreateSky({0.35f, 0.6f, 0.95f, 1}, {0.85f, 0.92f, 1, 1},
                                                                {0.6f, 0.65f, 0.7f, 1}));
  engine::RenderSettings::SetAmbientLight({0.45f, 0.48f, 0.55f, 1});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -40, 0});
  sun->AddComponent<engine::Light>()->SetIntensity(1.1f);
  GameObject* road = GameObject::Create("Road");
  road->transform()->SetLocalScale({8, 0.5f, 30});
  // The road cube is 0.5 thick, so a centre at -0.25 puts its surface at y 0, where the pickups
  // stand. It reaches from z -7 to 23.
  road->transform()->SetPosition({0, -0.25f, 8});
  engine::AddPrimitive(road, engine::PrimitiveType::Cube, {0.55f, 0.55f, 0.58f, 1});

  const char* names[] = {"BoosterPoint", "SkinPoint", "Coin", "WatchAdsTrigger", "BlockPopupArea"};
  // The five land at z 2, 5.5, 9, 12.5 and 16, alternating left and right so that none hides the
  // next. The bound must match the length of names.
  for (int i = 0; i < 5; ++i) {
    auto prefab = engine::Resources::Load<engine::Prefab>(std::string("Prefabs/Level/Pickups/") + names[i]);
    ASSERT_NE(prefab, nullptr) << names[i];
    float x = (i % 2 == 0) ? -1.8f : 1.8f;
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address. The coin is raised to hang above the road.
    float y = names[i] == std::string("Coin") ? 0.8f : 0.0f;
    ASSERT_NE(engine::Instantiate(prefab, {x, y, 2.0f + 3.5f * i}, engine::Quaternion::identity()), nullptr);
  }

  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>()->SetFarClipPlane(200);
  camera->transform()->SetPosition({0, 4.5f, -5});
  camera->transform()->LookAt(Vector3(0, 0.5f, 8));
  // Gives the new objects some frames to start and be drawn before the picture is taken.
  engine.RunFrames(20);
  ASSERT_TRUE(renderer->SaveScreenshot(dir + "/pickups.png"));
}

}  // namespace
