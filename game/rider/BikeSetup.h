// BikeSetup: marks the root of a bike model while rigging it; no behaviour in the game.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace game {

class BikeSetup : public engine::Component {
 public:
  ENGINE_COMPONENT(BikeSetup)
};

}  // namespace game
