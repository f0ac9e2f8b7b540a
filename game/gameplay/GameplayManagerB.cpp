#include "game/gameplay/GameplayManagerB.h"

#include "game/rider/Biker.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameplayManagerB)

void GameplayManagerB::Reflect(engine::FieldVisitor& v) { v("player", player); }

}  // namespace game
