// Mesh: CPU-side triangle mesh (positions, normals, uvs, colours, indices, sub-meshes).
// No GL here: physics and navigation read meshes too. The renderer uploads a mesh when
// its version() changes and keeps the GPU copy in gpuCache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// An Asset: Resources::Load<Mesh>("Meshes/Ramp") reads Meshes/Ramp.obj or Ramp.mesh.json.
class Mesh : public Asset {
 public:
  // A range of the index list drawn with one material.
  struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
  };

  Mesh() = default;
  explicit Mesh(std::string name) : meshName(std::move(name)) {}
  // Copies the geometry (not the GPU copy); the copy is a new asset with no path.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  const std::string& name() const { return meshName; }
  void SetName(std::string n) { meshName = std::move(n); }

  // Per-vertex arrays. normals, uv and colors are either empty or vertexCount() long.
  const std::vector<Vector3>& vertices() const { return verts; }
  const std::vector<Vector3>& normals() const { return norms; }
  const std::vector<Vector2>& uv() const { return uvs; }
  const std::vector<Color>& colors() const { return cols; }
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUVs(std::vector<Vector2> t);
  void SetColors(std::vector<Color> c);
  int vertexCount() const { return static_cast<int>(verts.size()); }

  // All triangle indices (three per triangle, clockwise seen from the front, as the
  // engine's left-handed frame expects); sub-meshes are ranges of this list.
  const std::vector<std::uint32_t>& triangles() const { return indices; }
  // Replaces the indices with one sub-mesh.
  void SetTriangles(std::vector<std::uint32_t> tris);
  // Replaces sub-mesh `subMesh` (0-based, growing the list as needed) with `tris`.
  void SetTriangles(const std::vector<std::uint32_t>& tris, int subMesh);
  std::vector<std::uint32_t> GetTriangles(int subMesh) const;
  int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
  const std::vector<SubMesh>& subMeshRanges() const { return subMeshes; }

  const Bounds& bounds() const { return meshBounds; }
  void RecalculateBounds();
  // Smooth normals: area-weighted average of the faces sharing each vertex.
  void RecalculateNormals();
  // Drops everything; keeps the name.
  void Clear();
  // Drops the vertex and index arrays but keeps the sub-mesh ranges, the bounds and the
  // version: for a mesh that nothing reads again on the CPU, drawn from its GPU copy.
  void ReleaseGeometry();
  // Indices drawn: all of them, or after ReleaseGeometry, those the sub-meshes covered.
  std::uint32_t IndexCount() const;

  // False (with the reason in `error`) when an index is out of range, the count is not a
  // multiple of 3 or a per-vertex array has the wrong length.
  bool Validate(std::string* error = nullptr) const;

  // Loads our tools' JSON mesh ({"name", "vertices": [x,y,z,...], "normals", "uv",
  // "colors": [r,g,b,a,...], "triangles" or "submeshes": [[...], ...], "coarser": the
  // resource path of its coarser twin}) or a Wavefront
  // OBJ (v, vt, vn, f with polygons fanned). Picks the format from the extension.
  // On failure logs the path and the reason and returns nullptr.
  static std::shared_ptr<Mesh> LoadFromFile(const std::string& path);
  static std::shared_ptr<Mesh> LoadJson(std::string_view text, const std::string& context = "mesh");
  static std::shared_ptr<Mesh> LoadObj(std::string_view text, const std::string& context = "mesh");
  // JSON text in the format LoadJson reads.
  std::string ToJson() const;

  // A version of the same shape with fewer triangles, which the renderer draws where the
  // difference cannot be seen (small on screen, and into the shadow map); it may have a
  // coarser one in turn (see kLodBelowPixels). Null when there is none or this mesh changed
  // after it was set. Copies do not keep it.
  void SetCoarser(std::shared_ptr<Mesh> coarse);
  Mesh* coarser() const { return coarse && coarseFor == meshVersion ? coarse.get() : nullptr; }

  // Bumped by every change; the renderer re-uploads when it differs from what it has.
  std::uint64_t version() const { return meshVersion; }
  // Owned by the renderer (GPU buffers); empty when no RenderSystem exists.
  mutable std::shared_ptr<void> gpuCache;

 private:
  void Touch();

  std::string meshName;
  std::vector<Vector3> verts;
  std::vector<Vector3> norms;
  std::vector<Vector2> uvs;
  std::vector<Color> cols;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  Bounds meshBounds;
  std::uint64_t meshVersion = 1;
  std::shared_ptr<Mesh> coarse;
  std::uint64_t coarseFor = 0;
};

}  // namespace engine
