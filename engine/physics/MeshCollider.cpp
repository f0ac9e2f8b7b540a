/*
 * Passes the mesh's vertex and index arrays to the physics side as a ColliderGeometry, and turns a
 * stored mesh name back into a mesh on load. A new mesh, a changed convex flag or a load ends in
 * ShapeChanged(), which reports the new shape.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/Mesh.h"

namespace engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> value) {
  mesh = std::move(value);
  meshName = mesh ? mesh->name() : std::string();
  ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
  if (isConvex == value) return;
  isConvex = value;
  ShapeChanged();
}

ColliderGeometry MeshCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = isConvex ? ColliderGeometry::Kind::ConvexMesh : ColliderGeometry::Kind::TriangleMesh;
  g.center = shapeCenter;
  // The pointers lead into the mesh, which this collider's shared_ptr keeps alive; they must not
  // be kept past a change of mesh.
  if (mesh) {
    g.vertices = &mesh->vertices();
    g.indices = &mesh->triangles();
  }
  return g;
}

void MeshCollider::Reflect(FieldVisitor& v) {
  v("isTrigger", trigger);
  v("friction", surfaceFriction);
  v("convex", isConvex);
  v("center", shapeCenter);
  v("mesh", meshName);
  // Only the name is stored, so reading has to look the mesh up again.
  if (v.IsReading()) {
    PrimitiveType type;
    if (meshName.empty()) {
      mesh.reset();
    } else if (BuiltinMeshes::TryParse(meshName, type)) {
      mesh = BuiltinMeshes::Get(type);
    } else {
      Log::Warning(Str("MeshCollider: '", gameObject() ? gameObject()->name() : std::string("?"), "' names mesh '",
                       meshName, "', which is not a built-in mesh; the collider touches nothing"));
      mesh.reset();
    }
    ShapeChanged();
  }
}

ENGINE_REGISTER_COMPONENT(MeshCollider)

}  // namespace engine
