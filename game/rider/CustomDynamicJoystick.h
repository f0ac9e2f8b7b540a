// CustomDynamicJoystick: a stick whose base appears under the finger and is dragged along
// when the finger pulls the handle past moveThreshold.
#pragma once

#include "engine/stick/Joystick.h"

namespace game {

class CustomDynamicJoystick : public engine::Joystick {
 public:
  ENGINE_COMPONENT(CustomDynamicJoystick)

  void SetUp() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  void HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius, engine::Camera* cam) override;
};

}  // namespace game
