/*
 * Generates the vertex, normal, uv and index data of simple shapes and wraps it in a Mesh. The
 * Create functions feed flat faces, discs, grids or revolved profiles into a Builder and end with
 * its Finish, which hands the arrays to a new Mesh on each call. Get builds a shape once instead
 * and keeps it in a table guarded by a mutex, with lower-detail versions linked to the round ones.
 * Lookup by text goes through TryParse, which compares against Name, and then uses the same table.
 */
#include "engine/render/BuiltinMeshes.h"

#include <array>
#include <cctype>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine::BuiltinMeshes {
namespace {

// Collects geometry; every triangle is wound to agree with its vertices' normals, so
// generators only need to get the normals right.
struct Builder {
  // Parallel arrays: entry i of v, n and t describes one vertex, and idx holds three such entries
  // per triangle. Only Add grows the first three, which keeps their lengths equal.
  std::vector<Vector3> v, n;
  std::vector<Vector2> t;
  std::vector<std::uint32_t> idx;

  std::uint32_t Add(Vector3 p, Vector3 normal, Vector2 uv) {
    v.push_back(p);
    n.push_back(normal);
    t.push_back(uv);
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The length of the cross product is twice the area, so this limit on its square drops
    // triangles under about 5e-8. In a pole row all vertices share one point, so one triangle of
    // each quad collapses.
    Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (poles)
    // Swapping two corners reverses the winding. For the cube's face at z = -0.5 the first
    // triangle's cross product points to +z while its normals sum to (0, 0, -3), so the dot
    // product is negative and b and c change places.
    if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  void QuadTris(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  Mesh Finish(const char* name) {
    Mesh m(name);
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    m.SetUVs(std::move(t));
    m.SetTriangles(std::move(idx));
    return m;
  }
};

struct ProfilePoint {
  float radius, y;
  Vector2 normal;  // (outward radial, up)
  float v;         // texture v
};

// Revolves a top-to-bottom profile around Y.
void Lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
  for (const ProfilePoint& p : profile) {
    // Runs to segments inclusive: the last column repeats the first one's positions with u = 1
    // instead of 0, otherwise the closing strip would squeeze the whole texture in backwards. Two
    // profile points with 3 segments give 2 * 4 = 8 vertices and 3 quads.
    for (int j = 0; j <= segments; ++j) {
      float u = static_cast<float>(j) / segments;
      float a = u * 2.0f * Mathf::PI;
      float c = std::cos(a), s = std::sin(a);
      b.Add({p.radius * c, p.y, p.radius * s}, Vector3(p.normal.x * c, p.normal.y, p.normal.x * s).normalized(),
            {u, p.v});
    }
  }
  std::uint32_t row = segments + 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int j = 0; j < segments; ++j) {
      std::uint32_t a = base + static_cast<std::uint32_t>(i) * row + j;
      b.QuadTris(a, a + 1, a + 1 + row, a + row);
    }
}

// A fan around a centre vertex, facing up or down by the sign of ny. The rim has vertices of its
// own instead of the side's, so the shading breaks sharply at the edge.
void Disc(Builder& b, float y, float radius, float ny, int segments) {
  std::uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
  for (int j = 0; j <= segments; ++j) {
    float a = static_cast<float>(j) / segments * 2.0f * Mathf::PI;
    float c = std::cos(a), s = std::sin(a);
    b.Add({radius * c, y, radius * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int j = 0; j < segments; ++j) b.Tri(centre, first + j, first + j + 1);
}

// u and v are half edges from the centre, so a length of 0.5 gives a side of 1.
void Face(Builder& b, Vector3 centre, Vector3 normal, Vector3 u, Vector3 v) {
  std::uint32_t a = b.Add(centre - u - v, normal, {0, 0});
  std::uint32_t c1 = b.Add(centre + u - v, normal, {1, 0});
  std::uint32_t c2 = b.Add(centre + u + v, normal, {1, 1});
  std::uint32_t c3 = b.Add(centre - u + v, normal, {0, 1});
  b.QuadTris(a, c1, c2, c3);
}

}  // namespace

Mesh CreateCube() {
  Builder b;
  const float h = 0.5f;
  // On all six faces u cross v points against the normal, so the texture is not mirrored on some
  // of them. Faces share no vertices: 24 for 8 corner positions, which keeps the edges hard.
  Face(b, {0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0});
  Face(b, {0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});
  Face(b, {h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0});
  Face(b, {-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});
  Face(b, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h});
  Face(b, {0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, -h});
  return b.Finish("Cube");
}

Mesh CreateSphere(int longitudeSegments, int latitudeSegments) {
  longitudeSegments = std::max(3, longitudeSegments);
  latitudeSegments = std::max(2, latitudeSegments);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= latitudeSegments; ++i) {
    float t = static_cast<float>(i) / latitudeSegments;
    float phi = t * Mathf::PI;  // 0 at the top pole
    float r = std::sin(phi), y = std::cos(phi);
    // sin(pi) is not exactly 0 in float; forcing it puts the whole pole row on one point with
    // normals straight up or down.
    if (i == 0 || i == latitudeSegments) r = 0.0f;
    profile.push_back({0.5f * r, 0.5f * y, {r, y}, 1.0f - t});
  }
  Builder b;
  Lathe(b, profile, longitudeSegments);
  return b.Finish("Sphere");
}

