#include "game/screens/PlayGUIB.h"

namespace game {

ORV_REGISTER_GUI(PlayGUIB)

}  // namespace game
