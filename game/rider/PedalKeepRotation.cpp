/*
 * Registers the component that copies a followed point's position but not its rotation.
 */
#include "game/rider/PedalKeepRotation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PedalKeepRotation)

}  // namespace game
