/*
 * Keeps one virtual camera of a list enabled and hands it the target to follow. SetUp fills the
 * state the other methods use, so it has to come first. SetCameraFollow can step to the next
 * camera and holds collision avoidance off for the length of the blend. Field of view and distance
 * go to all listed cameras, so the next one in turn already has them.
 */
#include "game/camera/VirtualCameraControllerB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/data/DataManagerB.h"

namespace game {

void VirtualCameraControllerB::SetUp() {
  engine::Camera* main = engine::Camera::main();
  brain = main ? main->GetComponent<engine::CameraBrain>() : nullptr;
  if (!brain) brain = engine::GameObject::FindObjectOfType<engine::CameraBrain>();
  if (!brain)
    engine::Log::Warning("[VirtualCameraControllerB] no CameraBrain on the main camera; add one so the "
                         "virtual cameras drive the view");
  collisionList.clear();
  for (engine::CameraCollision* c : gameObject()->GetComponentsInChildren<engine::CameraCollision>(true))
    collisionList.emplace_back(c);
  currentIndex = 0;
  current = cameras.empty() ? nullptr : cameras[0].get();
  if (!current) {
    engine::Log::Error("[VirtualCameraControllerB] the camera list is empty (or its first entry is missing); "
                       "list the chase cameras in 'cameras'");
    return;
  }
  // All are switched off before the first is switched on, so just one stays enabled whatever state
  // they were saved in.
  for (auto& camera : cameras)
    if (camera) camera->SetEnabled(false);
  current->SetEnabled(true);
}

void VirtualCameraControllerB::OnEnable() {
  // The event reports only later changes, so the stored setting is applied here. With limits of 40
  // and 80, a setting of 0.25 gives 50.
  SetFOV(minFOV + DataManagerB::FOVSeting() * (maxFOV - minFOV));
  DataManagerB::OnChangeFOV.Add(this, [this](float percent) { UpdateFovSetting(percent); });
}

void VirtualCameraControllerB::OnDisable() { DataManagerB::OnChangeFOV.RemoveAll(this); }

// Without a brain there is no blend to wait for, and avoidance is restored with no delay.
float VirtualCameraControllerB::TimeChangeCamera() const { return brain ? brain->defaultBlendTime() : 0.0f; }

void VirtualCameraControllerB::SetCameraFollow(engine::Transform* target, bool switchCam) {
  // Switching comes first, so that the target below goes to the newly enabled camera. Without a
  // switch the current camera is retargeted, and avoidance still pauses.
  if (switchCam) SwitchCamera();
  ToggleCollider(false);
  // Only the latest switch decides when avoidance comes back.
  StopCoroutine(colliderRestore);
  colliderRestore = Invoke([this] { ToggleCollider(true); }, TimeChangeCamera(), /*realtime=*/true);
  if (engine::VirtualCamera* camera = current.get()) {
    camera->SetFollow(target);
    camera->SetLookAt(target);
  }
}

void VirtualCameraControllerB::SwitchCamera() {
  if (cameras.empty()) return;
  if (engine::VirtualCamera* old = current.get()) old->SetEnabled(false);
  // Wraps round: three cameras run 0, 1, 2, 0. A single camera is switched off and on again.
  currentIndex = (currentIndex + 1) % static_cast<int>(cameras.size());
  current = cameras[currentIndex].get();
  if (engine::VirtualCamera* next = current.get()) next->SetEnabled(true);
}

void VirtualCameraControllerB::ToggleCollider(bool value) {
  for (auto& collider : collisionList)
    if (collider) collider->SetEnabled(value);
}

void VirtualCameraControllerB::SetFOV(float value) {
  for (auto& camera : cameras)
    if (camera) camera->SetFieldOfView(value);
}

void VirtualCameraControllerB::UpdateFovSetting(float percent) { SetFOV(minFOV + (maxFOV - minFOV) * percent); }

void VirtualCameraControllerB::ToggleView(bool isThirdPerson) {
  for (auto& camera : cameras)
    if (camera) camera->SetCameraDistance(isThirdPerson ? 10.0f : 0.0f);
}

ENGINE_REGISTER_COMPONENT(VirtualCameraControllerB)

}  // namespace game
