// PlayGUIB: the play screen (pause and shop buttons, camera hint, fly and ride control
// groups, slow motion, boosters and the HUD read-outs). Closed while the rider is dead and
// while the stage clear screen shows; opened again after them.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class PlayGUIB : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(PlayGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    v("pauseButton", pauseButton);
    v("shopButton", shopButton);
    v("toggleAlphaButton", toggleAlphaButton);
    v("removeAdsButton", removeAdsButton);
    v("flyGroup", flyGroup);
    v("normalGroup", normalGroup);
    v("cameraTutorial", cameraTutorial);
  }

  void OnEnable() override;

  void OnClickPauseButton();
  void OnClickShopButton();
  // Fades the whole screen out or back in; its buttons keep working either way.
  void ToggleAlpha();
  void OnClickRemoveAds();
  void ToggleFly(bool isFly);
  // The first drag of the view dismisses the camera hint for the rest of the run.
  void OnUseRotate(engine::Vector2 delta);

  bool IsShowing() const { return isShowing; }
  bool IsUseRotateCameraTemp() const { return isUseRotateCameraTemp; }

  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Button> shopButton;
  engine::Ref<engine::Button> toggleAlphaButton;
  engine::Ref<engine::Button> removeAdsButton;
  engine::Ref<engine::GameObject> flyGroup;
  engine::Ref<engine::GameObject> normalGroup;
  engine::Ref<engine::GameObject> cameraTutorial;

 private:
  void SetRemoveAdsShown(bool shown);

  bool isShowing = true;
  bool isUseRotateCameraTemp = false;
  bool enabledOnce = false;
};

}  // namespace game
