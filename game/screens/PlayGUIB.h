// PlayGUIB: the play screen (stick, camera panel, jump and flight buttons, HUD). Closed
// when the rider dies and opened again on revive.
#pragma once

#include "orvextension/gui/BaseGUI.h"

namespace game {

class PlayGUIB : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(PlayGUIB)
};

}  // namespace game
