// FollowCameraObjectB: a billboard; the object takes the main camera's rotation every frame
// so that labels and sprites face the view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"

namespace game {

class FollowCameraObjectB : public engine::Component {
 public:
  ENGINE_COMPONENT(FollowCameraObjectB)

  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::Camera> _camera;
};

}  // namespace game
