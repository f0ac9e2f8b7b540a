// MeshCombiner: merges placed copies of meshes into one mesh, a sub-mesh per material slot,
// so that many static parts (a chunk of scenery) draw in one call per material. CPU only.
//
//   MeshCombiner c;
//   c.Add(*BuiltinMeshes::Get(PrimitiveType::Cube), {pos, rot, {2, 5, 2}}, Color(0.4f, 0.6f, 0.3f));
//   c.Build(mesh);   // mesh now holds every part; the combiner is empty again
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCombiner {
 public:
  // Where a part goes: scaled, then rotated, then moved.
  struct Placement {
    Vector3 position = Vector3::zero();
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
  };

  // Adds `part` placed by `where` into sub-mesh `slot`, its vertex colours (white when it
  // has none) multiplied by `tint`. With `uvPerMetre` zero the part keeps its own uvs;
  // otherwise its uvs are its scaled surface in metres along each face's main axis (top
  // faces by x and z, sides by the horizontal axis and y), times `uvPerMetre`: a texture
  // keeps its size whatever the part's scale or turn.
  void Add(const Mesh& part, const Placement& where, const Color& tint, int slot = 0,
           Vector2 uvPerMetre = Vector2::zero());

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int slotCount() const { return static_cast<int>(slots.size()); }
  // Replaces `out`'s contents with everything added (one sub-mesh per slot up to the highest
  // used, empty slots included so that slot n stays material n), recalculates its bounds and
  // empties the combiner.
  void Build(Mesh& out);

 private:
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<std::vector<std::uint32_t>> slots;
};

}  // namespace engine
