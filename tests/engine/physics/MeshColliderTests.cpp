// Mesh colliders built from the engine's built-in meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BuiltinMeshes.h"

namespace engine {
namespace {

// A 0.02 s frame holds one physics step, so a frame count reads as time: the 100 frames run below
// are two seconds.
EngineConfig OneStepPerFrame() {
  EngineConfig cfg;
  cfg.fixedFrameTime = 0.02;
  return cfg;
}

TEST(MeshCollider, StaticRampGivesItsSlopeToRaysAndScaleApplies) {
  Engine engine(OneStepPerFrame());
  GameObject* ramp = GameObject::Create("Ramp");
  // The hits below show a ramp centred on its pivot. Scaled, it reaches 1 in x and 2 in z from
  // there, so the last ray at x = 1.8, z = 3 passes outside it.
  ramp->transform()->SetLocalScale({2, 1, 4});  // rises 1 over 4: atan(1/4)
  ramp->AddComponent<MeshCollider>()->SetSharedMesh(BuiltinMeshes::Get(PrimitiveType::Ramp));

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << "half-way up the slope";
  float angle = std::acos(Vector3::Dot(hit.normal, Vector3::up())) * Mathf::Rad2Deg;
  EXPECT_NEAR(angle, std::atan(0.25f) * Mathf::Rad2Deg, 0.1f);
  EXPECT_LT(hit.normal.z, 0.0f) << "faces the low end";
  EXPECT_EQ(hit.collider, ramp->GetComponent<MeshCollider>());
  EXPECT_FALSE(Physics::Raycast({0.9f * 2, 5, 3}, {0, -1, 0}, hit, 10)) << "beyond the scaled ramp";
}

TEST(MeshCollider, ConvexCubeOnBodyLandsAndEmptyMeshIsHarmless) {
  Engine engine(OneStepPerFrame());
  GameObject* ground = GameObject::Create("Ground");
  // Centre at -0.5 and height 1 put the top at y = 0, so the unit cube comes to rest with its
  // centre at 0.5.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});

  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition({0, 2, 0});
  auto* mc = crate->AddComponent<MeshCollider>();
  mc->SetConvex(true);
  mc->SetSharedMesh(BuiltinMeshes::Get(PrimitiveType::Cube));
  crate->AddComponent<Rigidbody>();

  GameObject* empty = GameObject::Create("Empty");
  // Capturing starts before the component is added, so the warning is caught whether it is logged
  // on adding or during the frames.
  LogCapture capture;
  empty->AddComponent<MeshCollider>();
  // The crate's 1.5 m drop takes about 0.55 s, which leaves well over a second of the two for it
  // to settle.
  engine.RunFrames(100);
  EXPECT_TRUE(capture.Contains("has no mesh", LogLevel::Warning));
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  EXPECT_FALSE(Physics::Raycast({0, 5, 5}, {0, -1, 0}, 10.0f)) << "the empty collider touches nothing";
}

}  // namespace
}  // namespace engine
