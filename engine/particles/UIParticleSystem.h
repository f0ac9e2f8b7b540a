// UIParticleSystem: an emitter on the interface canvas (confetti over a screen). Its
// particles live in its rectangle's space, in pixels, +y up; it runs on real time by default,
// so it plays over screens that pause the game, and draws as quads of `texture` tinted by
// each particle's colour.
#pragma once

#include <memory>

#include "engine/core/Reflect.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIParticleSystem : public Graphic {
 public:
  ENGINE_COMPONENT(UIParticleSystem)
  void Reflect(FieldVisitor& v) override {
    ReflectGraphic(v);
    v("settings", settings);
    v("texture", textureValue);
    v("playOnEnable", playOnEnable);
    v("unscaledTime", unscaledTime);
    v("seed", seed);
  }

  ParticleSettings settings;
  bool playOnEnable = true;
  bool unscaledTime = true;
  int seed = 0;

  void Play() { sim.Play(); }
  void Stop() { sim.Stop(); }
  void Emit(int count) { sim.Emit(settings, count, Vector3::zero(), Quaternion::identity()); }
  bool IsPlaying() const { return sim.IsEmitting(); }
  int ParticleCount() const { return sim.ParticleCount(); }
  const ParticleSimulation& Simulation() const { return sim; }

  void PopulateMesh(UIMesh& mesh) override;
  const Texture* mainTexture() const override { return textureValue.get(); }
  void SetTexture(std::shared_ptr<Texture> t) { textureValue = std::move(t); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ParticleSimulation sim;
  std::shared_ptr<Texture> textureValue;
};

}  // namespace engine
