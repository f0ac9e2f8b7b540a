// The chase camera: drags within the pitch limits, the swing back behind the rider, refocus
// with its camera switch and collision pause, and the field of view and sensitivity options.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraCollision.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "game/camera/CameraRotator.h"
#include "game/camera/FollowCameraObjectB.h"
#include "game/camera/UITouchPanelB.h"
#include "game/camera/VirtualCameraControllerB.h"
#include "game/data/DataManagerB.h"
#include "tests/engine/storage/StorageTestSupport.h"

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Yaw difference folded into [0, 180].
float YawGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

struct CameraControlTest : ::testing::Test {
  std::filesystem::path file;
  engine::SettingsStore store;
  std::unique_ptr<engine::Engine> engine;
  GameObject* rider = nullptr;
  GameObject* followPoint = nullptr;
  engine::CameraBrain* brain = nullptr;
  VirtualCameraControllerB* controller = nullptr;
  CameraRotator* rotator = nullptr;

  void SetUp() override {
    file = engine::test::FreshTestPath("camera-control", ".db");
    ASSERT_TRUE(store.Open(file));
    engine::PlayerPrefs::Use(&store);
    engine = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine.reset();
    engine::PlayerPrefs::Use(nullptr);
    store.Close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  }

  // The scene's camera rig: a brain on the main camera, `count` chase cameras with collision
  // avoidance under the controller, and the orbit pivot on the rider's follow point.
  void Build(int count = 2, bool refocus = true) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    brain = camera->AddComponent<engine::CameraBrain>();
    brain->SetDefaultBlendTime(0.5f);
    rider = GameObject::Create("Rider");
    rider->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    followPoint = GameObject::Create("FollowPoint");
    followPoint->transform()->SetParent(rider->transform(), false);
    followPoint->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});

    engine::Engine::CreationBatch batch;
    GameObject* rig = GameObject::Create("CameraController");
    controller = rig->AddComponent<VirtualCameraControllerB>();
    controller->minFOV = 50.0f;
    controller->maxFOV = 70.0f;
    for (int i = 0; i < count; ++i) {
      GameObject* vc = GameObject::Create("Chase" + std::to_string(i));
      vc->transform()->SetParent(rig->transform());
      auto* virtualCamera = vc->AddComponent<engine::VirtualCamera>();
      engine::ChaseBody body;
      body.cameraDistance = 6.0f;
      body.damping = Vector3::zero();
      virtualCamera->SetBody(body);
      vc->AddComponent<engine::CameraCollision>();
      controller->cameras.emplace_back(virtualCamera);
    }
    GameObject* pivot = GameObject::Create("CameraRotator");
    rotator = pivot->AddComponent<CameraRotator>();
    rotator->followRoot = rider->transform();
    rotator->followPoint = followPoint->transform();
    rotator->refocus = refocus;
    rotator->baseRotateStrength = 0.2f;
    rotator->rotateStrengthRange = 0.1f;
    rotator->timeToRefocus = 1.0f;
  }

  Vector3 PivotEuler() const { return rotator->transform()->eulerAngles(); }
};

TEST_F(CameraControlTest, DragsStopAtThePitchLimitsAndYawIsNeverWrapped) {
  Build();
  // Sensitivity 0.5 by default: 0.2 degrees a pixel.
  EXPECT_FLOAT_EQ(rotator->rotateStrength(), 0.2f);
  UITouchPanelB::OnChangeInput.Invoke({0.0f, -1000.0f});  // finger down: look down
  EXPECT_FLOAT_EQ(rotator->targetAngle().x, 88.0f);
  UITouchPanelB::OnChangeInput.Invoke({0.0f, 2000.0f});
  EXPECT_FLOAT_EQ(rotator->targetAngle().x, -88.0f);
  for (int i = 0; i < 6; ++i) UITouchPanelB::OnChangeInput.Invoke({500.0f, 0.0f});
  EXPECT_FLOAT_EQ(rotator->targetAngle().y, 90.0f + 600.0f);
  EXPECT_FLOAT_EQ(rotator->targetAngle().z, 0.0f);
  engine->RunFrames(120);
  // The pivot shows the rotation the target describes: 690 degrees is 330.
  EXPECT_LT(Quaternion::Angle(rotator->transform()->rotation(), Quaternion::Euler(-88.0f, 330.0f, 0.0f)), 0.5f);
}

TEST_F(CameraControlTest, SwingsBackBehindTheMovingRiderAfterTheQuietTime) {
  Build();
  engine->RunFrames(2);
  UITouchPanelB::OnChangeInput.Invoke({250.0f, 0.0f});  // 50 degrees to the right
  rotator->SetNeedRefocus(true);
  engine->RunFrames(45);  // 0.75 s: still held by the drag
  EXPECT_LT(YawGap(PivotEuler().y, 140.0f), 2.0f);
  engine->RunFrames(240);
  EXPECT_LT(YawGap(PivotEuler().y, 90.0f), 1.0f);
  EXPECT_NEAR(PivotEuler().x, 18.0f, 0.5f);
  // The chase camera sits behind the rider, looking along its heading.
  Vector3 toRider = followPoint->transform()->position() - brain->transform()->position();
  EXPECT_GT(Vector3::Dot(toRider.normalized(), rider->transform()->forward()), 0.9f);

  // A standing rider leaves the view where the player put it.
  rotator->SetNeedRefocus(false);
  UITouchPanelB::OnChangeInput.Invoke({-250.0f, 0.0f});
  engine->RunFrames(300);
  EXPECT_LT(YawGap(PivotEuler().y, 40.0f), 1.0f);
}

