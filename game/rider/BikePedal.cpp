/*
 * Advances a free crank rotation each frame and eases the visible crank toward it, or toward
 * idleRotation when the model is missing or not moving.
 */
#include "game/rider/BikePedal.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/rider/BikeModel.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void BikePedal::ResetRotation() { rotation = Quaternion::AngleAxis(startRotation, Vector3::right()); }

void BikePedal::Update() {
  float dt = engine::Time::deltaTime();
  float step = dt * speed;
  // Normalizing keeps rounding errors from building up over many multiplications.
  rotation = (rotation * Quaternion::AngleAxis(reverse ? -step : step, Vector3::right())).normalized();
  BikeModel* model = Controller();
  bool moving = model && model->IsMoving();
  Quaternion target = moving ? rotation : Quaternion::AngleAxis(idleRotation, Vector3::right());
  // The weight is capped at 1: a 0.1 second frame at 15 gives 1.5, cut to 1 to land on the target.
  transform()->SetLocalRotation(
      Quaternion::Lerp(transform()->localRotation(), target, engine::Mathf::Min(1.0f, dt * followRotationSpeed)));
}

ENGINE_REGISTER_COMPONENT(BikePedal)

}  // namespace game