Mesh CreateCylinder(int segments) {
  segments = std::max(3, segments);
  Builder b;
  Lathe(b, {{0.5f, 1.0f, {1, 0}, 1.0f}, {0.5f, -1.0f, {1, 0}, 0.0f}}, segments);
  Disc(b, 1.0f, 0.5f, 1.0f, segments);
  Disc(b, -1.0f, 0.5f, -1.0f, segments);
  return b.Finish("Cylinder");
}

Mesh CreateCone(int segments) {
  segments = std::max(3, segments);
  // The side drops 1 while the radius grows 0.5, a direction of (0.5, -1); its dot product with
  // (1, 0.5) is 0, so this is the normal all the way down.
  const Vector2 side = Vector2(1.0f, 0.5f).normalized();  // outward and up, for a slope of 2
  Builder b;
  Lathe(b, {{0.0f, 0.5f, side, 1.0f}, {0.5f, -0.5f, side, 0.0f}}, segments);
  Disc(b, -0.5f, 0.5f, -1.0f, segments);
  return b.Finish("Cone");
}

Mesh CreateCapsule(int segments, int hemisphereRings) {
  segments = std::max(3, segments);
  hemisphereRings = std::max(1, hemisphereRings);
  std::vector<ProfilePoint> profile;
  // Top hemisphere around y = +0.5, then the bottom one around y = -0.5; the straight
  // part joins their equators.
  for (int i = 0; i <= hemisphereRings; ++i) {
    float phi = static_cast<float>(i) / hemisphereRings * Mathf::PI * 0.5f;
    float r = i == 0 ? 0.0f : std::sin(phi), y = std::cos(phi);
    float py = 0.5f + 0.5f * y;
    // Spreads the texture by height, mapping y from -1..1 to v from 0..1: the top pole gets 1, the
    // upper equator at y = 0.5 gets 0.75.
    profile.push_back({0.5f * r, py, {r, y}, (py + 1.0f) * 0.5f});
  }
  // Starts at the equator again, so the profile holds that ring twice, at y = 0.5 and y = -0.5.
  // Without the second one the straight part would slant into the lower hemisphere.
  for (int i = 0; i <= hemisphereRings; ++i) {
    float phi = Mathf::PI * 0.5f + static_cast<float>(i) / hemisphereRings * Mathf::PI * 0.5f;
    float r = i == hemisphereRings ? 0.0f : std::sin(phi), y = std::cos(phi);
    float py = -0.5f + 0.5f * y;
    profile.push_back({0.5f * r, py, {r, y}, (py + 1.0f) * 0.5f});
  }
  Builder b;
  Lathe(b, profile, segments);
  return b.Finish("Capsule");
}

