/*
 * Turns renderers and merged meshes into the draw lists of one camera. BuildRenderQueues takes the
 * planes out of the view-projection, drops what Intersects finds outside, swaps small meshes for
 * coarser twins through LodLevel, and files one RenderItem per sub-mesh as opaque or transparent
 * before sorting both lists. The items own nothing: they hold raw pointers to meshes, materials
 * and matrices, which must outlive the lists.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

Frustum Frustum::FromViewProjection(const Matrix4x4& vp) {
  Frustum f;
  Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
  // A point is inside where -w <= x, y, z <= w in clip space; w + x >= 0, for one, is the plane r3
  // + r0 in world space.
  Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    Vector3 n(rows[i].x, rows[i].y, rows[i].z);
    float len = n.magnitude();
    if (len < 1e-12f) len = 1.0f;
    f.planes[i] = {n / len, rows[i].w / len};
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Plane& p : planes) {
    // How far the box reaches along the normal: with extents of 2 and normal (1, 0, 0), a centre 1
    // behind the plane stays and one 3 behind goes.
    float r = std::abs(p.normal.x) * b.extents.x + std::abs(p.normal.y) * b.extents.y +
              std::abs(p.normal.z) * b.extents.z;
    if (Vector3::Dot(p.normal, b.center) + p.distance < -r) return false;
  }
  return true;
}

int LodLevel(float size, const Bounds& box, const Vector3& cameraPosition, float pixelsPerMetre) {
  if (pixelsPerMetre <= 0.0f || size <= 0.0f) return 0;
  // From the camera to the nearest point of the box: nothing in it is closer.
  const float distance = Vector3::Distance(box.ClosestPoint(cameraPosition), cameraPosition);
  int level = 0;
  // Multiplied out rather than divided, so a camera inside the box (distance 0) gets level 0. A 1
  // m part at 1000 pixels per metre, 30 m away: 1000 is below 3000 and 1200 but not 480, so level
  // 2.
  for (float below : kLodBelowPixels)
    if (size * pixelsPerMetre < below * distance) ++level;
  return level;
}

Mesh* LodOf(Mesh* mesh, int level) {
  for (; level > 0 && mesh->coarser(); --level) mesh = mesh->coarser();
  return mesh;
}

const Mesh& CoarsestOf(const Mesh& mesh) {
  const Mesh* m = &mesh;
  while (m->coarser()) m = m->coarser();
  return *m;
}

RenderQueues BuildRenderQueues(const std::vector<MeshRenderer*>& renderers, const Vector3& cameraPosition,
                               const Matrix4x4& viewProjection, const std::vector<const WorldMesh*>& merged,
                               float pixelsPerMetre) {
  static const Matrix4x4 identity = Matrix4x4::identity();
  RenderQueues q;
  Frustum frustum = Frustum::FromViewProjection(viewProjection);
  for (const WorldMesh* w : merged) {
    if (!w->mesh || !w->material || !frustum.Intersects(w->bounds)) continue;
    q.visibleRenderers += w->renderers;
    Mesh* mesh = w->mesh;
    // Tried from the level asked for towards the finer ones, so a null slot falls back: at level 3
    // with coarse[2] null, coarse[1] is next.
    if (w->coarse[0])
      for (int level = LodLevel(w->detailSize, w->bounds, cameraPosition, pixelsPerMetre); level > 0; --level)
        if (Mesh* coarse = w->coarse[level - 1]) {
          mesh = coarse;
          break;
        }
    Mesh::SubMesh all{0, mesh->IndexCount()};
    (w->material->isTransparent() ? q.transparent : q.opaque)
        .push_back({nullptr, mesh, w->material, all, (w->bounds.center - cameraPosition).sqrMagnitude(),
                    w->model ? w->model : &identity,
                    w->receiveShadows});
  }
  for (MeshRenderer* r : renderers) {
    if (r->shadowCastingMode() == ShadowCastingMode::ShadowsOnly) continue;
    Mesh* mesh = r->meshOf();
    const auto& mats = r->sharedMaterials();
    if (!mesh || mesh->triangles().empty() || mats.empty()) continue;
    Bounds b = r->bounds();
    if (!frustum.Intersects(b)) continue;
    ++q.visibleRenderers;
    float dist = (b.center - cameraPosition).sqrMagnitude();
    // The box's longest side: a round shape's diameter at least, however it is turned.
    if (mesh->coarser())
      mesh = LodOf(mesh, LodLevel(2.0f * std::max({b.extents.x, b.extents.y, b.extents.z}), b, cameraPosition, pixelsPerMetre));
    const auto& ranges = mesh->subMeshRanges();
    for (size_t s = 0; s < ranges.size(); ++s) {
      // The last material serves the sub-meshes beyond the list; mats is not empty here, so size()
      // - 1 cannot wrap.
      Material* m = mats[std::min(s, mats.size() - 1)].get();
      if (!m || m->shader() == ShaderKind::Sky) continue;
      (m->isTransparent() ? q.transparent : q.opaque)
          .push_back({r, mesh, m, ranges[s], dist, &r->transform()->localToWorldMatrix(), r->receiveShadows()});
    }
  }
  // Stable, so ties keep the order they were pushed in.
  std::stable_sort(q.opaque.begin(), q.opaque.end(), [](const RenderItem& a, const RenderItem& b) {
    int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    return qa != qb ? qa < qb : a.sqrDistance < b.sqrDistance;
  });
  std::stable_sort(q.transparent.begin(), q.transparent.end(), [](const RenderItem& a, const RenderItem& b) {
    int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    return qa != qb ? qa < qb : a.sqrDistance > b.sqrDistance;
  });
  return q;
}

}  // namespace engine
