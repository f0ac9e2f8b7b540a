/*
 * Turns a list of scenery items into one mesh made from a few shared primitive shapes. Awake
 * passes the items to Build; for each one AddModel finds the kind in kKinds and runs its builder,
 * which adds parts through Model to the MeshCombiner. Builders get the item's size as `s` and its
 * colour as `c`, and place parts relative to the item's position with y up. The front of a model,
 * such as a door or an entrance, faces -z. The finished mesh goes to the object's MeshFilter, with
 * one material for each sub-mesh.
 */
#include "game/world/SceneryB.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SceneryB)

using engine::Color;
using engine::Mesh;
using engine::MeshCombiner;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Low-poly parts: scenery stands far off, and a chunk holds hundreds of them.
struct Parts {
  Mesh cube = engine::BuiltinMeshes::CreateCube();
  Mesh sphere = engine::BuiltinMeshes::CreateSphere(9, 6);
  // The builders count on a cylinder two units high: its y scale is half the height wanted, while
  // a cube or a sphere takes the whole height.
  Mesh cylinder = engine::BuiltinMeshes::CreateCylinder(8);
  Mesh cone = engine::BuiltinMeshes::CreateCone(9);
  Mesh ramp = engine::BuiltinMeshes::CreateRamp();
};
const Parts& P() {
  // Made on the first call and shared by every later build.
  static const Parts parts;
  return parts;
}

constexpr int kSlotPlain = 0;
constexpr int kSlotWindows = 1;
const Vector2 kNoiseUv(0.25f, 0.25f);         // one repeat per 4 m
const Vector2 kWindowsUv(1.0f / 8, 1.0f / 16);  // four windows across 8 m, eight rows up 16 m

