#include "game/screens/RipGUIB.h"

#include "engine/core/GameObject.h"

namespace game {

ORV_REGISTER_GUI(RipGUIB)

void RipGUIB::SetUp(bool revivable) {
  canRevive = revivable;
  if (engine::GameObject* b = reviveButton.get()) b->SetActive(revivable);
  if (engine::GameObject* b = skipButton.get()) b->SetActive(!revivable);
}

}  // namespace game
