// Rigidbody: makes its object (and the colliders on it and below it) a simulated body.
// Dynamic bodies are moved by the physics step and write their pose to the transform after
// it; kinematic bodies follow their transform (or MovePosition) and push dynamic ones, with
// a velocity taken from their motion so that friction carries what stands on them.
// Moving or re-parenting the transform of any body teleports it at the next step.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
class World;
struct BodyEntry;
}

enum RigidbodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class ForceMode {
  Force,           // mass * distance / time^2, spread over the step
  Acceleration,    // distance / time^2, ignores the mass
  Impulse,         // mass * distance / time, at once
  VelocityChange,  // distance / time, at once, ignores the mass
};

class Rigidbody : public Component {
 public:
  ENGINE_COMPONENT(Rigidbody)
  ~Rigidbody() override;

  // World velocity. Set it every step to drive a body by hand; the step reads it back.
  const Vector3& velocity() const { return linearVelocity; }
  void SetVelocity(const Vector3& value);
  // Radians per second about each world axis.
  const Vector3& angularVelocity() const { return spin; }
  void SetAngularVelocity(const Vector3& value);

  float mass() const { return bodyMass; }
  void SetMass(float value);  // values <= 0 are refused (logged)
  // Linear and angular drag: the fraction of speed lost per second is about drag * dt.
  float drag() const { return linearDrag; }
  void SetDrag(float value);
  float angularDrag() const { return spinDrag; }
  void SetAngularDrag(float value);
  bool useGravity() const { return gravity; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return kinematic; }
  void SetIsKinematic(bool value);
  // Bits of RigidbodyConstraints; frozen axes keep their position or rotation (world axes).
  int constraints() const { return frozen; }
  void SetConstraints(int value);

  // The body's pose: its transform's world pose.
  Vector3 position() const;
  Quaternion rotation() const;
  // Moves the body to the pose at the next step (a kinematic body pushes on the way).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(FieldVisitor& v) override;

 private:
  friend class PhysicsSystem;
  friend class physics_detail::World;
  void PropertiesChanged();

  Vector3 linearVelocity;
  Vector3 spin;
  float bodyMass = 1.0f;
  float linearDrag = 0.0f;
  float spinDrag = 0.05f;
  bool gravity = true;
  bool kinematic = false;
  int frozen = kConstraintsNone;

  // Pending work for the next step, applied by the PhysicsSystem.
  bool velocityDirty = false;
  bool propertiesDirty = true;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation = Quaternion::identity();
  Vector3 pendingForce;   // world force for the next step
  Vector3 pendingTorque;
  Vector3 pendingTorqueImpulse;
  Vector3 pendingAngularAcceleration;  // turned into torque with the body's inertia
  physics_detail::BodyEntry* entry = nullptr;  // owned by the PhysicsSystem
};

}  // namespace engine
