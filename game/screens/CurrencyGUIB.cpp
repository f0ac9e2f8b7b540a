#include "game/screens/CurrencyGUIB.h"

namespace game {

ORV_REGISTER_GUI(CurrencyGUIB)

}  // namespace game
