/*
 * Narrows trigger contacts to the rider's and passes his Biker to the derived class.
 */
#include "game/world/PlayerTriggerB.h"

#include "engine/core/GameObject.h"
#include "game/rider/Biker.h"
#include "game/world/TagNamesB.h"

namespace game {

Biker* PlayerTriggerB::PlayerOf(engine::Collider* other) {
  if (!other || !other->CompareTag(TagNamesB::Player)) return nullptr;
  return other->gameObject()->GetComponent<Biker>();
}

// A derived class that overrides Awake must call this one, or mainCollider stays unset.
void PlayerTriggerB::Awake() { mainCollider.Reset(GetComponent<engine::Collider>()); }

void PlayerTriggerB::OnTriggerEnter(engine::Collider* other) {
  if (Biker* player = PlayerOf(other)) OnPlayerEnter(player);
}

}  // namespace game
