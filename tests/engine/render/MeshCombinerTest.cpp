#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/BuiltinMeshes.h"
#include "engine/render/MeshCombiner.h"

namespace engine {
namespace {

TEST(MeshCombiner, MergesPlacedPartsIntoOneSubMeshPerSlot) {
  const Mesh cube = BuiltinMeshes::CreateCube();
  MeshCombiner c;
  c.Add(cube, {{10, 0, 0}, Quaternion::identity(), {2, 4, 2}}, Color(1, 0, 0, 1), 0);
  c.Add(cube, {{-10, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 6}}, Color(0, 1, 0, 1), 2);
  EXPECT_EQ(c.vertexCount(), 2 * cube.vertexCount());
  Mesh out;
  c.Build(out);
  EXPECT_EQ(c.vertexCount(), 0);  // emptied for the next chunk
  ASSERT_EQ(out.subMeshCount(), 3);  // slot 1 stays, empty, so slot 2 keeps material 2
  EXPECT_EQ(out.GetTriangles(0).size(), cube.triangles().size());
  EXPECT_TRUE(out.GetTriangles(1).empty());
  EXPECT_EQ(out.GetTriangles(2).size(), cube.triangles().size());
  EXPECT_TRUE(out.Validate());
  // Scaled, then turned, then moved: the long cube now lies along x around x = -10.
  EXPECT_NEAR(out.bounds().min().x, -13, 1e-4f);
  EXPECT_NEAR(out.bounds().max().x, 11, 1e-4f);
  EXPECT_NEAR(out.bounds().max().y, 2, 1e-4f);
  // Tints land in the vertex colours; normals stay unit length and outward.
  EXPECT_EQ(out.colors().front(), Color(1, 0, 0, 1));
  EXPECT_EQ(out.colors().back(), Color(0, 1, 0, 1));
  for (size_t i = 0; i < out.vertices().size(); ++i) {
    EXPECT_NEAR(out.normals()[i].magnitude(), 1.0f, 1e-4f);
    const Vector3 centre = out.vertices()[i].x > 0 ? Vector3(10, 0, 0) : Vector3(-10, 0, 0);
    EXPECT_GT(Vector3::Dot(out.normals()[i], out.vertices()[i] - centre), 0.0f);
  }
}

TEST(MeshCombiner, ProjectedUvsKeepTheTextureSizeWhateverTheScaleOrTurn) {
  const Mesh cube = BuiltinMeshes::CreateCube();
  auto span = [&](const MeshCombiner::Placement& where) {
    MeshCombiner c;
    c.Add(cube, where, Color::white(), 0, {0.5f, 0.5f});
    Mesh m;
    c.Build(m);
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < m.vertices().size(); ++i)
      if (m.normals()[i].y > 0.9f) lo = std::min(lo, m.uv()[i].x), hi = std::max(hi, m.uv()[i].x);
    return hi - lo;
  };
  // An 8 m top at 0.5 repeats per metre spans 4 repeats, turned or not.
  EXPECT_NEAR(span({{0, 0, 0}, Quaternion::identity(), {8, 1, 8}}), 4.0f, 1e-4f);
  EXPECT_NEAR(span({{5, 2, 9}, Quaternion::Euler(0, 37, 0), {8, 1, 8}}), 4.0f, 1e-4f);
  EXPECT_NEAR(span({{0, 0, 0}, Quaternion::identity(), {2, 1, 2}}), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
