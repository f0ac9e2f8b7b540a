/*
 * Steps a particle simulation around the origin of a UI graphic's rectangle and writes each living
 * particle as a tinted quad. Emission uses a zero origin and no rotation, so particles move with
 * the rectangle instead of staying behind.
 */
#include "engine/particles/UIParticleSystem.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UIParticleSystem)

void UIParticleSystem::Awake() {
  Graphic::Awake();
  raycastTarget = false;  // confetti never takes a touch
  sim = ParticleSimulation(ParticleSimulation::SeedOf(seed));
}

void UIParticleSystem::OnEnable() {
  if (playOnEnable) {
    sim.Clear();
    sim.Play();
  }
}

void UIParticleSystem::OnDisable() { sim.Clear(); }

void UIParticleSystem::Update() {
  sim.Step(settings, unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(), Vector3::zero(),
           Quaternion::identity());
}

void UIParticleSystem::PopulateMesh(UIMesh& mesh) {
  for (const Particle& p : sim.Particles()) {
    if (!p.alive) continue;
    const float half = ParticleSimulation::SizeOf(settings, p) * 0.5f;
    Color c = ParticleSimulation::ColorOf(settings, p);
    // Both tints multiply, alpha too: a particle at 0.5 under a graphic at 0.5 draws at 0.25.
    c = Color(c.r * colorValue.r, c.g * colorValue.g, c.b * colorValue.b, c.a * colorValue.a);
    const float a = p.rotation * Mathf::Deg2Rad;
    const Vector2 r(std::cos(a) * half, std::sin(a) * half);
    const Vector2 u(-std::sin(a) * half, std::cos(a) * half);
    const Vector2 at(p.position.x, p.position.y);
    // v runs downward here: the lower corners take 1 and the upper ones 0, the reverse of
    // ParticleSystem::BuildMesh.
    const auto i0 = mesh.AddVertex(at - r - u, {0, 1}, c);
    const auto i1 = mesh.AddVertex(at - r + u, {0, 0}, c);
    const auto i2 = mesh.AddVertex(at + r + u, {1, 0}, c);
    const auto i3 = mesh.AddVertex(at + r - u, {1, 1}, c);
    mesh.AddTriangle(i0, i1, i2);
    mesh.AddTriangle(i0, i2, i3);
  }
}

}  // namespace engine