Mesh CreatePlane(int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  Builder b;
  // One more vertex than quads per side: 10 subdivisions make 11 * 11 = 121 vertices and 200
  // triangles.
  int row = subdivisions + 1;
  for (int z = 0; z <= subdivisions; ++z)
    for (int x = 0; x <= subdivisions; ++x) {
      float u = static_cast<float>(x) / subdivisions, v = static_cast<float>(z) / subdivisions;
      b.Add({(u - 0.5f) * 10.0f, 0.0f, (v - 0.5f) * 10.0f}, {0, 1, 0}, {u, v});
    }
  for (int z = 0; z < subdivisions; ++z)
    for (int x = 0; x < subdivisions; ++x) {
      std::uint32_t a = z * row + x;
      b.QuadTris(a, a + 1, a + 1 + row, a + row);
    }
  return b.Finish("Plane");
}

Mesh CreateQuad() {
  Builder b;
  Face(b, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
  return b.Finish("Quad");
}

Mesh CreateRamp() {
  Builder b;
  const float h = 0.5f;
  // Bottom and back faces.
  Face(b, {0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, -h});
  Face(b, {0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});
  // Slope from the front-bottom edge to the back-top edge.
  Vector3 slopeNormal = Vector3(0, 1, -1).normalized();
  std::uint32_t s0 = b.Add({-h, -h, -h}, slopeNormal, {0, 0});
  std::uint32_t s1 = b.Add({h, -h, -h}, slopeNormal, {1, 0});
  std::uint32_t s2 = b.Add({h, h, h}, slopeNormal, {1, 1});
  std::uint32_t s3 = b.Add({-h, h, h}, slopeNormal, {0, 1});
  b.QuadTris(s0, s1, s2, s3);
  // Triangular sides.
  for (float x : {-h, h}) {
    // Both sides list their corners in the same order although they face opposite ways; Tri
    // reverses one of them.
    Vector3 nx(x > 0 ? 1.0f : -1.0f, 0, 0);
    std::uint32_t a = b.Add({x, -h, -h}, nx, {0, 0});
    std::uint32_t c = b.Add({x, -h, h}, nx, {1, 0});
    std::uint32_t d = b.Add({x, h, h}, nx, {1, 1});
    b.Tri(a, c, d);
  }
  return b.Finish("Ramp");
}

Mesh CreateTorus(int ringSegments, int tubeSegments) {
  ringSegments = std::max(3, ringSegments);
  tubeSegments = std::max(3, tubeSegments);
  // Outer radius 0.35 + 0.15 = 0.5, hole radius 0.35 - 0.15 = 0.2.
  const float major = 0.35f, minor = 0.15f;
  Builder b;
  int row = tubeSegments + 1;
  for (int i = 0; i <= ringSegments; ++i) {
    float u = static_cast<float>(i) / ringSegments;
    float a = u * 2.0f * Mathf::PI;
    Vector3 radial(std::cos(a), 0, std::sin(a));
    for (int j = 0; j <= tubeSegments; ++j) {
      float v = static_cast<float>(j) / tubeSegments;
      float t = v * 2.0f * Mathf::PI;
      // radial and up are perpendicular unit vectors, so the sum has length 1 without normalizing.
      // At t = 0 it points away from the ring's axis.
      Vector3 normal = radial * std::cos(t) + Vector3::up() * std::sin(t);
      b.Add(radial * major + normal * minor, normal, {u, v});
    }
  }
  for (int i = 0; i < ringSegments; ++i)
    for (int j = 0; j < tubeSegments; ++j) {
      std::uint32_t a = i * row + j;
      b.QuadTris(a, a + 1, a + 1 + row, a + row);
    }
  return b.Finish("Torus");
}

// Uses each shape's default detail; a value outside the enum falls past the switch and gives a
// cube.
Mesh Create(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube: return CreateCube();
    case PrimitiveType::Sphere: return CreateSphere();
    case PrimitiveType::Cylinder: return CreateCylinder();
    case PrimitiveType::Capsule: return CreateCapsule();
    case PrimitiveType::Plane: return CreatePlane();
    case PrimitiveType::Quad: return CreateQuad();
    case PrimitiveType::Ramp: return CreateRamp();
    case PrimitiveType::Torus: return CreateTorus();
  }
  return CreateCube();
}

