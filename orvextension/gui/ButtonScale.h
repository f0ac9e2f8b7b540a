// ButtonScale: the pressable button of every screen. It shrinks while held, reports each
// click by its object's name and plays the click sound unless muted.
//
// The click sound belongs to the game's sound manager, reached through IUiService.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

namespace OrvExtension::GUI {

class ButtonScale : public engine::Button {
 public:
  ENGINE_COMPONENT(ButtonScale)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectSelectable(v);
    v("muteClickSound", muteClickSound);
    v("zoomInScale", zoomInScale);
    v("zoomSpeed", zoomSpeed);
  }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnDisable() override;
  void LateUpdate() override;

  // A click as a touch makes it (tests, tutorials, shortcuts): the click event, then
  // OnClickButtonCallback, then the click sound. Nothing when not interactable.
  void Click();

  // True from pointer down to pointer up, or until the button is disabled.
  bool IsPressed() const { return isPressed; }

  // The name of the clicked button's object.
  static inline engine::Event<std::string> OnClickButtonCallback;
  // Raised on each pointer down that the button takes.
  engine::Event<> OnPointerDownCallback;

  bool muteClickSound = false;
  float zoomInScale = 0.9f;
  // Fraction of the way to the target scale moved each frame.
  float zoomSpeed = 0.5f;

 protected:
  bool isPressed = false;
};

}  // namespace OrvExtension::GUI
