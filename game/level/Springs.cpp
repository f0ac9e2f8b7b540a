/*
 * Launches the rider on contact: riding in and landing both end in PlayerJump. SpringBombB adds
 * its blast and switch-off to landing only, so riding into it just launches the rider.
 */
#include "game/level/Springs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/GroundObjects.h"
#include "game/rider/Biker.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SpringB)
ENGINE_REGISTER_COMPONENT(SpringBombB)

void SpringB::OnEnable() {
  if (firstEnableDone) return;
  firstEnableDone = true;
  anim.Reset(GetComponent<OrvExtension::Animation::SpringAnimation>());
}

void SpringB::PlayerJump(Biker* player) {
  if (!player) return;
  player->SupperJump(force);
  if (auto* a = anim.get()) a->Play({});
  PlayLevelSound(sound);
}

void SpringBombB::OnEnable() {
  // Read before the base call sets the flag. The bomb is enabled again after a revive, and a
  // second revive handler must not be added then.
  const bool first = !firstEnableDone;
  SpringB::OnEnable();
  if (first) Biker::OnRevive.Add(this, [this] { OnPlayerRevive(); });
}

void SpringBombB::OnPlayerLanded(Biker* player) {
  PlayerJump(player);
  SpawnLevelEffect(explosionEffect, transform()->position());
  gameObject()->SetActive(false);
}

}  // namespace game
