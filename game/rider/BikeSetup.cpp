#include "game/rider/BikeSetup.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BikeSetup)

}  // namespace game
