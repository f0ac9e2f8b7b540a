// Colliders: the shapes of the physics world. A collider on an object with a Rigidbody (or
// below one in the hierarchy) is part of that body; one without is static, and follows its
// transform when something moves it (then it pushes and carries like a kinematic body).
// The transform's scale applies to the shape. Triggers detect overlaps and never push.
//
// Needs a running Engine; the first enabled collider adds the PhysicsSystem if missing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;
namespace physics_detail {
class World;
struct ColliderEntry;
}

// What the physics world builds a collider from, in the collider's local space (unscaled).
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 size = Vector3::one();  // box
  float radius = 0.5f;            // sphere, capsule
  float height = 2.0f;            // capsule, end to end
  int direction = 1;              // capsule axis: 0 X, 1 Y, 2 Z
  // Meshes: valid while the collider lives and its mesh is unchanged.
  const std::vector<Vector3>* vertices = nullptr;
  const std::vector<uint32_t>* indices = nullptr;
};

class Collider : public Component {
 public:
  ~Collider() override;

  // The body this collider belongs to (its own object's or the nearest parent's), or null
  // for a static collider. Valid once the collider is enabled.
  Rigidbody* attachedRigidbody() const;

  bool isTrigger() const { return trigger; }
  void SetIsTrigger(bool value);

  const Vector3& center() const { return shapeCenter; }
  void SetCenter(const Vector3& value);

  // Friction of a contact is the geometric mean of both sides' values (0.6 and 0.6 give 0.6;
  // 0 on either side gives none). A body takes the lowest of its solid colliders.
  float friction() const { return surfaceFriction; }
  void SetFriction(float value);

  // World-space box around the shape, from the current transform.
  Bounds bounds() const;

  virtual ColliderGeometry Geometry() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Setters call this: the world rebuilds the shape at the next step or query.
  void ShapeChanged();

  bool trigger = false;
  Vector3 shapeCenter;
  float surfaceFriction = 0.6f;

 private:
  friend class PhysicsSystem;
  friend class physics_detail::World;
  physics_detail::ColliderEntry* entry = nullptr;  // owned by the PhysicsSystem
};

class BoxCollider : public Collider {
 public:
  ENGINE_COMPONENT(BoxCollider)
  const Vector3& size() const { return boxSize; }
  void SetSize(const Vector3& value);
  ColliderGeometry Geometry() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vector3 boxSize = Vector3::one();
};

class SphereCollider : public Collider {
 public:
  ENGINE_COMPONENT(SphereCollider)
  float radius() const { return sphereRadius; }
  void SetRadius(float value);
  ColliderGeometry Geometry() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  float sphereRadius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  ENGINE_COMPONENT(CapsuleCollider)
  float radius() const { return capsuleRadius; }
  void SetRadius(float value);
  // End to end, caps included; a height below 2 * radius makes a sphere.
  float height() const { return capsuleHeight; }
  void SetHeight(float value);
  // Axis in local space: 0 X, 1 Y, 2 Z.
  int direction() const { return capsuleDirection; }
  void SetDirection(int value);
  ColliderGeometry Geometry() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  float capsuleRadius = 0.5f;
  float capsuleHeight = 2.0f;
  int capsuleDirection = 1;
};

}  // namespace engine
