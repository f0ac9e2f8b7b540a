// Pictures of the rider on its bike under the chase camera, and of the bikes side by side,
// for checking the models by eye. Skipped unless BP_SHOT_DIR names a folder; then, under a
// display (Xvfb), it writes rider_chase.png, rider_front.png, rider_dead.png,
// rider_jetpack.png, bikes.png and skins.png there:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='VisualsScreenshot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <string>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraCollision.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/camera/CameraRotator.h"
#include "game/camera/VirtualCameraControllerB.h"
#include "tests/game/visuals/RiderRig.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Puts one primitive into the current scene. The engine must already exist, so both picture
// routines build theirs before any scenery.
void Ground(const Vector3& position, const Vector3& scale, engine::PrimitiveType type, const Color& color,
            const Vector3& euler = Vector3::zero()) {
  GameObject* go = GameObject::Create("Scenery");
  go->transform()->SetPosition(position);
  go->transform()->SetEulerAngles(euler);
  go->transform()->SetLocalScale(scale);
  engine::AddPrimitive(go, type, color);
}

// Sky, ambient light, sun, floor and road are common to all the pictures. With `props` false the
// ramp and the box are left out, which keeps the background of the line-ups plain.
void Scenery(bool props = true) {
  engine::RenderSettings::SetSkybox(engine::Material::CreateSky({0.35f, 0.6f, 0.95f, 1.0f}, {0.85f, 0.92f, 1.0f, 1.0f},
                                                                {0.6f, 0.65f, 0.7f, 1.0f}));
  engine::RenderSettings::SetAmbientLight({0.45f, 0.48f, 0.55f, 1.0f});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50.0f, -40.0f, 0.0f});
  sun->AddComponent<engine::Light>()->SetIntensity(1.1f);
  Ground({0, 0, 0}, {6, 1, 8}, engine::PrimitiveType::Plane, {0.42f, 0.62f, 0.36f, 1});
  // Centred at 0.01 with a height of 0.02, the road runs from 0 to 0.02, so its top lies just
  // above the plane instead of fighting it for the same depth.
  Ground({0, 0.01f, 10}, {2.2f, 0.02f, 40}, engine::PrimitiveType::Cube, {0.55f, 0.55f, 0.58f, 1});
  if (!props) return;
  Ground({-4, 0.75f, 9}, {3, 1.5f, 4}, engine::PrimitiveType::Ramp, {0.88f, 0.46f, 0.18f, 1});
  Ground({4, 1, 14}, {2, 2, 2}, engine::PrimitiveType::Cube, {0.23f, 0.48f, 0.84f, 1});
}

// The folder is read in SetUp, not in the tests, so a skip there keeps the test body from running
// and no window is opened.
struct VisualsScreenshotTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    BP_SHOT_DIR_OR_SKIP(dir);
  }
};

// The frames run first so that the camera and the animations can move towards their new targets
// before the picture is taken. A failed ASSERT returns from this helper only: the calling test
// goes on to its next picture.
void Shoot(engine::Engine& engine, engine::RenderSystem* renderer, const std::string& file, int frames) {
  engine.RunFrames(frames);
  ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;
}

