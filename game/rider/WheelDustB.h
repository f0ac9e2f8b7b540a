// WheelDustB: the dust the rider's wheels throw up. On the rider's template beside a looping
// ParticleSystem at the back wheel: while the rider rides on the ground the emitter puffs in
// step with his speed, in the air or standing it stops, and a landing after a fall throws a
// burst (the pooled `landingEffect`) where he touches down.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/particles/ParticleSystem.h"

namespace game {

class Biker;

class WheelDustB : public engine::Component {
 public:
  ENGINE_COMPONENT(WheelDustB)
  void Reflect(engine::FieldVisitor& v) override {
    v("rider", rider);
    v("dust", dust);
    v("landingEffect", landingEffect);
    v("puffsPerMetre", puffsPerMetre);
    v("landingSpeed", landingSpeed);
  }

  engine::Ref<Biker> rider;                   // empty: the Biker on a parent
  engine::Ref<engine::ParticleSystem> dust;   // empty: the one on this object
  std::shared_ptr<engine::Prefab> landingEffect;
  float puffsPerMetre = 3.0f;
  float landingSpeed = 6.0f;  // falling at least this fast (m/s) makes a landing burst

  // How many landing bursts were thrown (tests).
  int Landings() const { return landings; }

  void Start() override;
  void LateUpdate() override;

 private:
  bool wasGrounded = true;
  float fallSpeed = 0;  // fastest downward speed of the current flight
  int landings = 0;
};

}  // namespace game