TEST_F(CameraControlTest, WithoutRefocusTheViewStaysWhereItWasDragged) {
  Build(2, /*refocus=*/false);
  UITouchPanelB::OnChangeInput.Invoke({250.0f, 0.0f});
  rotator->SetNeedRefocus(true);
  engine->RunFrames(300);
  EXPECT_LT(YawGap(PivotEuler().y, 140.0f), 1.0f);
  rotator->Refocus();  // a stage start still puts it behind the rider at once
  EXPECT_LT(YawGap(PivotEuler().y, 90.0f), 0.01f);
}

TEST_F(CameraControlTest, DragAfterASwingFromBelowContinuesFromThere) {
  Build();
  UITouchPanelB::OnChangeInput.Invoke({0.0f, 200.0f});  // look up from below: pitch -22
  engine->RunFrames(120);
  rotator->SetNeedRefocus(true);
  engine->RunFrames(3);  // quiet time long over: the swing has begun
  const float pitch = rotator->targetAngle().x;
  EXPECT_LT(pitch, 0.0f);
  UITouchPanelB::OnChangeInput.Invoke({0.0f, 0.2f});  // a nudge, not a flip to +88
  EXPECT_NEAR(rotator->targetAngle().x, pitch - 0.04f, 1e-3f);
}

TEST_F(CameraControlTest, RefocusCutsToTheNextCameraWithCollisionsOffForTheBlend) {
  Build();
  engine->RunFrames(2);
  EXPECT_EQ(controller->currentCameraIndex(), 1);  // the pivot refocused once when enabled
  EXPECT_EQ(controller->currentCamera()->follow(), rotator->transform());
  engine->RunFrames(60);
  for (auto& collider : controller->colliders()) EXPECT_TRUE(collider->enabled());

  rotator->Refocus();
  EXPECT_EQ(controller->currentCameraIndex(), 0);
  EXPECT_TRUE(controller->cameras[0]->enabled());
  EXPECT_FALSE(controller->cameras[1]->enabled());
  EXPECT_EQ(controller->currentCamera()->lookAt(), rotator->transform());
  for (auto& collider : controller->colliders()) EXPECT_FALSE(collider->enabled());
  // Paused game: the blend's wait is real time, so it still ends.
  engine::Time::SetTimeScale(0.0f);
  engine->RunFrames(20);
  for (auto& collider : controller->colliders()) EXPECT_FALSE(collider->enabled());
  engine->RunFrames(20);
  for (auto& collider : controller->colliders()) EXPECT_TRUE(collider->enabled());
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CameraControlTest, OneCameraSwitchesToItself) {
  Build(1);
  engine->RunFrames(1);
  controller->SwitchCamera();
  EXPECT_EQ(controller->currentCameraIndex(), 0);
  EXPECT_TRUE(controller->cameras[0]->enabled());
  EXPECT_EQ(brain->activeVirtualCamera(), controller->cameras[0].get());
}

TEST_F(CameraControlTest, FieldOfViewAndSensitivityFollowTheOptions) {
  DataManagerB::SetFOVSeting(0.25f);
  DataManagerB::SetSensitiveSeting(0.0f);
  Build();
  for (auto& camera : controller->cameras) EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.0f);
  EXPECT_FLOAT_EQ(rotator->rotateStrength(), 0.1f);

  struct Case {
    float setting, fov, strength;
  };
  for (const Case& c : {Case{0.0f, 50.0f, 0.1f}, Case{0.5f, 60.0f, 0.2f}, Case{1.0f, 70.0f, 0.3f}}) {
    DataManagerB::SetFOVSeting(c.setting);
    DataManagerB::SetSensitiveSeting(c.setting);
    for (auto& camera : controller->cameras) EXPECT_FLOAT_EQ(camera->fieldOfView(), c.fov) << c.setting;
    EXPECT_NEAR(rotator->rotateStrength(), c.strength, 1e-6f) << c.setting;
  }
  // The live camera's lens reaches the real camera.
  engine->RunFrames(2);
  EXPECT_FLOAT_EQ(brain->GetComponent<engine::Camera>()->fieldOfView(), 70.0f);
}

TEST_F(CameraControlTest, ToggleViewSetsDistanceAndPivotHeight) {
  Build();
  controller->ToggleView(false);
  for (auto& camera : controller->cameras) EXPECT_FLOAT_EQ(camera->cameraDistance(), 0.0f);
  rotator->ToggleView(false);
  EXPECT_FLOAT_EQ(followPoint->transform()->localPosition().y, 3.0f);
  controller->ToggleView(true);
  rotator->ToggleView(true);
  for (auto& camera : controller->cameras) EXPECT_FLOAT_EQ(camera->cameraDistance(), 10.0f);
  EXPECT_FLOAT_EQ(followPoint->transform()->localPosition().y, 1.5f);
}

TEST_F(CameraControlTest, BillboardFacesTheMainCamera) {
  Build();
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<FollowCameraObjectB>();
  engine->RunFrames(3);
  EXPECT_LT(Quaternion::Angle(label->transform()->rotation(), brain->transform()->rotation()), 0.5f);
}

}  // namespace
