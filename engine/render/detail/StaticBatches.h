// StaticBatches: renderers that keep still, in the world or relative to a moving ancestor (the
// parts of a bike on its frame, the segments of a wheel), are merged into one mesh per anchor
// and look (shader, texture, queue, layer, shadow flags), with their colours, texture tiling
// and placement baked in, so that a level or a rider of many pieces costs a few draws. The
// anchor of a renderer is the nearest transform, from its own up, that has moved lately; a
// renderer whose whole chain keeps still is anchored to the world, merged per cell of it.
// A member that changes in any way (it or a transform below its anchor moves, it is switched
// off, gets another mesh or material, or its material changes) leaves its batch in the same
// frame; the batch is made again without it, and the member may join again once it has kept
// still. Transparent renderers are never merged (they draw back to front). No GL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderQueue.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Texture;
class Transform;
}  // namespace engine

namespace engine::render_detail {

class StaticBatches {
 public:
  // Frames a transform, then a renderer, must keep still before it is merged.
  static constexpr int kSettleFrames = 30;
  // Edge of the cells that group renderers merged in world space, metres.
  static constexpr float kCellSize = 32.0f;

  struct Batch {
    std::shared_ptr<Mesh> mesh;          // in the anchor's space (world space without one)
    std::shared_ptr<Mesh> coarse[kLodLevels];  // the same through the members' coarser twins, or null
    std::shared_ptr<Material> material;  // the look, white and untiled
    const Transform* anchor = nullptr;   // null: world space
    WorldMesh drawn;                     // what the passes take; bounds of this frame
    bool castShadows = false;
    // The coarsest copy there is (the mesh itself without one).
    const Mesh& Coarsest() const {
      for (int level = kLodLevels - 1; level >= 0; --level)
        if (coarse[level]) return *coarse[level];
      return *mesh;
    }
  };

  StaticBatches();
  ~StaticBatches();
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  // Call once a frame, before drawing, with every renderer that draws
  // (MeshRenderer::allRenderers()). What it answers below is valid until the next call.
  void Update(const std::vector<MeshRenderer*>& renderers);
  // The renderers drawn one by one this frame, in the order given to Update.
  const std::vector<MeshRenderer*>& Loose() const { return loose; }
  // The merged meshes of this frame.
  const std::vector<const Batch*>& Batches() const { return current; }

 private:
  struct Look {
    const Transform* anchor = nullptr;
    int shader = 0;
    const Texture* texture = nullptr;
    int queue = 0;
    int layer = 0;
    bool receive = true;
    bool cast = true;
    int cx = 0, cy = 0, cz = 0;
    bool operator==(const Look&) const = default;
  };
  struct LookHash {
    size_t operator()(const Look& k) const;
  };
  // Everything a merged copy depends on; any difference takes the renderer out.
  struct Signature {
    std::uint64_t id = 0, meshVersion = 0;
    const Mesh* mesh = nullptr;
    static constexpr int kMaxMaterials = 4;
    const Material* materials[kMaxMaterials] = {};
    std::uint64_t materialVersions[kMaxMaterials] = {};
    int materialCount = 0, layer = 0, cast = 0;
    bool receive = true;
    bool operator==(const Signature&) const = default;
  };
  struct Track {
    Signature signature;
    std::int64_t stableSince = 0;
    std::int64_t seen = 0;
    bool merged = false;
    bool refused = false;  // cannot be merged as it stands
    const Transform* anchor = nullptr;
    Look look;
  };
  struct Slot {
    std::vector<MeshRenderer*> members;
    Batch batch;
    Bounds localBounds;  // of the mesh, in the anchor's space
    bool dirty = false;
  };
  // A transform's own placement as last seen, and since when it has kept it.
  struct Placement {
    Vector3 position, scale;
    Quaternion rotation;
    const Transform* parent = nullptr;
    std::int64_t stillSince = 0;
    std::int64_t seen = 0;
  };

  Signature SignatureOf(const MeshRenderer& r);
  // The nearest transform from `t` up that has not kept still, or null.
  const Transform* AnchorOf(const Transform* t);
  // The look every sub-mesh of `r` shares, or false when it cannot be merged.
  static bool LookOf(const MeshRenderer& r, const Transform* anchor, Look& out);
  static Bounds Merge(const Slot& slot, const Transform* anchor, int level, Mesh& out);
  static void Build(Slot& slot, const Transform* anchor);

  std::unordered_map<const Transform*, Placement> placements;
  std::unordered_map<const MeshRenderer*, Track> tracks;
  std::unordered_map<Look, Slot, LookHash> slots;
  std::vector<Track*> frameTracks;
  std::vector<MeshRenderer*> loose;
  std::vector<const Batch*> current;
  std::int64_t frame = 0;
};

}  // namespace engine::render_detail
