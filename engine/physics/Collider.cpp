/*
 * Holds the shape settings of box, sphere and capsule colliders and tells the physics system when
 * they change. Enabling registers a collider; setters and loading store the new value first and
 * then call ShapeChanged, so that a rebuild through Geometry reads the new state. For these three
 * shapes bounds needs only Geometry and the transform, so it answers for an unregistered collider
 * too.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World.h"

namespace engine {

Collider::~Collider() = default;

// Null both before registration and for a static collider, so a null result alone does not tell
// the two apart.
Rigidbody* Collider::attachedRigidbody() const {
  return entry && entry->body ? entry->body->rb : nullptr;
}

void Collider::SetIsTrigger(bool value) {
  // An unchanged value asks for no rebuild.
  if (trigger == value) return;
  trigger = value;
  ShapeChanged();
}

void Collider::SetFriction(float value) {
  surfaceFriction = value < 0 ? 0 : value;
  ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
  shapeCenter = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Before registration there is no shape to rebuild, so setters and loading can run on a collider
  // that was never enabled.
  if (!entry) return;
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->ShapeChanged(this);
}

void Collider::OnEnable() {
  // Get, unlike the Find used elsewhere here, adds a missing system; a change or a switch-off has
  // no need of a new one.
  if (PhysicsSystem* system = PhysicsSystem::Get()) system->Register(this);
}

void Collider::OnDisable() {
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->Unregister(this);
}

Bounds Collider::bounds() const {
  // The eight corners of the local box around the shape, taken to world space.
  ColliderGeometry g = Geometry();
  Vector3 half;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: half = g.size * 0.5f; break;
    case ColliderGeometry::Kind::Sphere: half = Vector3(g.radius, g.radius, g.radius); break;
    case ColliderGeometry::Kind::Capsule: {
      half = Vector3(g.radius, g.radius, g.radius);
      // The height includes the caps, so the half length never drops below the radius: radius 0.5
      // with height 2 gives 1, with height 0.6 it gives 0.5, a sphere's box.
      float along = std::max(g.height * 0.5f, g.radius);
      if (g.direction == 0) half.x = along;
      if (g.direction == 1) half.y = along;
      if (g.direction == 2) half.z = along;
      break;
    }
    default: {
      // Meshes use their own vertices, which fit closer under rotation than the corners of a local
      // box. With no vertices the result is a point at the transform's position.
      Bounds b;
      bool first = true;
      if (g.vertices)
        for (const Vector3& v : *g.vertices) {
          Vector3 w = transform()->TransformPoint(v);
          if (first) b = Bounds(w, Vector3::zero()); else b.Encapsulate(w);
          first = false;
        }
      if (first) b = Bounds(transform()->position(), Vector3::zero());
      return b;
    }
  }
  Bounds b;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs: i = 5 is +x, -y, +z. All eight are needed, since under
    // rotation any corner may be the outermost.
    Vector3 local = g.center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    Vector3 w = transform()->TransformPoint(local);
    if (i == 0) b = Bounds(w, Vector3::zero()); else b.Encapsulate(w);
  }
  return b;
}

// --- Box ---------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vector3& value) {
  boxSize = value;
  ShapeChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.center = shapeCenter;
  g.size = boxSize;
  return g;
}

void BoxCollider::Reflect(FieldVisitor& v) {
  v("isTrigger", trigger);
  v("friction", surfaceFriction);
  v("center", shapeCenter);
  v("size", boxSize);
  // Loading writes the fields directly, past the setters, so the change is announced once here.
  if (v.IsReading()) ShapeChanged();
}

// --- Sphere ------------------------------------------------------------------------------

void SphereCollider::SetRadius(float value) {
  if (value < 0) {
    Log::Warning(Str("SphereCollider: radius ", value, " on '", gameObject()->name(), "' is negative; using ", -value));
    value = -value;
  }
  sphereRadius = value;
  ShapeChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.center = shapeCenter;
  g.radius = sphereRadius;
  return g;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  v("isTrigger", trigger);
  v("friction", surfaceFriction);
  v("center", shapeCenter);
  v("radius", sphereRadius);
  if (v.IsReading()) ShapeChanged();
}

// --- Capsule -----------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float value) {
  // The sign is dropped without a warning, unlike in SphereCollider::SetRadius.
  capsuleRadius = std::fabs(value);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  capsuleHeight = std::fabs(value);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
  if (value < 0 || value > 2) {
    Log::Warning(Str("CapsuleCollider: direction ", value, " on '", gameObject()->name(),
                     "' is not 0 (X), 1 (Y) or 2 (Z); keeping ", capsuleDirection));
    return;
  }
  capsuleDirection = value;
  ShapeChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.center = shapeCenter;
  g.radius = capsuleRadius;
  g.height = capsuleHeight;
  g.direction = capsuleDirection;
  return g;
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
  v("isTrigger", trigger);
  v("friction", surfaceFriction);
  v("center", shapeCenter);
  v("radius", capsuleRadius);
  v("height", capsuleHeight);
  v("direction", capsuleDirection);
  if (v.IsReading()) {
    // A loaded 5 becomes 2, where SetDirection would refuse it. Outside 0 to 2, bounds would match
    // no axis and leave out the capsule's length.
    capsuleDirection = std::clamp(capsuleDirection, 0, 2);
    ShapeChanged();
  }
}

ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(SphereCollider)
ENGINE_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace engine
