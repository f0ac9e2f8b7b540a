// RenderQueue: which sub-meshes a camera draws and in what order. Opaque items by render
// queue then front to back; transparent ones by queue then back to front. No GL here, so
// the ordering is testable headless.
#pragma once

#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;
class MeshRenderer;

struct RenderItem {
  MeshRenderer* renderer = nullptr;
  Mesh* mesh = nullptr;
  Material* material = nullptr;
  Mesh::SubMesh range;
  float sqrDistance = 0.0f;  // from the camera to the centre of the renderer's bounds
};

struct RenderQueues {
  std::vector<RenderItem> opaque;
  std::vector<RenderItem> transparent;
  int visibleRenderers = 0;
};

// The six planes of a view-projection's frustum, normals pointing inside.
struct Frustum {
  struct Plane {
    Vector3 normal;
    float distance = 0.0f;
  };
  Plane planes[6];
  static Frustum FromViewProjection(const Matrix4x4& viewProj);
  // False only when the box is wholly outside one plane.
  bool Intersects(const Bounds& box) const;
};

// Renderers outside the frustum, without a mesh or materials, or shadows-only, are left out.
RenderQueues BuildRenderQueues(const std::vector<MeshRenderer*>& renderers, const Vector3& cameraPosition,
                               const Matrix4x4& viewProjection);

}  // namespace engine
