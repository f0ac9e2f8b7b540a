// OverrideBone: hides a bone and what hangs on it by scaling it to zero, after the pose of
// the frame has been applied (a skin without a part another skin has).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

class OverrideBone : public engine::Component {
 public:
  ENGINE_COMPONENT(OverrideBone)

  void OnEnable() override { Hide(); }
  void LateUpdate() override { Hide(); }

 private:
  void Hide() { transform()->SetLocalScale(engine::Vector3::zero()); }
};

}  // namespace game
