// BikePart: base of the parts of a bike model that move with the rider's state (rotators,
// wheels, the crank). The model makes itself their Controller when it is first enabled; a
// part without a controller stays still.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace game {

class BikeModel;

class BikePart : public engine::Component {
 public:
  ENGINE_COMPONENT(BikePart)

  BikeModel* Controller() const { return controller.get(); }
  void SetController(BikeModel* model);

 private:
  engine::Ref<BikeModel> controller;
};

}  // namespace game
