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
  MeshRenderer* renderer = nullptr;  // null for a merged mesh
  Mesh* mesh = nullptr;
  Material* material = nullptr;
  Mesh::SubMesh range;
  float sqrDistance = 0.0f;  // from the camera to the centre of the renderer's bounds
  const Matrix4x4* model = nullptr;  // the renderer's localToWorldMatrix, or the identity
  bool receiveShadows = true;
};

// Below these sizes on screen (pixels across) a mesh's coarser twin, then that one's, and so
// on, is drawn in its place.
inline constexpr int kLodLevels = 3;
inline constexpr float kLodBelowPixels[kLodLevels] = {100.0f, 40.0f, 16.0f};

// A mesh drawn without a renderer (renderers merged into one), placed by `model`, or already
// in world space when that is null.
struct WorldMesh {
  Mesh* mesh = nullptr;
  // Drawn in place of `mesh` where its round parts, `detailSize` metres across at most, are
  // small on screen (level k below kLodBelowPixels[k]); null where it has none.
  Mesh* coarse[kLodLevels] = {};
  float detailSize = 0.0f;
  Material* material = nullptr;
  Bounds bounds;
  int layer = 0;
  bool receiveShadows = true;
  int renderers = 0;  // merged into it, counted as visible renderers
  const Matrix4x4* model = nullptr;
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

// How many steps down the chain of coarser twins something `size` metres across, whose bounds
// are `box`, may go (0 to kLodLevels) for a camera at `cameraPosition` that draws `pixelsPerMetre`
// pixels for a metre one metre away (0: never coarser).
int LodLevel(float size, const Bounds& box, const Vector3& cameraPosition, float pixelsPerMetre);
// `mesh`, or the twin `level` steps down its chain (as far as it goes).
Mesh* LodOf(Mesh* mesh, int level);
// The coarsest twin of `mesh` (itself without one): what the shadow map draws.
const Mesh& CoarsestOf(const Mesh& mesh);

// Renderers outside the frustum, without a mesh or materials, or shadows-only, are left out;
// so are merged meshes outside the frustum. Meshes small on screen (see LodLevel) are drawn
// through their coarser twins.
RenderQueues BuildRenderQueues(const std::vector<MeshRenderer*>& renderers, const Vector3& cameraPosition,
                               const Matrix4x4& viewProjection, const std::vector<const WorldMesh*>& merged = {},
                               float pixelsPerMetre = 0.0f);

}  // namespace engine
