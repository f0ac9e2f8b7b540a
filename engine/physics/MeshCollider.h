// MeshCollider: a collider made from a CPU mesh (engine/render/Mesh.h), such as one of the
// built-in meshes. Convex: the hull of its vertices, usable on moving bodies. Not convex:
// the exact triangles, for static level geometry (on a body it falls back to the hull).
#pragma once

#include <memory>
#include <string>

#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

class MeshCollider : public Collider {
 public:
  ENGINE_COMPONENT(MeshCollider)
  // Null for none (the collider then touches nothing). Call SetSharedMesh again after
  // changing the mesh's data so that the world rebuilds it.
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> value);
  bool convex() const { return isConvex; }
  void SetConvex(bool value);

  ColliderGeometry Geometry() const override;
  // Scene files name a built-in mesh ("Cube", "Ramp", ...): {"mesh": "Ramp", "convex": false}.
  void Reflect(FieldVisitor& v) override;

 private:
  std::shared_ptr<Mesh> mesh;
  std::string meshName;  // the built-in mesh it was loaded from, for scene files
  bool isConvex = false;
};

}  // namespace engine
