#include "game/camera/FollowCameraObjectB.h"

#include "engine/core/Transform.h"

namespace game {

void FollowCameraObjectB::OnEnable() { _camera = engine::Camera::main(); }

void FollowCameraObjectB::Update() {
  // The main camera may come later than the label (scene load order).
  if (!_camera) _camera = engine::Camera::main();
  if (engine::Camera* camera = _camera.get()) transform()->SetRotation(camera->transform()->rotation());
}

ENGINE_REGISTER_COMPONENT(FollowCameraObjectB)

}  // namespace game
