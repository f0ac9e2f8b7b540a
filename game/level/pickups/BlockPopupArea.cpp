/*
 * Keeps a count in BoosterManagerB of the zones holding the rider: entering adds one, leaving
 * takes one away. Leaving an inner zone brings 2 down to 1, so the outer zone still counts.
 */
#include "game/level/pickups/BlockPopupArea.h"

#include "game/gameplay/BoosterManagerB.h"
#include "game/world/PlayerTriggerB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BlockPopupArea)

void BlockPopupArea::OnTriggerEnter(engine::Collider* other) {
  if (!PlayerTriggerB::PlayerOf(other)) return;
  if (BoosterManagerB* manager = BoosterManagerB::Ins()) manager->SetBlockCount(manager->BlockCount() + 1);
}

void BlockPopupArea::OnTriggerExit(engine::Collider* other) {
  if (!PlayerTriggerB::PlayerOf(other)) return;
  if (BoosterManagerB* manager = BoosterManagerB::Ins()) manager->SetBlockCount(manager->BlockCount() - 1);
}

}  // namespace game
