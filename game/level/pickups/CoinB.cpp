/*
 * Collects a coin when a collider tagged as the player touches it; other colliders leave it in
 * place.
 */
#include "game/level/pickups/CoinB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/world/TagNamesB.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/audio/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CoinB)

void CoinB::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(TagNamesB::Player)) return;
  // Switched off, not destroyed, so its position and fields can still be read for the sound and
  // effect below.
  gameObject()->SetActive(false);
  if (auto* audio = OrvExtension::Audio::AudioManager::Ins()) audio->PlaySFX(collectSound);
  if (collectEffect)
    OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(collectEffect, transform()->position());
}

}  // namespace game
