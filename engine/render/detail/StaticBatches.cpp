/*
 * Merges settled renderers of equal look into single meshes and keeps those in step with the
 * scene. Update first refreshes each renderer's track, with SignatureOf noticing changed content
 * and AnchorOf movement, and files settled renderers into slots under the Look that LookOf finds.
 * It then drops tracks and placements not seen this frame, rebuilds dirty slots through Build and
 * Merge, and lists the batches and the loose renderers. The order matters: dirty marks must be
 * complete before slots are rebuilt, and a renderer is loose or not depending on whether its slot
 * ended up with a mesh.
 */
#include "engine/render/detail/StaticBatches.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render_detail {

namespace {

// The normal matrix (inverse transpose of the upper 3x3) applied to `n`, normalised.
Vector3 TransformNormal(const Matrix4x4& m, const Vector3& n) {
  float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  // Cofactors: inverse(M)^T = cofactor(M) / det; the scale drops out when normalising, but
  // the sign of det must stay.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  // The determinant, expanded along the first row from the cofactors already at hand. With a scale
  // of (2, 1, 1) the cofactors are 1, 2, 2 on the diagonal, so the normal (1, 1, 0) becomes (1, 2,
  // 0) and leans away from the stretched axis, as it should.
  float det = a * A + b * B + c * C;
  Vector3 out(A * n.x + B * n.y + C * n.z, D * n.x + E * n.y + F * n.z, G * n.x + H * n.y + I * n.z);
  // A mirroring matrix has a negative determinant, and its cofactors point the normal the wrong
  // way. With a scale of (-1, 1, 1), (1, 0, 0) comes out as (1, 0, 0) and is turned here to (-1,
  // 0, 0).
  if (det < 0) out = -out;
  return out.normalized();
}

// The box around `b` once placed by `m`: |M| * extents.
Bounds Placed(const Bounds& b, const Matrix4x4& m) {
  Bounds out;
  out.center = m.MultiplyPoint3x4(b.center);
  // Absolute values keep the terms from cancelling, so the new box holds every corner of the old
  // one. A quarter turn about z takes extents (3, 1, 1) to (1, 3, 1).
  for (int r = 0; r < 3; ++r)
    out.extents[r] = std::abs(m(r, 0)) * b.extents.x + std::abs(m(r, 1)) * b.extents.y + std::abs(m(r, 2)) * b.extents.z;
  return out;
}

// Where `r` sits in its anchor's space: its own placements up to the anchor, multiplied.
Matrix4x4 RelativeToAnchor(const MeshRenderer& r, const Transform* anchor) {
  if (!anchor) return r.transform()->localToWorldMatrix();
  Matrix4x4 m = Matrix4x4::identity();
  // The anchor's own placement is left out, because the batch is drawn with the anchor's matrix.
  // The loop stops only at the anchor, so that must be the renderer's own transform, which gives
  // the identity, or one of its ancestors; AnchorOf answers nothing else.
  for (const Transform* t = r.transform(); t != anchor; t = t->parent())
    m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
  return m;
}

}  // namespace

