/*
 * Checks mesh geometry by measuring it instead of comparing it with stored vertex lists. Helpers
 * weld positions, pair up edges, sum volume and derive face normals from winding, and the solids
 * test runs them over each closed built-in shape. The remaining tests cover the Mesh container:
 * submesh ranges, version changes, JSON and OBJ loading, failures that must log and return null,
 * and what survives releasing the arrays. Winding matters throughout, since volume sign and face
 * direction both come from the order of a triangle's corners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/BuiltinMeshes.h"

using namespace engine;

namespace {

using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so vertices split for separate normals or UVs get the same key:
// 0.50001 and 0.5 both become 5000.
Key Weld(const Vector3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every directed edge (by welded position) must be matched by exactly one reverse edge:
// the surface is closed and consistently wound.
void ExpectClosed(const Mesh& m, const char* name) {
  // Counts each edge with its direction, so A to B and B to A are separate entries.
  std::map<std::pair<Key, Key>, int> edges;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      // The modulo wraps the third edge back to the first corner.
      Key a = Weld(v[t[i + e]]), b = Weld(v[t[i + (e + 1) % 3]]);
      ++edges[{a, b}];
    }
  int bad = 0;
  for (const auto& [edge, count] : edges) {
    auto rev = edges.find({edge.second, edge.first});
    // Neighbours that agree on winding run their shared edge in opposite directions. A count of 2
    // means two triangles run it the same way, and a missing reverse means a hole.
    if (count != 1 || rev == edges.end() || rev->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << name << ": open or inconsistently wound edges";
}

// Adds up the signed tetrahedra between the origin and each triangle. Parts outside the solid
// cancel, so the sum is right wherever the origin lies, but only for a closed mesh. Faces wound
// inward throughout would make it negative.
float SignedVolume(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  float vol = 0.0f;
  for (size_t i = 0; i < t.size(); i += 3)
    vol += Vector3::Dot(v[t[i]], Vector3::Cross(v[t[i + 1]], v[t[i + 2]])) / 6.0f;
  return vol;
}

// tri is the position of the triangle's first index, a multiple of three, not the triangle's
// number. The direction comes from winding alone, so it can be checked against the stored vertex
// normals.
Vector3 FaceNormal(const Mesh& m, size_t tri) {
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  return Vector3::Cross(v[t[tri + 1]] - v[t[tri]], v[t[tri + 2]] - v[t[tri]]).normalized();
}

// Expected bounding size, and the volume of the ideal smooth shape, not of its tessellation.
struct Solid {
  PrimitiveType type;
  Vector3 size;
  float volume;
};

}  // namespace

TEST(BuiltinMeshes, ClosedSolidsHaveOutwardNormalsBoundsAndVolume) {
  const float pi = Mathf::PI;
  // The round shapes have radius 0.5. The capsule is a cylinder 1 long plus two half spheres, pi /
  // 4 + pi / 6. The torus is 2 * pi^2 * R * r^2 with ring radius 0.35 and tube radius 0.15, hence
  // 2 * (0.35 + 0.15) = 1 across and 0.3 high.
  const Solid solids[] = {
      {PrimitiveType::Cube, {1, 1, 1}, 1.0f},
      {PrimitiveType::Sphere, {1, 1, 1}, pi / 6.0f},
      {PrimitiveType::Cylinder, {1, 2, 1}, pi * 0.25f * 2.0f},
      {PrimitiveType::Capsule, {1, 2, 1}, pi * 0.25f + pi / 6.0f},
      {PrimitiveType::Ramp, {1, 1, 1}, 0.5f},
      {PrimitiveType::Torus, {1, 0.3f, 1}, 2.0f * pi * pi * 0.35f * 0.15f * 0.15f},
  };
  for (const Solid& s : solids) {
    Mesh m = BuiltinMeshes::Create(s.type);
    const char* name = BuiltinMeshes::Name(s.type);
    std::string why;
    // Must stop the test on failure: the helpers below index the vertex array straight from the
    // triangles, without range checks.
    ASSERT_TRUE(m.Validate(&why)) << name << ": " << why;
    ExpectClosed(m, name);
    EXPECT_NEAR(m.bounds().center.magnitude(), 0.0f, 1e-4f) << name;
    EXPECT_NEAR(Vector3::Distance(m.bounds().size(), s.size), 0.0f, 1e-3f) << name;
    // Tessellation loses a few percent of a curved solid's volume, never gains.
    float vol = SignedVolume(m);
    // For the sphere this allows about 0.497 to 0.524. The small margin on top is for rounding,
    // which the flat shapes need as well.
    EXPECT_GT(vol, s.volume * 0.95f) << name;
    EXPECT_LT(vol, s.volume * 1.001f) << name;
    // Faces point away from the centre (for the torus: from the ring's core), and the
    // vertex normals agree with the faces they belong to.
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    int inward = 0, disagree = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 c = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
      Vector3 from = Vector3::zero();
      // The torus centre lies in the hole, and the inner faces rightly point towards it. The
      // reference is therefore the nearest point on the ring: a face centre at (0.2, 0, 0) is
      // measured from (0.35, 0, 0), giving (-0.15, 0, 0), which is outward from the tube.
      if (s.type == PrimitiveType::Torus) from = Vector3(c.x, 0, c.z).normalized() * 0.35f;
      // The slope passes through the origin, so measuring from there would give a dot product of
      // zero and count the slope as inward.
      if (s.type == PrimitiveType::Ramp) from = Vector3(0, -0.2f, 0.2f);  // inside the wedge
      Vector3 fn = FaceNormal(m, i);
      if (Vector3::Dot(fn, c - from) <= 0.0f) ++inward;
      for (int k = 0; k < 3; ++k)
        if (Vector3::Dot(fn, n[t[i + k]]) <= 0.0f) ++disagree;
    }
    EXPECT_EQ(inward, 0) << name;
    EXPECT_EQ(disagree, 0) << name;
    for (const Vector3& nv : n) EXPECT_NEAR(nv.magnitude(), 1.0f, 1e-4f) << name;
  }
}

TEST(BuiltinMeshes, PlaneAndQuadFaceTheirSide) {
  Mesh plane = BuiltinMeshes::CreatePlane();
  // A grid of 10 by 10 cells: 11 * 11 = 121 vertices, and 10 * 10 * 2 triangles * 3 = 600 indices.
  EXPECT_EQ(plane.vertexCount(), 121);
  EXPECT_EQ(plane.triangles().size(), 600u);
  EXPECT_NEAR(Vector3::Distance(plane.bounds().size(), {10, 0, 10}), 0.0f, 1e-4f);
  for (size_t i = 0; i < plane.triangles().size(); i += 3)
    ASSERT_NEAR(Vector3::Distance(FaceNormal(plane, i), Vector3::up()), 0.0f, 1e-4f);

  Mesh quad = BuiltinMeshes::CreateQuad();
  EXPECT_NEAR(Vector3::Distance(quad.bounds().size(), {1, 1, 0}), 0.0f, 1e-4f);
  for (size_t i = 0; i < quad.triangles().size(); i += 3)
    EXPECT_NEAR(Vector3::Distance(FaceNormal(quad, i), Vector3::back()), 0.0f, 1e-4f);
}

TEST(BuiltinMeshes, SharedInstancesByNameAndUnknownNames) {
  // Names match whatever their case, and both lookups return the one shared mesh, so a caller must
  // not edit it in place.
  EXPECT_EQ(BuiltinMeshes::Get("cube"), BuiltinMeshes::Get(PrimitiveType::Cube));
  EXPECT_EQ(BuiltinMeshes::Get("Torus")->name(), "Torus");
  LogCapture log;
  EXPECT_EQ(BuiltinMeshes::Get("Teapot"), nullptr);
  EXPECT_TRUE(log.Contains("Teapot", LogLevel::Error));
}

TEST(Mesh, RecalculateNormalsMatchesFlatFacesAndBumpsVersion) {
  Mesh cube = BuiltinMeshes::CreateCube();
  // Plain auto makes a copy here. A reference would see the recalculated normals and compare them
  // with themselves.
  auto original = cube.normals();
  auto before = cube.version();
  cube.RecalculateNormals();
  EXPECT_GT(cube.version(), before);
  // Holds only while the cube's faces do not share vertices; shared corners would average three
  // faces and tilt the normals.
  for (size_t i = 0; i < original.size(); ++i)
    EXPECT_NEAR(Vector3::Distance(original[i], cube.normals()[i]), 0.0f, 1e-5f) << i;
}

TEST(Mesh, SubMeshesKeepTheirRanges) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  m.SetTriangles({0, 1, 2}, 0);
  m.SetTriangles({1, 3, 2}, 1);
  ASSERT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.GetTriangles(1), (std::vector<std::uint32_t>{1, 3, 2}));
  m.SetTriangles({2, 1, 0}, 0);  // replacing the first keeps the second
  EXPECT_EQ(m.GetTriangles(0), (std::vector<std::uint32_t>{2, 1, 0}));
  EXPECT_EQ(m.GetTriangles(1), (std::vector<std::uint32_t>{1, 3, 2}));
  // Six indices, not nine: the replaced triangle's old indices are gone.
  EXPECT_EQ(m.triangles().size(), 6u);
  // Asking for a submesh past the end gives an empty list, not an error.
  EXPECT_TRUE(m.GetTriangles(5).empty());
}

TEST(Mesh, JsonRoundTripAndObjFaces) {
  Mesh ramp = BuiltinMeshes::CreateRamp();
  auto back = Mesh::LoadJson(ramp.ToJson(), "roundtrip");
  ASSERT_TRUE(back);
  // Exact comparison on purpose: the text form must carry enough digits to restore each float
  // unchanged.
  EXPECT_EQ(back->vertices(), ramp.vertices());
  EXPECT_EQ(back->normals(), ramp.normals());
  EXPECT_EQ(back->triangles(), ramp.triangles());
  // The name stored in the JSON wins over the label passed to LoadJson.
  EXPECT_EQ(back->name(), "Ramp");

  // A quad fanned into two triangles, negative (relative) indices, normals computed.
  auto obj = Mesh::LoadObj("v 0 0 0\nv 0 1 0\nv 1 1 0\nv 1 0 0\nvt 0 0\nf 1/1 2/1 3/1 -1/1\n", "quad.obj");
  ASSERT_TRUE(obj);
  // Index -1 means the latest vertex, here the fourth, so the face fans into corners 1, 2, 3 and
  // 1, 3, 4.
  EXPECT_EQ(obj->triangles().size(), 6u);
  // Corners with the same position and UV pair are reused, so the two triangles share four
  // vertices instead of having six.
  EXPECT_EQ(obj->vertexCount(), 4);
  ASSERT_EQ(obj->normals().size(), 4u);
  EXPECT_NEAR(Vector3::Distance(obj->normals()[0], Vector3::back()), 0.0f, 1e-5f);
}

TEST(Mesh, BadFilesLogAndLoadNothing) {
  struct Case {
    const char* text;
    bool obj;
    const char* logged;
  };
  // In order: broken syntax, five numbers that do not fill whole vertices, index 7 with three
  // vertices, a negative index that must not wrap into a huge unsigned one, two normals for one
  // vertex, and an OBJ face naming vertices that were never defined.
  const Case cases[] = {
      {"{not json", false, "not a JSON object"},
      {R"({"vertices": [0, 0, 0, 1, 1], "triangles": []})", false, "vertices"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0, 1, 7]})", false, "out of range"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0, -1, 2]})", false, "triangles"},
      {R"({"vertices": [0,0,0], "normals": [0,1,0, 0,1,0]})", false, "normals for"},
      {"v 0 0 0\nf 1 2 3\n", true, "missing vertex"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so a message from an earlier one cannot satisfy this check.
    LogCapture log;
    auto m = c.obj ? Mesh::LoadObj(c.text, "case") : Mesh::LoadJson(c.text, "case");
    EXPECT_EQ(m, nullptr) << c.text;
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.text;
  }
  LogCapture log;
  EXPECT_EQ(Mesh::LoadFromFile("/nonexistent/mesh.json"), nullptr);
  EXPECT_TRUE(log.Contains("cannot open", LogLevel::Error));
}

// A mesh drawn from its GPU copy alone drops its arrays but not what drawing it needs: the
// index count, the ranges, the bounds and the version (a new version would upload nothing).
TEST(Mesh, ReleasedGeometryKeepsWhatDrawingNeeds) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  m.SetTriangles({0, 1, 2}, 0);
  m.SetTriangles({1, 3, 2}, 1);
  m.RecalculateBounds();
  // Taken before the release, so the checks below compare with the values from when the arrays
  // still existed.
  const std::uint64_t version = m.version();
  const Bounds bounds = m.bounds();
  EXPECT_EQ(m.IndexCount(), 6u);
  m.ReleaseGeometry();
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_TRUE(m.triangles().empty());
  // The triangle array is empty by now, so the count has to be remembered and cannot be read from
  // the array's size.
  EXPECT_EQ(m.IndexCount(), 6u);
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.version(), version);
  EXPECT_EQ(m.bounds().center, bounds.center);
  EXPECT_EQ(m.bounds().extents, bounds.extents);
}
