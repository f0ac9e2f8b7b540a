// LoadWorldGUIB: the screen shown while a world scene loads on demand. The bar eases towards
// the reported progress; the label shows it in whole percent.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class LoadWorldGUIB : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(LoadWorldGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    v("loadingPercent", loadingPercent);
    v("progressImage", progressImage);
    v("updateSpeed", updateSpeed);
  }

  void OnEnable() override;
  void Update() override;
  void Open() override;

  // `percent` in 0..1.
  void UpdateLoadPercent(float percent);

  engine::Ref<engine::Text> loadingPercent;
  engine::Ref<engine::Image> progressImage;
  float updateSpeed = 5.0f;  // share of the gap covered per second
  float targetFillAmout = 0.0f;

 private:
  bool enabledOnce = false;
};

}  // namespace game
