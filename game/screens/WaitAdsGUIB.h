// WaitAdsGUIB: the ad break. Counts down `timeWait` seconds of real time over a paused
// game, then shows an interstitial and closes when it has gone.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class WaitAdsGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(WaitAdsGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("timeText", timeText);
    v("timeWait", timeWait);
    v("progressImage", progressImage);
  }

  void Open() override;
  bool IsCounting() const { return tween.IsActive(); }

  engine::Ref<engine::Text> timeText;
  float timeWait = 3;
  engine::Ref<engine::Image> progressImage;

 private:
  void Show(float number);
  void ShowAd();

  engine::Tween tween;
};

}  // namespace game