// Alpha is kept. A factor above 1 lightens, and nothing clamps the result: 0.95 times 1.1 gives
// 1.045.
Color Shade(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Adds parts in the item's frame: `at` and `rot` are relative to the item's base and yaw.
struct Model {
  MeshCombiner& out;
  Vector3 base;
  Quaternion yaw;
  void Part(const Mesh& m, Vector3 at, Vector3 scale, const Color& c, Quaternion rot = Quaternion::identity(),
            int slot = kSlotPlain, Vector2 uv = kNoiseUv) {
    // The item's yaw turns the offset before the base is added, and it is applied outside the
    // part's own rotation, so a tilted part keeps its tilt relative to the item.
    out.Add(m, {base + yaw * at, yaw * rot, scale}, c, slot, uv);
  }
};

void Tree(Model& m, const Vector3& s, const Color& c) {
  // However tall, the crown keeps a tree's proportions; the trunk takes the rest.
  const float crown = std::min(s.y * 0.6f, s.x * 1.4f);
  // For a tree 4 wide and 10 high the crown is min(6, 5.6) = 5.6 and spans 4.4 to 10. The trunk is
  // 10 - 4.48 = 5.52 high, so it ends inside the crown and no gap shows.
  const float trunk = s.y - crown * 0.8f;
  m.Part(P().cylinder, {0, trunk / 2, 0}, {s.x * 0.14f, trunk / 2, s.x * 0.14f}, Color(0.45f, 0.3f, 0.18f));
  m.Part(P().sphere, {0, s.y - crown / 2, 0}, {s.x, crown, s.z}, c);
  m.Part(P().sphere, {s.x * 0.22f, s.y - crown * 0.3f, -s.z * 0.1f}, {s.x * 0.6f, crown * 0.6f, s.z * 0.6f}, Shade(c, 1.1f));
}

void Pine(Model& m, const Vector3& s, const Color& c) {
  // Three tiers over a bare trunk that takes whatever height the tiers do not.
  const float tiers = std::min(s.y * 0.85f, s.x * 3.2f);
  // For a pine 3 wide and 12 high the tiers take min(10.2, 9.6) = 9.6 and leave 2.4 of bare trunk.
  // The cylinder below goes on to 2.4 + 1.44 = 3.84, into the lowest tier.
  const float trunk = s.y - tiers;
  m.Part(P().cylinder, {0, (trunk + tiers * 0.15f) / 2, 0}, {s.x * 0.12f, (trunk + tiers * 0.15f) / 2, s.x * 0.12f},
         Color(0.38f, 0.26f, 0.16f));
  for (int i = 0; i < 3; ++i) {
    // The tiers shrink to 1, 0.75 and 0.5 of the full width and get lighter towards the top.
    const float k = 1.0f - 0.25f * i;
    const float y = trunk + tiers * (0.05f + 0.28f * i);
    m.Part(P().cone, {0, y + tiers * 0.2f * k, 0}, {s.x * k, tiers * 0.42f * k, s.z * k}, Shade(c, 1.0f + 0.06f * i));
  }
  m.Part(P().cone, {0, s.y - tiers * 0.07f, 0}, {s.x * 0.28f, tiers * 0.14f, s.z * 0.28f}, Color(0.95f, 0.97f, 1.0f));
}

void Bush(Model& m, const Vector3& s, const Color& c) {
  // The centre is at 0.45 of the height but the radius is 0.5, so the ball dips a little under its
  // base and seems to grow from the ground. Rock sinks its sphere further, with 0.35.
  m.Part(P().sphere, {0, s.y * 0.45f, 0}, {s.x, s.y, s.z}, c);
  m.Part(P().sphere, {s.x * 0.35f, s.y * 0.35f, s.z * 0.2f}, {s.x * 0.6f, s.y * 0.7f, s.z * 0.6f}, Shade(c, 1.12f));
}

void Rock(Model& m, const Vector3& s, const Color& c) {
  m.Part(P().sphere, {0, s.y * 0.35f, 0}, {s.x, s.y, s.z * 0.8f}, c, Quaternion::Euler(8, 0, 12));
  m.Part(P().cube, {s.x * 0.3f, s.y * 0.2f, 0}, {s.x * 0.5f, s.y * 0.45f, s.z * 0.5f}, Shade(c, 0.9f),
         Quaternion::Euler(0, 30, 18));
}

void Fence(Model& m, const Vector3& s, const Color& c) {
  // Roughly one post every two metres. The minimum of two also keeps posts - 1 from being zero
  // below. A length of 7 gives 3 + 1 = 4 posts, at -3.5, -1.17, 1.17 and 3.5.
  const int posts = std::max(2, static_cast<int>(s.x / 2.0f) + 1);
  for (int i = 0; i < posts; ++i) {
    float x = -s.x / 2 + s.x * i / (posts - 1);
    m.Part(P().cube, {x, s.y / 2, 0}, {0.16f, s.y, 0.16f}, Shade(c, 0.85f));
  }
  for (float y : {0.4f, 0.85f}) m.Part(P().cube, {0, s.y * y, 0}, {s.x, 0.12f, 0.08f}, c);
}

void House(Model& m, const Vector3& s, const Color& c) {
  const float wall = s.y * 0.6f, roof = s.y * 0.4f;
  m.Part(P().cube, {0, wall / 2, 0}, {s.x, wall, s.z}, c);
  // Gable: two wedges back to back, rising to the ridge along x.
  const Color tiles(0.66f, 0.3f, 0.24f);
  // Each wedge is 0.2 deeper than half the house and centred on its half, so it passes the wall by
  // 0.1 and the ridge by 0.1, which closes the seam between the two.
  m.Part(P().ramp, {0, wall + roof / 2, -s.z / 4}, {s.x + 0.4f, roof, s.z / 2 + 0.2f}, tiles);
  m.Part(P().ramp, {0, wall + roof / 2, s.z / 4}, {s.x + 0.4f, roof, s.z / 2 + 0.2f}, tiles,
         Quaternion::Euler(0, 180, 0));
  // The door is 0.1 thick and centred 0.02 in front of the wall, so its face stands 0.07 proud and
  // does not flicker against the wall.
  m.Part(P().cube, {0, wall * 0.3f, -s.z / 2 - 0.02f}, {1.0f, wall * 0.6f, 0.1f}, Color(0.35f, 0.22f, 0.14f));
}

void Windmill(Model& m, const Vector3& s, const Color& c) {
  m.Part(P().cylinder, {0, s.y * 0.4f, 0}, {s.x * 0.55f, s.y * 0.4f, s.x * 0.55f}, c);
  m.Part(P().cone, {0, s.y * 0.86f, 0}, {s.x * 0.7f, s.y * 0.14f, s.x * 0.7f}, Color(0.6f, 0.28f, 0.22f));
  const Vector3 hub(0, s.y * 0.72f, -s.x * 0.35f);
  // Two bars crossed at the hub make the four blades; the extra 25 degrees keeps them off the
  // upright.
  for (float a : {0.0f, 90.0f}) {
    m.Part(P().cube, hub, {0.35f, s.y * 0.75f, 0.08f}, Color(0.9f, 0.88f, 0.84f), Quaternion::Euler(0, 0, a + 25));
  }
}

void Hill(Model& m, const Vector3& s, const Color& c) {
  // A dome: a flattened sphere half under the ground.
  m.Part(P().sphere, {0, 0, 0}, {s.x, s.y * 2, s.z}, c);
}

void Mesa(Model& m, const Vector3& s, const Color& c) {
  // The blocks stack without gaps: at a height of 50 the lower one spans 0 to 36, the upper one 36
  // to 50 and the light cap 50 to 50.5.
  m.Part(P().cube, {0, s.y * 0.36f, 0}, {s.x, s.y * 0.72f, s.z}, c);
  m.Part(P().cube, {s.x * 0.08f, s.y * 0.86f, 0}, {s.x * 0.72f, s.y * 0.28f, s.z * 0.8f}, Shade(c, 1.1f));
  m.Part(P().cube, {0, s.y * 1.005f, 0}, {s.x * 0.74f, s.y * 0.01f, s.z * 0.82f}, Shade(c, 1.25f));
}

void Cactus(Model& m, const Vector3& s, const Color& c) {
  const float r = s.x * 0.5f;
  m.Part(P().cylinder, {0, 0.15f, 0}, {s.x * 4, 0.25f, s.x * 3.5f}, Color(0.85f, 0.6f, 0.38f));  // its sandbank
  m.Part(P().cylinder, {0, s.y / 2, 0}, {r, s.y / 2, r}, c);
  m.Part(P().cylinder, {r * 1.2f, s.y * 0.55f, 0}, {r * 0.7f, s.y * 0.16f, r * 0.7f}, Shade(c, 1.08f));
  m.Part(P().cylinder, {-r * 1.2f, s.y * 0.4f, 0}, {r * 0.7f, s.y * 0.12f, r * 0.7f}, Shade(c, 0.94f));
}

void Iceberg(Model& m, const Vector3& s, const Color& c) {
  // Sunk a metre: the water line cuts it.
  m.Part(P().cube, {0, s.y * 0.4f - 1, 0}, {s.x, s.y, s.z}, c, Quaternion::Euler(6, 0, -9));
  m.Part(P().cube, {s.x * 0.25f, s.y * 0.7f - 1, s.z * 0.1f}, {s.x * 0.5f, s.y * 0.8f, s.z * 0.55f}, Shade(c, 1.04f),
         Quaternion::Euler(-10, 35, 14));
}

void Igloo(Model& m, const Vector3& s, const Color& c) {
  m.Part(P().cylinder, {0, 0.1f, 0}, {s.x * 1.3f, 0.1f, s.x * 1.3f}, Shade(c, 0.95f));  // its floe
  m.Part(P().sphere, {0, 0.2f, 0}, {s.x, s.y * 2, s.z}, c);
  // Turned 90 degrees about x, the cylinder lies along z, so its y scale is half the entrance's
  // length: it runs from 0.25 to 0.65 of the depth in front of the centre.
  m.Part(P().cylinder, {0, s.y * 0.3f, -s.z * 0.45f}, {s.y * 0.45f, s.z * 0.2f, s.y * 0.45f}, Shade(c, 0.9f),
         Quaternion::Euler(90, 0, 0));
}

void Mountain(Model& m, const Vector3& s, const Color& c) {
  m.Part(P().cone, {0, s.y / 2, 0}, {s.x, s.y, s.z}, c);
  m.Part(P().cone, {0, s.y * 0.86f, 0}, {s.x * 0.3f, s.y * 0.3f, s.z * 0.3f}, Color(0.97f, 0.98f, 1.0f));
}

void Building(Model& m, const Vector3& s, const Color& c) {
  // Only the walls use the window slot and its uv; the roof parts stay in the plain slot.
  m.Part(P().cube, {0, s.y / 2, 0}, {s.x, s.y, s.z}, c, Quaternion::identity(), kSlotWindows, kWindowsUv);
  m.Part(P().cube, {0, s.y + 0.3f, 0}, {s.x + 0.4f, 0.6f, s.z + 0.4f}, Shade(c, 0.7f));
  // The roof slab ends at s.y + 0.6. The box (1.2 - 0.6) and the tank (1.6 - 1.0) both start
  // exactly there, so the model stands higher than its item's size.
  m.Part(P().cube, {s.x * 0.2f, s.y + 1.2f, -s.z * 0.15f}, {s.x * 0.25f, 1.2f, s.z * 0.25f}, Color(0.6f, 0.62f, 0.66f));
  m.Part(P().cylinder, {-s.x * 0.25f, s.y + 1.6f, s.z * 0.2f}, {1.4f, 1.0f, 1.4f}, Color(0.55f, 0.42f, 0.32f));
}

void Tower(Model& m, const Vector3& s, const Color& c) {
  // Square in plan: s.x is the depth too, and s.z has no effect.
  m.Part(P().cube, {0, s.y / 2, 0}, {s.x, s.y, s.x}, c, Quaternion::identity(), kSlotWindows, kWindowsUv);
  m.Part(P().cylinder, {0, s.y + 3, 0}, {0.25f, 3, 0.25f}, Color(0.8f, 0.8f, 0.82f));
  m.Part(P().sphere, {0, s.y + 6.2f, 0}, {0.6f, 0.6f, 0.6f}, Color(1.0f, 0.2f, 0.15f));
}

void Cloud(Model& m, const Vector3& s, const Color& c) {
  // Centred on the item's position, so half of the main puff hangs below that point.
  m.Part(P().sphere, {0, 0, 0}, {s.x, s.y, s.z * 0.6f}, c);
  m.Part(P().sphere, {s.x * 0.3f, s.y * 0.25f, 0}, {s.x * 0.55f, s.y * 0.9f, s.z * 0.45f}, c);
  m.Part(P().sphere, {-s.x * 0.28f, s.y * 0.1f, s.z * 0.05f}, {s.x * 0.5f, s.y * 0.75f, s.z * 0.4f}, Shade(c, 0.97f));
}

using Builder = void (*)(Model&, const Vector3&, const Color&);
struct Kind {
  const char* name;
  Builder build;
};
// Names must match exactly, case included. A new kind needs a builder above and a row here.
constexpr Kind kKinds[] = {
    {"Tree", Tree},         {"Pine", Pine},       {"Bush", Bush},         {"Rock", Rock},
    {"Fence", Fence},       {"House", House},     {"Windmill", Windmill}, {"Hill", Hill},
    {"Mesa", Mesa},         {"Cactus", Cactus},   {"Iceberg", Iceberg},   {"Igloo", Igloo},
    {"Mountain", Mountain}, {"Building", Building}, {"Tower", Tower},     {"Cloud", Cloud},
};

}  // namespace

