// RestartGameGUIB: asks whether to wipe the stage progress and start again from the first
// stage. Opened by the restart trigger at the end of the last world and from the settings.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class RestartGameGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(RestartGameGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("restartGameButton", restartGameButton);
  }

  void RestartGame();

  engine::Ref<engine::Button> restartGameButton;

 protected:
  void SetUp() override;
};

}  // namespace game
