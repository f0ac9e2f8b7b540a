/*
 * Bakes placed, tinted copies of meshes into shared vertex arrays and one index list per material
 * slot, then hands them over as a single mesh. Add can be called repeatedly, and Build moves the
 * result out and leaves the combiner ready for another round.
 */
#include "engine/render/MeshCombiner.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MeshCombiner::Add(const Mesh& part, const Placement& where, const Color& tint, int slot, Vector2 uvPerMetre) {
  if (slot < 0) slot = 0;
  if (static_cast<int>(slots.size()) <= slot) slots.resize(static_cast<size_t>(slot) + 1);
  const auto& v = part.vertices();
  const auto& n = part.normals();
  const auto& t = part.uv();
  const auto& c = part.colors();
  const bool project = uvPerMetre.x != 0 || uvPerMetre.y != 0;
  const Vector3 s = where.scale;
  // Normals go through the inverse scale (then the rotation), so squashed parts keep faces
  // lit the right way.
  auto inv = [](float k) { return std::abs(k) > 1e-6f ? 1.0f / k : 0.0f; };
  const Vector3 invScale(inv(s.x), inv(s.y), inv(s.z));
  // Taken before any vertex is appended: if 24 are already there, the part's index 3 becomes 27.
  const auto base = static_cast<std::uint32_t>(positions.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const Vector3 scaled(v[i].x * s.x, v[i].y * s.y, v[i].z * s.z);
    positions.push_back(where.position + where.rotation * scaled);
    Vector3 local = n.size() == v.size() ? n[i] : Vector3::up();
    Vector3 ln(local.x * invScale.x, local.y * invScale.y, local.z * invScale.z);
    // For a scale of (2, 1, 1), a 45 degree normal (0.707, 0.707, 0) becomes (0.447, 0.894, 0),
    // still square to the stretched slope.
    ln = ln.sqrMagnitude() > 1e-12f ? ln.normalized() : Vector3::up();
    normals.push_back((where.rotation * ln).normalized());
    if (project) {
      const Vector3 a(std::abs(ln.x), std::abs(ln.y), std::abs(ln.z));
      // Axes are picked before rotation, so the texture turns with the part. On ties y wins, then
      // x.
      Vector2 m = a.y >= std::max(a.x, a.z) ? Vector2(scaled.x, scaled.z)
                  : a.x >= a.z              ? Vector2(scaled.z, scaled.y)
                                            : Vector2(scaled.x, scaled.y);
      uvs.push_back({m.x * uvPerMetre.x, m.y * uvPerMetre.y});
    } else {
      uvs.push_back(t.size() == v.size() ? t[i] : Vector2::zero());
    }
    Color col = c.size() == v.size() ? c[i] : Color::white();
    colors.push_back(Color(col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a));
  }
  auto& out = slots[static_cast<size_t>(slot)];
  for (std::uint32_t index : part.triangles()) out.push_back(base + index);
}

void MeshCombiner::Build(Mesh& out) {
  out.Clear();
  out.SetVertices(std::move(positions));
  out.SetNormals(std::move(normals));
  out.SetUVs(std::move(uvs));
  out.SetColors(std::move(colors));
  for (size_t i = 0; i < slots.size(); ++i) out.SetTriangles(slots[i], static_cast<int>(i));
  out.RecalculateBounds();
  // A moved-from vector has an unspecified state, so clearing is what guarantees an empty
  // combiner.
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  slots.clear();
}

}  // namespace engine