// An unknown kind adds nothing to `into`. The warning comes from Build, so a direct caller has to
// check the result itself.
bool SceneryB::AddModel(const SceneryItemB& item, MeshCombiner& into) {
  for (const Kind& k : kKinds) {
    if (item.kind != k.name) continue;
    Model m{into, item.position, Quaternion::Euler(0, item.yaw, 0)};
    k.build(m, item.size, item.color);
    return true;
  }
  return false;
}

std::shared_ptr<Mesh> SceneryB::Build(const std::vector<SceneryItemB>& list) {
  MeshCombiner combiner;
  // A set, so that each unknown kind is logged once however many items use it.
  std::unordered_set<std::string> unknown;
  for (const SceneryItemB& item : list)
    if (!AddModel(item, combiner)) unknown.insert(item.kind);
  for (const std::string& kind : unknown)
    engine::Log::Warning(engine::Str("SceneryB: no model for the scenery kind '", kind,
                                     "'; those items are left out (see SceneryB.h for the kinds)"));
  auto mesh = std::make_shared<Mesh>("Scenery");
  combiner.Build(*mesh);
  return mesh;
}

void SceneryB::Awake() {
  if (items.empty()) return;
  auto mesh = Build(items);
  auto* filter = gameObject()->GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->SetMesh(mesh);
  auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
  // A copy, so that the padding below does not change the authored list.
  std::vector<std::shared_ptr<engine::Material>> mats = materials;
  // Must come before the loop, which repeats the last material and so needs at least one. With one
  // material and two sub-meshes, the windows get the plain material too.
  if (mats.empty()) mats.push_back(engine::Material::Create(engine::ShaderKind::Lit));
  while (static_cast<int>(mats.size()) < mesh->subMeshCount()) mats.push_back(mats.back());
  renderer->SetSharedMaterials(std::move(mats));
  // Far off the road: its shadows would fall where nobody rides and cost a second pass.
  renderer->SetShadowCastingMode(engine::ShadowCastingMode::Off);
}

}  // namespace game
