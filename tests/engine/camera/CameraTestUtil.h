// Small scene builders shared by the camera tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraCollision.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Core.h"

namespace engine::camera_test {

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

inline CameraBrain* MakeBrain(float blendTime = 2.0f) {
  GameObject* go = GameObject::Create("Main Camera");
  auto* brain = go->AddComponent<CameraBrain>();
  brain->SetDefaultBlendTime(blendTime);
  return brain;
}

// A camera standing on its own transform (no follow target, no aim).
inline VirtualCamera* MakeStillCamera(const char* name, int priority, const Vector3& position,
                                      const Quaternion& rotation = Quaternion::identity(), float fov = 60.0f) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPositionAndRotation(position, rotation);
  auto* cam = go->AddComponent<VirtualCamera>();
  cam->SetPriority(priority);
  cam->SetFieldOfView(fov);
  CameraAim aim;
  aim.mode = AimMode::BodyRotation;
  cam->SetAim(aim);
  return cam;
}

// A chase camera on `target` with rigid following unless damping is given.
inline VirtualCamera* MakeChaseCamera(const char* name, Transform* target, ChaseBody body) {
  GameObject* go = GameObject::Create(name);
  auto* cam = go->AddComponent<VirtualCamera>();
  cam->SetBody(body);
  cam->SetFollow(target);
  return cam;
}

inline ChaseBody RigidBody(float distance) {
  ChaseBody body;
  body.cameraDistance = distance;
  body.damping = Vector3::zero();
  return body;
}

}  // namespace engine::camera_test
