// ToggleButton: a two-state button whose images and texts follow its state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace OrvExtension::GUI {

// One image and one text that follow the state (either may be unset).
struct ToggleConfigs {
  engine::Ref<engine::Image> MainImage;
  bool SetNativeSize = false;
  std::shared_ptr<engine::Sprite> DisableSprite;
  std::shared_ptr<engine::Sprite> ActiveSprite;
  engine::Ref<engine::Text> TitleText;
  std::string DisableTitle;
  std::string ActiveTitle;
  void Reflect(engine::FieldVisitor& v) {
    v("MainImage", MainImage);
    v("SetNativeSize", SetNativeSize);
    v("DisableSprite", DisableSprite);
    v("ActiveSprite", ActiveSprite);
    v("TitleText", TitleText);
    v("DisableTitle", DisableTitle);
    v("ActiveTitle", ActiveTitle);
  }
};

class ToggleButton : public engine::Component {
 public:
  ENGINE_COMPONENT(ToggleButton)
  void Reflect(engine::FieldVisitor& v) override {
    v("configs", configs);
    v("button", button);
    v("isActive", isActive);
  }

  void OnEnable() override;

  // Sets the state without raising anything, and shows it.
  void SetUp(bool isAtive);
  // Flips the state, raises OnToggle and OnToggleCallback, and shows it.
  void OnClick();
  bool IsActive() const { return isActive; }

  engine::Event<bool> OnToggle;
  // The toggle's object name and its new state.
  static inline engine::Event<std::string, bool> OnToggleCallback;

  std::vector<ToggleConfigs> configs;
  // The clicked button: the one on this object unless the template names another.
  engine::Ref<engine::Button> button;

 private:
  void Refresh();
  bool isActive = false;
  bool listening = false;
};

}  // namespace OrvExtension::GUI
