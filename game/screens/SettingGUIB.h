// SettingGUIB: the settings popup (pauses the game while open) with the camera sliders,
// a restart button and a restore-purchases button. SettingGroupB binds the two sliders to
// the stored field-of-view and sensitivity.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"  // Required for: the Slider's Ref<RectTransform> fields
#include "engine/ui/Slider.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class SettingGUIB : public OrvExtension::GUI::BasePopupGUI {
 public:
  ENGINE_COMPONENT(SettingGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("restartGameButton", restartGameButton);
    v("restorePurchaseButton", restorePurchaseButton);
  }

  // Opens and takes one pause count (one at most, however often it is opened).
  void Open() override;
  // Closes and gives the count back.
  void Close() override;
  // Closes this popup, then opens the restart screen.
  void RestartGame();
  void RestorePurchase();

  static constexpr const char* kRestartScreen = "RestartGameGUIB";

  engine::Ref<engine::Button> restartGameButton;
  engine::Ref<engine::Button> restorePurchaseButton;

 protected:
  void SetUp() override;

 private:
  bool holdsPause = false;
};

class SettingGroupB : public engine::Component {
 public:
  ENGINE_COMPONENT(SettingGroupB)
  void Reflect(engine::FieldVisitor& v) override {
    v("fovSetting", fovSetting);
    v("sensitiveSetting", sensitiveSetting);
  }

  void OnEnable() override;
  void OnFovChange(float value);
  void OnSensitiveChange(float value);

  engine::Ref<engine::Slider> fovSetting;
  engine::Ref<engine::Slider> sensitiveSetting;

 private:
  bool enabledOnce = false;
};

}  // namespace game
