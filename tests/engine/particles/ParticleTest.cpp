#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UIParticleSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"

namespace engine {
namespace {

ParticleSettings Burst(int count, float life) {
  ParticleSettings s;
  s.maxParticles = 100;
  s.duration = 0.2f;
  s.bursts = {{0, count}};
  s.lifetime = {life, life};
  s.speed = {2, 2};
  s.gravity = Vector3::zero();
  return s;
}

TEST(ParticleSimulation, ABurstLivesItsLifetimeAndThenThePoolIsEmpty) {
  ParticleSimulation sim(7);
  const ParticleSettings s = Burst(20, 0.5f);
  sim.Play();
  sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_EQ(sim.ParticleCount(), 20);
  for (int i = 0; i < 20; ++i) sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_EQ(sim.ParticleCount(), 20);  // 0.42 s old
  EXPECT_FALSE(sim.IsEmitting());      // its 0.2 s cycle is over and does not loop
  for (int i = 0; i < 5; ++i) sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_EQ(sim.ParticleCount(), 0);
  EXPECT_FALSE(sim.IsAlive());
}

TEST(ParticleSimulation, ThePoolCapsBirthsAndIsReusedWhenParticlesDie) {
  ParticleSimulation sim(3);
  ParticleSettings s = Burst(50, 0.1f);
  s.maxParticles = 30;
  sim.Play();
  sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_EQ(sim.ParticleCount(), 30);
  EXPECT_EQ(sim.Particles().size(), 30u);
  for (int i = 0; i < 10; ++i) sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_EQ(sim.ParticleCount(), 0);
  sim.Emit(s, 10, Vector3::zero(), Quaternion::identity());
  EXPECT_EQ(sim.ParticleCount(), 10);
  EXPECT_EQ(sim.Particles().size(), 30u);  // the same slots, no new ones
}

TEST(ParticleSimulation, RateAndLoopKeepEmittingAndStopLetsTheLastOnesFinish) {
  ParticleSimulation sim(5);
  ParticleSettings s = Burst(0, 10);
  s.bursts.clear();
  s.rateOverTime = 50;
  s.duration = 0.5f;
  s.loop = true;
  sim.Play();
  for (int i = 0; i < 50; ++i) sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_NEAR(sim.ParticleCount(), 50, 1);  // one second at 50 a second, over two cycles
  EXPECT_TRUE(sim.IsEmitting());
  sim.Stop();
  sim.Step(s, 0.02f, Vector3::zero(), Quaternion::identity());
  EXPECT_NEAR(sim.ParticleCount(), 50, 1);
  EXPECT_TRUE(sim.IsAlive());
}

TEST(ParticleSimulation, GravityDragColourAndSizeOverLife) {
  ParticleSimulation sim(9);
  ParticleSettings s = Burst(1, 1.0f);
  s.speed = {0, 0};
  s.radius = 0;
  s.gravity = Vector3(0, -10, 0);
  s.colorA = s.colorB = Color(1, 0.5f, 0, 1);
  s.endColor = Color(1, 1, 1, 0);
  s.size = {2, 2};
  s.peakSize = 1.5f;
  s.endSize = 0;
  sim.Play();
  sim.Step(s, 0.01f, Vector3(0, 5, 0), Quaternion::identity());
  for (int i = 0; i < 50; ++i) sim.Step(s, 0.01f, Vector3(0, 5, 0), Quaternion::identity());
  const Particle* p = nullptr;
  for (const Particle& q : sim.Particles())
    if (q.alive) p = &q;
  ASSERT_NE(p, nullptr);
  // Half a second of free fall from 5 m: about 1.25 m lower, falling at about 5 m/s.
  EXPECT_NEAR(p->position.y, 5 - 1.25f, 0.06f);
  EXPECT_NEAR(p->velocity.y, -5, 0.01f);
  // Halfway: half faded, its size between the peak and nothing.
  const Color c = ParticleSimulation::ColorOf(s, *p);
  EXPECT_NEAR(c.a, 0.5f, 0.01f);
  EXPECT_NEAR(c.g, 0.5f, 0.01f);
  EXPECT_NEAR(ParticleSimulation::SizeOf(s, *p), 2 * 1.5f * (1 - (0.5f - 0.25f) / 0.75f), 0.02f);
  // With drag the same fall is slower.
  ParticleSimulation slow(9);
  s.drag = 2;
  slow.Play();
  for (int i = 0; i < 51; ++i) slow.Step(s, 0.01f, Vector3(0, 5, 0), Quaternion::identity());
  for (const Particle& q : slow.Particles()) {
    if (q.alive) {
      EXPECT_GT(q.velocity.y, -4.0f);
    }
  }
}

TEST(ParticleSimulation, ConesLeaveWithinTheirAngleAroundTheEmittersUp) {
  ParticleSimulation sim(11);
  ParticleSettings s = Burst(200, 1);
  s.maxParticles = 200;
  s.shape = EmitShape::Cone;
  s.angle = 20;
  s.radius = 0;
  sim.Play();
  // Turned so that its up is +X.
  const Quaternion turn = Quaternion::Euler(0, 0, -90);
  sim.Step(s, 0.001f, Vector3::zero(), turn);
  ASSERT_EQ(sim.ParticleCount(), 200);
  for (const Particle& p : sim.Particles()) {
    const float cosA = Vector3::Dot(p.velocity.normalized(), turn * Vector3::up());
    EXPECT_GE(cosA, std::cos(20.5f * 3.14159265f / 180)) << p.velocity.x << " " << p.velocity.y;
  }
}

// The components: played when switched on (as the pool does), and headless they only simulate.
TEST(ParticleSystemComponent, PlaysOnEnableAgainAndLeavesParticlesInTheWorld) {
  Engine eng;
  GameObject* go = GameObject::Create("Sparks");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->settings = Burst(12, 0.3f);
  go->SetActive(true);
  eng.RunFrames(2);
  EXPECT_EQ(ps->ParticleCount(), 12);
  // The emitter moves away; its particles stay where they were born.
  go->transform()->SetPosition({100, 0, 0});
  eng.RunFrames(1);
  for (const Particle& p : ps->Simulation().Particles()) {
    if (p.alive) {
      EXPECT_LT(std::abs(p.position.x), 5.0f);
    }
  }
  eng.RunFrames(30);
  EXPECT_EQ(ps->ParticleCount(), 0);
  // Recycled and switched on again: the burst plays once more.
  go->SetActive(false);
  go->SetActive(true);
  eng.RunFrames(2);
  EXPECT_EQ(ps->ParticleCount(), 12);
  EXPECT_EQ(go->GetComponent<MeshRenderer>(), nullptr);  // headless: no mesh built
}

TEST(ParticleSystemComponent, BuildsOneCameraFacingQuadPerParticle) {
  Engine eng;
  GameObject* go = GameObject::Create("Dust");
  go->transform()->SetPosition({0, 0, 10});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->settings = Burst(5, 1);
  ps->settings.speed = {0, 0};
  ps->settings.radius = 0;
  ps->settings.size = {2, 2};
  eng.RunFrames(1);
  ps->BuildMesh(Vector3::forward(), Vector3::up());
  auto* filter = go->GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  const Mesh& m = *filter->sharedMesh();
  EXPECT_EQ(m.vertexCount(), 20);
  EXPECT_EQ(m.triangles().size(), 30u);
  // Each quad 2 units across in the camera's plane (z stays at the particle's depth).
  for (const Vector3& v : m.vertices()) {
    EXPECT_NEAR(v.z, 0, 1e-4f);
    EXPECT_NEAR(v.magnitude(), std::sqrt(2.0f), 1e-3f);
  }
}

// Once a frame the renderer's step builds quads only for emitters with particles in view; an
// emitter out of view or with nothing alive leaves its mesh empty and untouched, so it costs
// no build and no upload.
TEST(ParticleSystemComponent, OnlyEmittersWithParticlesInViewBuildQuads) {
  Engine eng;
  // A camera at the origin looking along +z, 60 degrees wide, out to 100 m.
  const Matrix4x4 viewProj = Matrix4x4::Perspective(60, 1, 0.3f, 100) *
                             Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), Vector3::one()).inverse();
  const Frustum view = Frustum::FromViewProjection(viewProj);
  struct Case {
    const char* what;
    Vector3 at;
    int burst;
    int quads;
  } cases[] = {
      {"in front", {0, 0, 10}, 6, 6},
      {"behind", {0, 0, -10}, 6, 0},
      {"beyond the far plane", {0, 0, 150}, 6, 0},
      {"off to the side", {40, 0, 10}, 6, 0},
      {"at the edge, its quads reaching in", {6.4f, 0, 10}, 6, 6},
      {"in front with nothing alive", {0, 0, 10}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = GameObject::Create("Emitter");
    go->transform()->SetPosition(c.at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->settings = Burst(c.burst, 1);
    ps->settings.speed = {0, 0};
    ps->settings.radius = 0;
    ps->settings.size = {2, 2};
    eng.RunFrames(1);
    ps->UpdateMesh(view, Vector3::forward(), Vector3::up());
    auto* filter = go->GetComponent<MeshFilter>();
    const int verts = filter && filter->sharedMesh() ? filter->sharedMesh()->vertexCount() : 0;
    EXPECT_EQ(verts, c.quads * 4);
    if (filter && filter->sharedMesh()) {
      // Once empty, further frames leave the mesh as it is.
      const Mesh& m = *filter->sharedMesh();
      ps->Clear();
      ps->UpdateMesh(view, Vector3::forward(), Vector3::up());
      const auto version = m.version();
      ps->UpdateMesh(view, Vector3::forward(), Vector3::up());
      EXPECT_EQ(m.vertexCount(), 0);
      EXPECT_EQ(m.version(), version);
    }
  }
}

TEST(UIParticleSystem, RunsOnRealTimeWhileTheGameIsPausedAndDrawsItsQuads) {
  Engine eng;
  auto* ui = GameObject::Create("Confetti")->AddComponent<UIParticleSystem>();
  ui->settings = Burst(8, 2);
  ui->settings.shape = EmitShape::Circle;
  eng.RunFrames(1);
  Time::SetTimeScale(0);
  eng.RunFrames(10);
  Time::SetTimeScale(1);
  float moved = 0;
  for (const Particle& p : ui->Simulation().Particles())
    if (p.alive) moved = std::max(moved, p.position.magnitude());
  EXPECT_GT(moved, 0.2f);  // 2 px/s for about 10 frames of real time
  UIMesh mesh;
  ui->PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 32u);
  EXPECT_EQ(mesh.indices.size(), 48u);
}

}  // namespace
}  // namespace engine
