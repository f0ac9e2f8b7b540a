// A zone in which the booster manager must not interrupt the player with its fall-help offer:
// it counts the rider in on entering and out on leaving (nested zones add up).
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace game {

class BlockPopupArea : public engine::Component {
 public:
  ENGINE_COMPONENT(BlockPopupArea)

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
