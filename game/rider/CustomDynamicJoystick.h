// CustomDynamicJoystick: the game's stick. Its base appears under the finger and is dragged
// along when the finger pulls the handle past moveThreshold: the engine stick's dynamic
// mode, which this variant always runs in, whatever a template sets.
#pragma once

#include "engine/stick/Joystick.h"

namespace game {

class CustomDynamicJoystick : public engine::Joystick {
 public:
  ENGINE_COMPONENT(CustomDynamicJoystick)

  // Dynamic mode, then the engine stick's set-up (threshold made positive, base hidden).
  void SetUp() override;
};

}  // namespace game