// Four pictures from one running scene. Camera orbit, animator state and rider position carry over
// from each shot to the next, so changing their order changes the pictures.
TEST_F(VisualsScreenshotTest, RiderUnderTheChaseCamera) {
  engine::EngineConfig config;
  config.headless = false;
  engine::Engine engine(config);
  engine::RenderSystem* renderer = bptest::AddWindowRenderer(engine);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  Scenery();

  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>()->SetFarClipPlane(300.0f);
  auto* brain = camera->AddComponent<engine::CameraBrain>();
  brain->SetDefaultBlendTime(0.5f);

  GameObject* rider = GameObject::Create("Rider");
  rider->transform()->SetEulerAngles({0.0f, 20.0f, 0.0f});
  GameObject* followPoint = GameObject::Create("FollowPoint");
  followPoint->transform()->SetParent(rider->transform(), false);
  // A local offset, so the point follows the rider: when the jetpack shot lifts the rider to
  // height 2, the point is at 3.5.
  followPoint->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
  BikerGraphic* graphic = visuals_test::MakeHolder("Graphic", rider->transform());
  graphic->ChangeModel(visuals_test::Skin("Rookie").get());
  graphic->ChangeBike(visuals_test::Bike("Classic").get());

  // Declared outside the block because the later shots orbit the camera through it.
  CameraRotator* rotator = nullptr;
  {
    // The batch lasts to the end of the block. By then the controller has both cameras and the
    // rotator has its two follow targets.
    engine::Engine::CreationBatch batch;
    GameObject* rig = GameObject::Create("CameraController");
    auto* controller = rig->AddComponent<VirtualCameraControllerB>();
    // Both chase cameras get the same body settings, so a change of camera alone does not alter
    // distance or side offset.
    for (int i = 0; i < 2; ++i) {
      GameObject* vc = GameObject::Create("Chase" + std::to_string(i));
      vc->transform()->SetParent(rig->transform());
      auto* virtualCamera = vc->AddComponent<engine::VirtualCamera>();
      engine::ChaseBody body;
      body.cameraDistance = 6.0f;
      body.cameraSide = 0.5f;
      virtualCamera->SetBody(body);
      vc->AddComponent<engine::CameraCollision>();
      controller->cameras.emplace_back(virtualCamera);
    }
    GameObject* pivot = GameObject::Create("CameraRotator");
    rotator = pivot->AddComponent<CameraRotator>();
    rotator->followRoot = rider->transform();
    rotator->followPoint = followPoint->transform();
  }

  // Gives the bike and the rider's animator the same angle and ground state, so that the two agree
  // in the picture. Bike and model are looked up on each call because the last shot swaps both; a
  // pointer kept from the first call would miss the new ones.
  auto drive = [&](bool alive, float angle, bool grounded) {
    BikeModel* bike = graphic->Bike();
    bike->SetIsMoving(true);
    bike->SetIsAlive(alive);
    bike->SetIsGrounded(grounded);
    bike->SetAngleWeight(angle);
    bike->SetSpeedPercent(0.7f);
    graphic->SetMoveSpeed(1.0f);
    graphic->CurrentModel()->Animator()->targetAngle = angle;
    graphic->CurrentModel()->Animator()->targetGroundWeight = grounded ? 1.0f : 0.0f;
  };

  drive(true, 0.35f, true);
  Shoot(engine, renderer, dir + "/rider_chase.png", 90);

  // Orbit round to the front-left to see the face and the hands on the grips.
  rotator->UpdateInput({560.0f, 40.0f});
  Shoot(engine, renderer, dir + "/rider_front.png", 90);

  // `drive` marks only the bike as dead; the rider's own animation has to be switched separately.
  graphic->CurrentModel()->Animator()->SwitchState(AnimationState::Die);
  drive(false, 0.35f, true);
  rotator->UpdateInput({-200.0f, -20.0f});
  Shoot(engine, renderer, dir + "/rider_dead.png", 120);

  graphic->ChangeModel(visuals_test::Skin("Astro").get());
  graphic->ChangeBike(visuals_test::Bike("Jetpack").get());
  // The reset comes before `drive`, which then sets the states this picture needs. In the other
  // order the reset could wipe them.
  graphic->Bike()->ResetStates();
  rider->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  drive(true, 0.2f, false);
  Shoot(engine, renderer, dir + "/rider_jetpack.png", 90);
}

// Six stands in two columns, seen from the side: the five bikes and the jetpack, or the six
// skins each on a bike.
void LineUp(const std::string& file, bool skins) {
  // Each line-up has its own engine, so nothing is left over from another picture.
  engine::EngineConfig config;
  config.headless = false;
  engine::Engine engine(config);
  engine::RenderSystem* renderer = bptest::AddWindowRenderer(engine);
  ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
  Scenery(false);

  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  auto* lens = camera->AddComponent<engine::Camera>();
  lens->SetFieldOfView(38.0f);
  // The camera rises with the rows: the top stand is at 4.0 for bikes alone and at 4.8 with skins.
  camera->transform()->SetPosition({0.0f, skins ? 4.0f : 3.0f, -15.0f});
  camera->transform()->SetEulerAngles({6.0f, 0.0f, 0.0f});

  const char* bikes[] = {"Classic", "BMX", "Mountain", "RoadRacer", "Chopper", "Jetpack"};
  const char* riders[] = {"Rookie", "Racer", "Ninja", "Pirate", "Robot", "Astro"};
  const float rowHeight = skins ? 2.3f : 1.9f;
  for (int i = 0; i < 6; ++i) {
    const float x = (i % 2 == 0) ? -1.3f : 1.3f;
    // Integer division gives the row, counted from the top. For bikes alone, i = 0 gives 0.2 + 1.9
    // * 2 = 4.0 and i = 5 gives 0.2, the bottom row; even indices go left, odd ones right.
    const float y = 0.2f + rowHeight * static_cast<float>(2 - i / 2);
    // The slab's centre is half its thickness below y, so its top is level with the stand's
    // origin.
    Ground({x, y - 0.05f, 0.0f}, {2.3f, 0.1f, 0.8f}, engine::PrimitiveType::Cube, {0.3f, 0.3f, 0.34f, 1});
    GameObject* stand = GameObject::Create(std::string("Stand") + bikes[i]);
    stand->transform()->SetPosition({x, y, 0.0f});
    stand->transform()->SetEulerAngles({0.0f, -90.0f, 0.0f});
    BikerGraphic* graphic = visuals_test::MakeHolder(bikes[i], stand->transform());
    if (skins) graphic->ChangeModel(visuals_test::Skin(riders[i]).get());
    // The modulo keeps skins off the last entry, the jetpack: the sixth rider, i = 5, wraps round
    // to the first bike.
    graphic->ChangeBike(visuals_test::Bike(skins ? bikes[i % 5] : bikes[i]).get());
    graphic->Bike()->SetIsMoving(false);
  }
  Shoot(engine, renderer, file, 30);
}

TEST_F(VisualsScreenshotTest, FiveBikesSideBySide) { LineUp(dir + "/bikes.png", false); }

TEST_F(VisualsScreenshotTest, SixSkinsOnTheirBikes) { LineUp(dir + "/skins.png", true); }

}  // namespace
