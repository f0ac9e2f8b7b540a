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
    float r = std::abs(p.normal.x) * b.extents.x + std::abs(p.normal.y) * b.extents.y +
              std::abs(p.normal.z) * b.extents.z;
    if (Vector3::Dot(p.normal, b.center) + p.distance < -r) return false;
  }
  return true;
}

bool SmallOnScreen(float size, const Bounds& box, const Vector3& cameraPosition, float pixelsPerMetre) {
  if (pixelsPerMetre <= 0.0f || size <= 0.0f) return false;
  // From the camera to the nearest point of the box: nothing in it is closer.
  const float distance = Vector3::Distance(box.ClosestPoint(cameraPosition), cameraPosition);
  return size * pixelsPerMetre < kCoarseBelowPixels * distance;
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
    Mesh* mesh = w->coarse && SmallOnScreen(w->detailSize, w->bounds, cameraPosition, pixelsPerMetre) ? w->coarse : w->mesh;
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
    if (Mesh* coarse = mesh->coarser(); coarse && SmallOnScreen(2.0f * b.extents.magnitude(), b, cameraPosition, pixelsPerMetre))
      mesh = coarse;
    const auto& ranges = mesh->subMeshRanges();
    for (size_t s = 0; s < ranges.size(); ++s) {
      Material* m = mats[std::min(s, mats.size() - 1)].get();
      if (!m || m->shader() == ShaderKind::Sky) continue;
      (m->isTransparent() ? q.transparent : q.opaque)
          .push_back({r, mesh, m, ranges[s], dist, &r->transform()->localToWorldMatrix(), r->receiveShadows()});
    }
  }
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