namespace {
// TryParse searches this list, and its size is the size of the table in Get. That table is indexed
// by enum value, so a new enumerator must be added here too.
constexpr std::array<PrimitiveType, 8> kAll = {PrimitiveType::Cube,    PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                               PrimitiveType::Capsule, PrimitiveType::Plane,  PrimitiveType::Quad,
                                               PrimitiveType::Ramp,    PrimitiveType::Torus};
}

const char* Name(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
    case PrimitiveType::Ramp: return "Ramp";
    case PrimitiveType::Torus: return "Torus";
  }
  return "Cube";
}

bool TryParse(std::string_view name, PrimitiveType& out) {
  for (PrimitiveType t : kAll) {
    std::string_view n = Name(t);
    // With equal lengths the loop below can index both strings.
    if (n.size() != name.size()) continue;
    bool same = true;
    // The casts are needed because tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < n.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(n[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) {
      out = t;
      return true;
    }
  }
  return false;
}

std::shared_ptr<Mesh> Get(PrimitiveType type) {
  // The lock is held while a shape is built, so threads asking for the same one share a single
  // mesh. The mutex is not recursive: nothing called below may call Get.
  static std::mutex mutex;
  static std::array<std::shared_ptr<Mesh>, kAll.size()> cache;
  std::lock_guard lock(mutex);
  auto& slot = cache[static_cast<size_t>(type)];
  if (!slot) {
    slot = std::make_shared<Mesh>(Create(type));
    // The round shapes get coarser twins for where they are small on screen: under
    // kLodBelowPixels across (100, 40, then 16 px), sixteen sides, twelve, then eight, stray
    // from the outline by under a pixel.
    auto chain = [&](Mesh mid, Mesh coarse, Mesh coarsest) {
      // Linked from the far end: coarsest into c, c into m, m into the cached mesh, so each link
      // leads to fewer triangles.
      auto c = std::make_shared<Mesh>(std::move(coarse));
      c->SetCoarser(std::make_shared<Mesh>(std::move(coarsest)));
      auto m = std::make_shared<Mesh>(std::move(mid));
      m->SetCoarser(std::move(c));
      slot->SetCoarser(std::move(m));
    };
    // A sphere steps from the default 24 x 16 down to 16 x 10, 12 x 8 and 8 x 6. For the torus the
    // first number counts segments round the ring, the second round the tube.
    switch (type) {
      case PrimitiveType::Sphere: chain(CreateSphere(16, 10), CreateSphere(12, 8), CreateSphere(8, 6)); break;
      case PrimitiveType::Capsule: chain(CreateCapsule(16, 6), CreateCapsule(12, 4), CreateCapsule(8, 2)); break;
      case PrimitiveType::Cylinder: chain(CreateCylinder(16), CreateCylinder(12), CreateCylinder(8)); break;
      case PrimitiveType::Torus: chain(CreateTorus(24, 12), CreateTorus(16, 8), CreateTorus(12, 6)); break;
      default: break;
    }
  }
  return slot;
}

std::shared_ptr<Mesh> Get(std::string_view name) {
  PrimitiveType t;
  if (!TryParse(name, t)) {
    Log::Error(Str("BuiltinMeshes: no built-in mesh named '", name,
                   "' (Cube, Sphere, Cylinder, Capsule, Plane, Quad, Ramp, Torus)"));
    return nullptr;
  }
  return Get(t);
}

}  // namespace engine::BuiltinMeshes
