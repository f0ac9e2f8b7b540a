// The 3D texts of one camera as world-space quads, built on the CPU: no GL here. One batch
// per run of texts that share an atlas.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/detail/GpuResources.h"

namespace engine {
class Camera;
class Texture;
class TextMesh;
}  // namespace engine

namespace engine::render_detail {

struct TextGeometry {
  struct Batch {
    const Texture* atlas;
    std::uint32_t start, count;  // in indices
  };
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Batch> batches;
};

// Fills `out` (cleared first) with the texts `camera` draws: non-empty ones on its layers.
// Billboards face the camera. Atlases gain the glyphs drawn.
void BuildTextGeometry(const std::vector<TextMesh*>& texts, const Camera& camera, TextGeometry& out);

}  // namespace engine::render_detail
