/*
 * Registers the relay component; Trigger passes the name straight to the event's listeners.
 */
#include "game/rider/AnimationEventTrigger.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AnimationEventTrigger)

}  // namespace game
