// NameGUI: asks for the player's name (first start, or N on a development keyboard). An
// empty name is refused; confirming stores it and closes the screen.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"  // Required for: Ref<Text> fields inside InputField
#include "orvextension/gui/BaseGUI.h"

namespace game {

class NameGUI : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(NameGUI)
  void Reflect(engine::FieldVisitor& v) override {
    v("nameField", nameField);
    v("confirmButton", confirmButton);
    v("randomButton", randomButton);
  }

  void OnEnable() override;
  void Open() override;
  void ClickConfirm();
  void ClickRandom();

  // "Player" and a number from 1 to 999 in five digits, as Player00042.
  static std::string DefaultName();

  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::Button> confirmButton;
  engine::Ref<engine::Button> randomButton;

 private:
  bool enabledOnce = false;
};

}  // namespace game
