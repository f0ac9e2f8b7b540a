// ParticleSystem: a 3D emitter. Its particles live in world space (they stay behind when the
// emitter moves), are simulated in its Update and drawn as camera-facing quads: just before
// the frame is drawn, ParticleRenderer turns each emitter's live particles into a mesh on a
// renderer of the emitter's own object, in its `material` (an unlit, transparent one with a
// soft sprite, tinted by the vertex colours). Headless, nothing is built.
//
// An effect template carries one or more emitters with `playOnEnable`; spawned from the pool
// (PoolObjects) it plays again each time it is switched on, so emitters are reused, never
// rebuilt. Gameplay code that drives an emitter itself (dust under the wheels) leaves
// `playOnEnable` off and calls Play, Stop, Emit or SetRate.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Mesh;
class MeshRenderer;

class ParticleSystem : public Component {
 public:
  ENGINE_COMPONENT(ParticleSystem)
  void Reflect(FieldVisitor& v) override {
    v("settings", settings);
    v("material", material);
    v("playOnEnable", playOnEnable);
    v("unscaledTime", unscaledTime);
    v("seed", seed);
  }

  ParticleSettings settings;
  std::shared_ptr<Material> material;
  bool playOnEnable = true;
  bool unscaledTime = false;  // keeps running while the game is paused
  int seed = 0;               // 0: a different stream per emitter

  void Play() { sim.Play(); }
  void Stop() { sim.Stop(); }
  void Clear() { sim.Clear(); }
  // Births `count` particles now, from the emitter's place and facing.
  void Emit(int count);
  // The births per second from now on (dust that follows the rider's speed).
  void SetRate(float perSecond) { settings.rateOverTime = perSecond; }
  bool IsPlaying() const { return sim.IsEmitting(); }
  bool IsAlive() const { return sim.IsAlive(); }
  int ParticleCount() const { return sim.ParticleCount(); }
  const ParticleSimulation& Simulation() const { return sim; }

  // Every enabled emitter on an active object, in enable order.
  static const std::vector<ParticleSystem*>& All();
  // Fills the emitter's mesh with its particles as quads facing along `cameraForward` with
  // `cameraUp` up, in the emitter object's local space.
  void BuildMesh(const Vector3& cameraForward, const Vector3& cameraUp);
  // Once a frame from ParticleRenderer: the quads are built only when a particle may be in
  // `view`; otherwise the mesh is emptied (once), so that an idle or unseen emitter costs
  // neither the build nor an upload.
  void UpdateMesh(const Frustum& view, const Vector3& cameraForward, const Vector3& cameraUp);
  // Around every live particle at its present size, in world space; empty with none alive.
  Bounds ParticleBounds() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ParticleSimulation sim;
  std::shared_ptr<Mesh> mesh;
  MeshRenderer* renderer = nullptr;
};

}  // namespace engine
