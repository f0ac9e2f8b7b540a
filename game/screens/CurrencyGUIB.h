// CurrencyGUIB: the coin bar screen, open for the whole ride; its template holds a CoinBarB.
#pragma once

#include "orvextension/gui/BaseGUI.h"

namespace game {

class CurrencyGUIB : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(CurrencyGUIB)
};

}  // namespace game
