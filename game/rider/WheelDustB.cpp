/*
 * Drives a dust emitter from the rider's state, read in LateUpdate. Start fills empty references
 * and starts the emitter at rate zero. The grounded state kept from the previous call tells a
 * landing from riding on.
 */
#include "game/rider/WheelDustB.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/rider/Biker.h"
#include "orvextension/PoolObjects.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WheelDustB)

void WheelDustB::Start() {
  if (!rider.get()) rider.Reset(gameObject()->GetComponentInParent<Biker>());
  if (!dust.get()) dust.Reset(gameObject()->GetComponent<engine::ParticleSystem>());
  if (engine::ParticleSystem* d = dust.get()) {
    d->SetRate(0);
    d->Play();
  }
}

void WheelDustB::LateUpdate() {
  Biker* r = rider.get();
  engine::ParticleSystem* d = dust.get();
  if (!r || !d) return;
  const bool grounded = r->IsGrounded() && !r->IsFlying() && r->IsAlive() && r->IsActivated();
  if (!grounded) {
    // Upward motion gives a negative value, which max ignores: a y velocity of 4, then -7, leaves
    // 7.
    fallSpeed = std::max(fallSpeed, -r->Velocity().y);
  } else if (!wasGrounded) {
    if (fallSpeed >= landingSpeed && landingEffect) {
      OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(landingEffect, r->transform()->position());
      ++landings;
    }
    fallSpeed = 0;
  }
  wasGrounded = grounded;
  // At speed 10 and the default 3 puffs per metre the rate is 30.
  d->SetRate(grounded ? r->CurrentSpeed() * puffsPerMetre : 0);
  if (!d->IsPlaying()) d->Play();
}

}  // namespace game