// Takes in every field that Look compares. Multiplying before each step makes the order count, so
// cells (1, 0, 0) and (0, 0, 1) do not simply mix to the same value.
size_t StaticBatches::LookHash::operator()(const Look& k) const {
  size_t h = std::hash<const void*>()(k.texture) ^ std::hash<const void*>()(k.anchor) * 31u;
  for (int v : {k.shader, k.queue, k.layer, k.receive ? 1 : 0, k.cast ? 1 : 0, k.cx, k.cy, k.cz})
    h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

StaticBatches::StaticBatches() = default;
StaticBatches::~StaticBatches() = default;

// Walks up from the transform and stops at the first one that has not settled, without looking at
// those above it. A still child first seen in frame 1 is its own anchor up to frame 29. In frame
// 30 it counts as settled and the walk reaches its parent; if nothing else had visited that, its
// wait starts there and it is the anchor until frame 58.
const Transform* StaticBatches::AnchorOf(const Transform* t) {
  for (; t; t = t->parent()) {
    Placement& p = placements[t];
    // Renderers with common ancestors meet here repeatedly; each transform is compared once a
    // frame. Frames count from 1, so a seen of 0 marks a new entry, which starts out as moving.
    if (p.seen != frame) {
      const bool same = p.seen != 0 && p.parent == t->parent() && p.position == t->localPosition() &&
                        p.scale == t->localScale() && p.rotation.x == t->localRotation().x &&
                        p.rotation.y == t->localRotation().y && p.rotation.z == t->localRotation().z &&
                        p.rotation.w == t->localRotation().w;
      if (!same) {
        p.position = t->localPosition();
        p.rotation = t->localRotation();
        p.scale = t->localScale();
        p.parent = t->parent();
        p.stillSince = frame;
      }
      p.seen = frame;
    }
    if (frame - p.stillSince + 1 < kSettleFrames) return t;
  }
  return nullptr;
}

StaticBatches::Signature StaticBatches::SignatureOf(const MeshRenderer& r) {
  Signature s;
  s.id = r.GetInstanceID();
  s.mesh = r.meshOf();
  s.meshVersion = s.mesh ? s.mesh->version() : 0;
  const auto& materials = r.sharedMaterials();
  s.materialCount = static_cast<int>(materials.size());
  // Only the first kMaxMaterials are recorded, though materialCount is the full number. LookOf
  // refuses longer lists, since a change in a later material would go unnoticed.
  for (int i = 0; i < s.materialCount && i < Signature::kMaxMaterials; ++i) {
    s.materials[i] = materials[i].get();
    s.materialVersions[i] = materials[i] ? materials[i]->version() : 0;
  }
  s.layer = r.gameObject()->layer();
  s.cast = static_cast<int>(r.shadowCastingMode());
  s.receive = r.receiveShadows();
  return s;
}

bool StaticBatches::LookOf(const MeshRenderer& r, const Transform* anchor, Look& out) {
  const Mesh* mesh = r.meshOf();
  const auto& materials = r.sharedMaterials();
  if (!mesh || mesh->triangles().empty() || materials.empty() ||
      materials.size() > static_cast<size_t>(Signature::kMaxMaterials) ||
      r.shadowCastingMode() == ShadowCastingMode::ShadowsOnly || !mesh->Validate())
    return false;
  const size_t ranges = mesh->subMeshRanges().size();
  const Material* first = nullptr;
  for (size_t s = 0; s < ranges; ++s) {
    // When there are fewer materials than sub-meshes the last one serves the rest: three
    // sub-meshes with two materials use 0, 1, 1. Merge picks them the same way.
    const Material* m = materials[std::min(s, materials.size() - 1)].get();
    if (!m || m->isTransparent() || (m->shader() != ShaderKind::Lit && m->shader() != ShaderKind::Unlit)) return false;
    if (!first) first = m;
    if (m->shader() != first->shader() || m->mainTexture() != first->mainTexture() ||
        m->renderQueue() != first->renderQueue())
      return false;
  }
  if (!first) return false;
  out = Look{};
  out.anchor = anchor;
  out.shader = static_cast<int>(first->shader());
  out.texture = first->mainTexture().get();
  out.queue = first->renderQueue();
  out.layer = r.gameObject()->layer();
  out.receive = r.receiveShadows();
  out.cast = r.shadowCastingMode() == ShadowCastingMode::On;
  // Only world batches are split into cells. Rounding down, not towards zero, keeps cells equal in
  // size around the origin: x = -5 falls in cell -1, x = 5 in cell 0 and x = 40 in cell 1.
  if (!anchor) {
    const Vector3 c = r.bounds().center;
    out.cx = static_cast<int>(std::floor(c.x / kCellSize));
    out.cy = static_cast<int>(std::floor(c.y / kCellSize));
    out.cz = static_cast<int>(std::floor(c.z / kCellSize));
  }
  return true;
}

void StaticBatches::Update(const std::vector<MeshRenderer*>& renderers) {
  ++frame;
  frameTracks.clear();
  for (MeshRenderer* r : renderers) {
    Track& t = tracks[r];
    const Signature s = SignatureOf(*r);
    const Transform* anchor = AnchorOf(r->transform());
    const bool changed = t.seen == 0 || !(t.signature == s);
    // The old slot must be marked before LookOf overwrites the look below, as the look is the key
    // to that slot.
    if (changed || anchor != t.anchor) {
      if (t.merged) slots[t.look].dirty = true;
      t.merged = false;
      t.anchor = anchor;
    }
    // A new anchor alone (a transform began or stopped moving) needs no wait: the chain below
    // it has kept still already.
    if (changed) {
      t.refused = false;
      t.signature = s;
      t.stableSince = frame;
    }
    t.seen = frame;
    // A refused renderer is not tried again until its signature changes. One whose anchor alone
    // changed can join its new slot in this same frame.
    if (!t.merged && !t.refused && frame - t.stableSince + 1 >= kSettleFrames) {
      if (LookOf(*r, anchor, t.look)) {
        Slot& slot = slots[t.look];
        slot.members.push_back(r);
        slot.dirty = true;
        t.merged = true;
      } else {
        t.refused = true;
      }
    }
    // Map entries stay where they are when others are added or erased, and the erasing below takes
    // only tracks not seen this frame, so these pointers hold.
    frameTracks.push_back(&t);
  }
  // Renderers that stopped drawing (switched off, destroyed) leave at once.
  for (auto it = tracks.begin(); it != tracks.end();) {
    if (it->second.seen == frame) {
      ++it;
      continue;
    }
    if (it->second.merged) slots[it->second.look].dirty = true;
    it = tracks.erase(it);
  }
  // A transform that no walk reached is forgotten, so it must settle afresh when next met, and no
  // entry outlives a destroyed transform to be taken for a new one at its address.
  std::erase_if(placements, [&](const auto& p) { return p.second.seen != frame; });

  current.clear();
  for (auto it = slots.begin(); it != slots.end();) {
    Slot& slot = it->second;
    if (slot.dirty) {
      // Members that left are those whose track says so (or is gone).
      std::erase_if(slot.members, [&](MeshRenderer* m) {
        // The pointer is only looked up, not followed, since the renderer may be gone. The look is
        // compared too, because a member may already have joined another slot this frame.
        auto t = tracks.find(m);
        return t == tracks.end() || !t->second.merged || !(t->second.look == it->first);
      });
      if (slot.members.empty()) {
        it = slots.erase(it);
        continue;
      }
      // One renderer alone gains nothing from a copy: it draws as it is.
      if (slot.members.size() > 1) Build(slot, it->first.anchor);
      else slot.batch = Batch{};
      slot.dirty = false;
    }
    if (slot.batch.mesh) {
      Batch& b = slot.batch;
      // The copy is fixed in the anchor's space while the anchor moves, so matrix and bounds are
      // renewed each frame. World batches keep the bounds Build gave them.
      if (b.anchor) {
        const Matrix4x4& model = b.anchor->localToWorldMatrix();
        b.drawn.model = &model;
        b.drawn.bounds = Placed(slot.localBounds, model);
      }
      current.push_back(&b);
    }
    ++it;
  }

  loose.clear();
  for (size_t i = 0; i < renderers.size(); ++i) {
    const Track& t = *frameTracks[i];
    if (t.merged) {
      // Tracks lie in the order of the renderers given. A merged renderer is still drawn alone
      // when its slot has no mesh, as with a single member.
      auto slot = slots.find(t.look);
      if (slot != slots.end() && slot->second.batch.mesh) continue;
    }
    loose.push_back(renderers[i]);
  }
}

// Every member's sub-meshes copied into one mesh, placed in the anchor's space, with their
// materials' colours and tiling baked in; each member's twin `level` steps down its chain of
// coarser ones stands in where it has one. Answers the bounds of what it merged.
Bounds StaticBatches::Merge(const Slot& slot, const Transform* anchor, int level, Mesh& out) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  Bounds bounds;
  bool first = true;
  for (MeshRenderer* r : slot.members) {
    const Mesh& m = *LodOf(r->meshOf(), level);
    const Matrix4x4 model = RelativeToAnchor(*r, anchor);
    const auto& materials = r->sharedMaterials();
    const auto& ranges = m.subMeshRanges();
    const auto& p = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.uv();
    const auto& c = m.colors();
    // Each sub-mesh's vertices are copied with its material's colour and tiling.
    for (size_t s = 0; s < ranges.size(); ++s) {
      const Material& mat = *materials[std::min(s, materials.size() - 1)];
      const Color tint = mat.color();
      const Vector2 st = mat.mainTextureScale(), off = mat.mainTextureOffset();
      const auto base = static_cast<std::uint32_t>(positions.size());
      // The whole vertex array is copied for each sub-mesh, as each may need other colours and
      // texture coordinates. Indices then only shift by base: index 5 with base 200 becomes 205.
      for (size_t i = 0; i < p.size(); ++i) {
        positions.push_back(model.MultiplyPoint3x4(p[i]));
        normals.push_back(TransformNormal(model, n.size() == p.size() ? n[i] : Vector3::up()));
        // The shader samples at (u, 1 - v) * scale + offset: store what gives the same with none.
        Vector2 uv = t.size() == p.size() ? t[i] : Vector2::zero();
        // With v = 0.25, scale 2 and offset 0.5 the shader would sample at 0.75 * 2 + 0.5 = 2.
        // Stored is 1 - 2 = -1, which it samples at 1 - (-1) = 2 without tiling.
        uvs.push_back({uv.x * st.x + off.x, 1.0f - ((1.0f - uv.y) * st.y + off.y)});
        colors.push_back((c.size() == p.size() ? c[i] : Color::white()) * tint);
      }
      const auto& all = m.triangles();
      for (std::uint32_t k = ranges[s].indexStart; k < ranges[s].indexStart + ranges[s].indexCount; ++k)
        indices.push_back(base + all[k]);
    }
    const Bounds b = m.vertexCount() ? Placed(m.bounds(), model) : Bounds(model.GetPosition(), Vector3::zero());
    // The first box replaces the default one, which would otherwise pull the origin into the
    // bounds.
    if (first) bounds = b;
    else bounds.Encapsulate(b);
    first = false;
  }
  out.SetVertices(std::move(positions));
  out.SetNormals(std::move(normals));
  out.SetUVs(std::move(uvs));
  out.SetColors(std::move(colors));
  out.SetTriangles(std::move(indices));
  return bounds;
}

