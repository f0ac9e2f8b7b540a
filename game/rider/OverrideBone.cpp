/*
 * Registers the component that sets its transform's scale to zero again in every LateUpdate.
 */
#include "game/rider/OverrideBone.h"

namespace game {

ENGINE_REGISTER_COMPONENT(OverrideBone)

}  // namespace game
