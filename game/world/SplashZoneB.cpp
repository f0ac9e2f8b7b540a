#include "game/world/SplashZoneB.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/rider/Biker.h"
#include "orvextension/PoolObjects.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SplashZoneB)

void SplashZoneB::OnPlayerEnter(Biker* player) {
  if (!effect || !player) return;
  // At the surface under the rider: the top of this volume.
  engine::Vector3 at = player->transform()->position();
  if (engine::Collider* c = mainCollider.get()) at.y = c->bounds().max().y;
  OrvExtension::PoolObjects::Ins()->Spawn<OrvExtension::RecylableObject>(effect, at);
}

}  // namespace game
