/*
 * Runs a particle simulation for a scene object and turns its living particles into a mesh of
 * camera-facing quads. Enabling an emitter puts it on a shared list, Update steps the simulation,
 * and UpdateMesh then decides from the view whether BuildMesh runs or the mesh is emptied. The
 * simulation holds the particle state; the mesh is a copy rebuilt from it. Awake has to come
 * before OnEnable, since it replaces the simulation that OnEnable starts.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

namespace {
// Built at first use, whatever order static objects initialise in. It holds raw pointers, so
// OnDisable must take each emitter out.
std::vector<ParticleSystem*>& Emitters() {
  static std::vector<ParticleSystem*> list;
  return list;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Emitters(); }

void ParticleSystem::Awake() {
  sim = ParticleSimulation(ParticleSimulation::SeedOf(seed));
  ParticleRenderer::Install();
}

void ParticleSystem::OnEnable() {
  if (std::find(Emitters().begin(), Emitters().end(), this) == Emitters().end()) Emitters().push_back(this);
  if (playOnEnable) {
    // Clear also stops emission, so it must come before Play; the other way round the emitter
    // would start switched off.
    sim.Clear();
    sim.Play();
  }
}

void ParticleSystem::OnDisable() {
  std::erase(Emitters(), this);
  sim.Clear();
  // Clearing the simulation does not touch the mesh, which would otherwise keep the last quads
  // built.
  if (mesh) mesh->Clear();
}

void ParticleSystem::Emit(int count) {
  Transform* t = transform();
  sim.Emit(settings, count, t->position(), t->rotation());
}

void ParticleSystem::Update() {
  const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Transform* t = transform();
  sim.Step(settings, dt, t->position(), t->rotation());
}

Bounds ParticleSystem::ParticleBounds() const {
  Bounds b;
  bool any = false;
  float half = 0;
  for (const Particle& p : sim.Particles()) {
    if (!p.alive) continue;
    // The largest particle sets the margin for all: at size 0.4 half is 0.2, and Expand gets 0.2 *
    // 2 * 1.4143, about 0.57.
    half = std::max(half, ParticleSimulation::SizeOf(settings, p) * 0.5f);
    if (any) {
      b.Encapsulate(p.position);
    } else {
      b = Bounds(p.position, Vector3::zero());
      any = true;
    }
  }
  // A quad turned any way stays within its half diagonal.
  if (any) b.Expand(half * 2 * 1.4143f);
  return b;
}

void ParticleSystem::UpdateMesh(const Frustum& view, const Vector3& cameraForward, const Vector3& cameraUp) {
  if (sim.ParticleCount() > 0 && view.Intersects(ParticleBounds())) {
    BuildMesh(cameraForward, cameraUp);
  } else if (mesh && mesh->vertexCount() > 0) {
    mesh->Clear();
  }
}

void ParticleSystem::BuildMesh(const Vector3& cameraForward, const Vector3& cameraUp) {
  // Set up once, at the first build. Components already on the object are reused, and with no
  // material set the renderer keeps its own.
  if (!mesh) {
    mesh = std::make_shared<Mesh>("Particles");
    auto* filter = gameObject()->GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    filter->SetMesh(mesh);
    renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    if (material) renderer->SetSharedMaterial(material);
    renderer->SetShadowCastingMode(ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
  }
  // Quads in world space, brought into the emitter's frame (its renderer draws with it).
  const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  Vector3 right = Vector3::Cross(cameraUp, cameraForward);
  // Looking straight along cameraUp makes the cross product vanish; the fixed right axis stands
  // in, so no zero vector is normalised.
  right = right.sqrMagnitude() > 1e-8f ? right.normalized() : Vector3::right();
  const Vector3 up = Vector3::Cross(cameraForward, right).normalized();
  std::vector<Vector3> verts;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<std::uint32_t> tris;
  const int n = sim.ParticleCount();
  verts.reserve(static_cast<size_t>(n) * 4);
  normals.reserve(verts.capacity());
  uvs.reserve(verts.capacity());
  colors.reserve(verts.capacity());
  tris.reserve(static_cast<size_t>(n) * 6);
  const Vector3 facing = toLocal.MultiplyVector(cameraForward * -1.0f).normalized();
  for (const Particle& p : sim.Particles()) {
    if (!p.alive) continue;
    const float half = ParticleSimulation::SizeOf(settings, p) * 0.5f;
    const Color c = ParticleSimulation::ColorOf(settings, p);
    const float a = p.rotation * Mathf::Deg2Rad;
    // Turns the quad within its plane: at 90 degrees r points along up and u along minus right.
    const Vector3 r = (right * std::cos(a) + up * std::sin(a)) * half;
    const Vector3 u = (up * std::cos(a) - right * std::sin(a)) * half;
    // Taken before the four corners go in: the second living particle gets base 4 and triangles 4,
    // 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(verts.size());
    const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
    const Vector2 corner_uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
      verts.push_back(toLocal.MultiplyPoint3x4(corners[k]));
      normals.push_back(facing);
      uvs.push_back(corner_uv[k]);
      colors.push_back(c);
    }
    // Clockwise seen from the camera, as the engine's left-handed frame wants its fronts.
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Emptied first because a frame with fewer particles has fewer vertices, and the old indices
  // would point past them.
  mesh->Clear();
  mesh->SetVertices(std::move(verts));
  mesh->SetNormals(std::move(normals));
  mesh->SetUVs(std::move(uvs));
  mesh->SetColors(std::move(colors));
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateBounds();
}

}  // namespace engine
