/*
 * Registers both rigging components, which hold reflected fields and no behaviour.
 */
#include "game/rider/IKSetup.h"

namespace game {

ENGINE_REGISTER_COMPONENT(IKSetup)
ENGINE_REGISTER_COMPONENT(IKSetupGroup)

}  // namespace game