void StaticBatches::Build(Slot& slot, const Transform* anchor) {
  auto mesh = std::make_shared<Mesh>("Merged renderers");
  const Bounds bounds = Merge(slot, anchor, 0, *mesh);
  // The members with coarser twins: the largest of them, placed (its box's longest side), sets
  // how small on screen the batch must be before a coarse copy stands in.
  float detailSize = 0.0f;
  int levels = 0;
  for (MeshRenderer* r : slot.members)
    if (Mesh* own = r->meshOf(); own->coarser()) {
      const Bounds placed = Placed(own->bounds(), RelativeToAnchor(*r, anchor));
      detailSize = std::max({detailSize, 2.0f * placed.extents.x, 2.0f * placed.extents.y, 2.0f * placed.extents.z});
      int depth = 0;
      // Members may have chains of different length; the longest, capped at kLodLevels, decides
      // how many coarse copies are made. Each copy still holds every member.
      for (const Mesh* m = own; m->coarser() && depth < kLodLevels; m = m->coarser()) ++depth;
      levels = std::max(levels, depth);
    }
  std::shared_ptr<Mesh> coarse[kLodLevels];
  for (int level = 1; level <= levels; ++level) {
    coarse[level - 1] = std::make_shared<Mesh>("Merged renderers, coarse " + std::to_string(level));
    Merge(slot, anchor, level, *coarse[level - 1]);
  }
  // Any member can speak for the batch, since equal looks mean equal shader, texture, queue, layer
  // and shadow flags. Colour and tiling are not carried over: they are in the vertices already and
  // would count twice.
  const Material& look = *slot.members.front()->sharedMaterials().front();
  auto material = Material::Create(look.shader());
  material->SetMainTexture(look.mainTexture());
  material->SetRenderQueue(look.renderQueue());

  slot.localBounds = bounds;
  Batch& b = slot.batch;
  b.mesh = std::move(mesh);
  // Levels not made are null here, which also clears copies left from an earlier build. The raw
  // pointers in drawn are taken only after the batch owns the new objects.
  for (int level = 0; level < kLodLevels; ++level) b.coarse[level] = std::move(coarse[level]);
  b.material = std::move(material);
  b.anchor = anchor;
  const MeshRenderer* any = slot.members.front();
  b.castShadows = any->shadowCastingMode() == ShadowCastingMode::On;
  b.drawn = {b.mesh.get(), {}, detailSize, b.material.get(), bounds, any->gameObject()->layer(),
             any->receiveShadows(), static_cast<int>(slot.members.size()), nullptr};
  for (int level = 0; level < kLodLevels; ++level) b.drawn.coarse[level] = b.coarse[level].get();
}

}  // namespace engine::render_detail
