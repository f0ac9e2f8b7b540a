/*
 * Ties the parts of a vehicle model to it and resets their pose. OnEnable makes the model the
 * Controller of its listed rotators, wheels and crank; empty entries are skipped.
 */
#include "game/rider/BikeModel.h"

#include "engine/core/GameObject.h"
#include "game/rider/BikePedal.h"
#include "game/rider/BikeRotator.h"
#include "game/rider/BikeWheel.h"

namespace game {

void BikeModel::Reflect(engine::FieldVisitor& v) {
  RecylableObject::Reflect(v);
  v("VehicleType", vehicleType);
  v("IdleAngle", IdleAngle);
  v("rotators", rotators);
  v("wheels", wheels);
  v("pedal", pedal);
  v("SteeringLeft", SteeringLeft);
  v("SteeringRight", SteeringRight);
  v("PedalLeft", PedalLeft);
  v("PedalRight", PedalRight);
}

void BikeModel::OnEnable() {
  for (auto& rotator : rotators)
    if (rotator) rotator->SetController(this);
  for (auto& wheel : wheels)
    if (wheel) wheel->SetController(this);
  if (pedal) pedal->SetController(this);
}

void BikeModel::StartCycling() {
  // Sets only the stored rotation; BikePedal::Update then eases the visible crank toward it while
  // the model is moving.
  if (pedal) pedal->rotation = engine::Quaternion::AngleAxis(pedal->startRotation, engine::Vector3::right());
}

// Rotators on the parent are reset only if this model is their Controller, so those following
// another model keep their angle. Without a parent, just the model's own are reset.
void BikeModel::ResetStates() {
  for (auto& rotator : rotators)
    if (rotator) rotator->ResetState();
  // The holder's rotators lean the whole rig for this model; they leave the death pose too.
  if (engine::Transform* holder = transform()->parent())
    for (BikeRotator* rotator : holder->gameObject()->GetComponents<BikeRotator>())
      if (rotator->Controller() == this) rotator->ResetState();
}

ENGINE_REGISTER_COMPONENT(BikeModel)

}  // namespace game
