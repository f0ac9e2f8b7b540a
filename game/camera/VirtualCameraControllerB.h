// VirtualCameraControllerB: owns the switchable chase cameras. The enabled one follows and
// looks at the orbit pivot (CameraRotator); switching lets the brain blend from the old one
// to the new, with collision avoidance off during the blend. It applies the field-of-view
// option and the third- or first-person follow distance.
#pragma once

#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraCollision.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "orvextension/Singleton.h"

namespace game {

class VirtualCameraControllerB : public OrvExtension::Singleton<VirtualCameraControllerB> {
 public:
  ENGINE_COMPONENT(VirtualCameraControllerB)
  void Reflect(engine::FieldVisitor& v) override {
    v("cameras", cameras);
    v("minFOV", minFOV);
    v("maxFOV", maxFOV);
  }

  std::vector<engine::Ref<engine::VirtualCamera>> cameras;
  float minFOV = 50.0f;
  float maxFOV = 75.0f;

  engine::CameraBrain* mainCamera() const { return brain.get(); }
  engine::VirtualCamera* currentCamera() const { return current.get(); }
  int currentCameraIndex() const { return currentIndex; }
  const std::vector<engine::Ref<engine::CameraCollision>>& colliders() const { return collisionList; }
  // The brain's default blend, seconds (0 without a brain).
  float TimeChangeCamera() const;

  // Optionally switches camera; collisions off until the blend is over; the current camera
  // follows and looks at `target`.
  void SetCameraFollow(engine::Transform* target, bool switchCam);
  // The next camera of the list (after the last, the first) becomes the only enabled one.
  void SwitchCamera();
  void ToggleCollider(bool value);
  void SetFOV(float value);
  void UpdateFovSetting(float percent);
  // Follow distance 10 m (third person) or 0 (first person) on every camera.
  void ToggleView(bool isThirdPerson);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void SetUp() override;

 private:
  engine::Ref<engine::CameraBrain> brain;
  engine::Ref<engine::VirtualCamera> current;
  int currentIndex = 0;
  std::vector<engine::Ref<engine::CameraCollision>> collisionList;
  engine::RoutineHandle colliderRestore;
};

}  // namespace game
