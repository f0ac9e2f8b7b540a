/*
 * Each frame the wheel turns by the controller model's speed fraction times maxSpeed, so half
 * speed at the default 1000 gives 500 degrees per second; without a controller it holds still.
 */
#include "game/rider/BikeWheel.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/rider/BikeModel.h"

namespace game {

void BikeWheel::ResetRotation() {
  engine::Vector3 euler = transform()->localEulerAngles();
  euler.x = originalRotation;
  transform()->SetLocalEulerAngles(euler);
}

void BikeWheel::Update() {
  BikeModel* model = Controller();
  if (!model) return;
  speed = model->SpeedPercent() * maxSpeed;
  float step = engine::Time::deltaTime() * speed;
  transform()->Rotate(engine::Vector3::right(), reverse ? -step : step, engine::Space::Self);
}

ENGINE_REGISTER_COMPONENT(BikeWheel)

}  // namespace game
