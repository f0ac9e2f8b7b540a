/*
 * Keeps a body's settings, velocities and pending forces in fields and marks changes with flags;
 * nothing here touches Bullet directly. The body registers with the physics system in OnEnable()
 * and leaves it in OnDisable(). Property setters raise propertiesDirty, velocity changes raise
 * velocityDirty, and forces add up until they are consumed elsewhere.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetVelocity(const Vector3& value) {
  linearVelocity = value;
  velocityDirty = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  spin = value;
  velocityDirty = true;
}

void Rigidbody::SetMass(float value) {
  // The negated test also refuses NaN, which value <= 0 would let through.
  if (!(value > 0)) {
    Log::Warning(Str("Rigidbody: mass ", value, " on '", gameObject()->name(), "' refused; a mass must be above 0"));
    return;
  }
  bodyMass = value;
  PropertiesChanged();
}

void Rigidbody::SetDrag(float value) {
  linearDrag = value < 0 ? 0 : value;
  PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float value) {
  spinDrag = value < 0 ? 0 : value;
  PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool value) {
  if (gravity == value) return;
  gravity = value;
  PropertiesChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
  if (kinematic == value) return;
  kinematic = value;
  PropertiesChanged();
}

void Rigidbody::SetConstraints(int value) {
  frozen = value & kFreezeAll;
  PropertiesChanged();
}

void Rigidbody::PropertiesChanged() { propertiesDirty = true; }

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(const Vector3& value) {
  movePosition = value;
  hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& value) {
  moveRotation = value.normalized();
  hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (kinematic) return;
  switch (mode) {
    case ForceMode::Force: pendingForce += force; break;
    // Turned into a force so that both modes share one sum: 3 on a mass of 2 adds 6.
    case ForceMode::Acceleration: pendingForce += force * bodyMass; break;
    // Changes the velocity at once: 10 on a mass of 2 adds 5. The mass is never 0 here, as SetMass
    // and Reflect refuse it.
    case ForceMode::Impulse: SetVelocity(linearVelocity + force / bodyMass); break;
    case ForceMode::VelocityChange: SetVelocity(linearVelocity + force); break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (kinematic) return;
  switch (mode) {
    case ForceMode::Force: pendingTorque += torque; break;
    // Kept apart from pendingTorque, since converting between them takes the body's inertia, not
    // just its mass.
    case ForceMode::Acceleration: pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse: pendingTorqueImpulse += torque; break;
    case ForceMode::VelocityChange: SetAngularVelocity(spin + torque); break;
  }
}

void Rigidbody::OnEnable() {
  if (PhysicsSystem* system = PhysicsSystem::Get()) system->Register(this);
}

void Rigidbody::OnDisable() {
  // Find() rather than Get(), so that disabling a body never adds a new system.
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->Unregister(this);
}

void Rigidbody::Reflect(FieldVisitor& v) {
  v("mass", bodyMass);
  v("drag", linearDrag);
  v("angularDrag", spinDrag);
  v("useGravity", gravity);
  v("isKinematic", kinematic);
  v("constraints", frozen);
  if (v.IsReading()) {
    // Loading writes the fields directly, past the setters, so the limits on mass and constraints
    // are applied again.
    if (!(bodyMass > 0)) bodyMass = 1.0f;
    frozen &= kFreezeAll;
    propertiesDirty = true;
  }
}

ENGINE_REGISTER_COMPONENT(Rigidbody)

}  // namespace engine
