/*
 * Registers the component; its fields and their reflection are in the header.
 */
#include "game/rider/CharacterModelB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CharacterModelB)

}  // namespace game
