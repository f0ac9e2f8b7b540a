/*
 * Forces the mode before the base set-up, which then runs with it.
 */
#include "game/rider/CustomDynamicJoystick.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomDynamicJoystick)

void CustomDynamicJoystick::SetUp() {
  joystickType = engine::JoystickType::Dynamic;
  Joystick::SetUp();
}

}  // namespace game
