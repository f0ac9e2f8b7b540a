/*
 * Runs the ad break as a chain: opening starts a countdown tween, its completion requests the ad,
 * and the ad's callback closes the popup. The callbacks test a Ref first, because the popup may be
 * gone by then.
 */
#include "game/screens/WaitAdsGUIB.h"

#include <cmath>
#include <string>

#include "api/ads/AdsService.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace game {

ORV_REGISTER_GUI(WaitAdsGUIB)

void WaitAdsGUIB::Open() {
  BasePauseGUI::Open();
  engine::Log::Info("Show ads: ");
  tween.Kill();
  if (timeWait <= 0) {
    Show(0);
    ShowAd();
    return;
  }
  Show(timeWait);
  engine::Ref<WaitAdsGUIB> self = this;
  tween = engine::Tweens::Value(timeWait, 0, timeWait, [self](float number) {
    if (self.alive()) self->Show(number);
  });
  tween.SetEase(engine::Ease::Linear).SetUpdate(true).SetTarget(this).OnComplete([self] {
    if (self.alive()) self->ShowAd();
  });
}

void WaitAdsGUIB::Show(float number) {
  // Rounds up, so with a wait of 3 a value of 2.1 reads "3" with the bar at 0.7, and "0" appears
  // only at the end.
  if (engine::Text* text = timeText.get()) text->SetText(std::to_string(static_cast<int>(std::ceil(number))));
  if (engine::Image* image = progressImage.get()) image->SetFillAmount(timeWait > 0 ? number / timeWait : 0.0f);
}

void WaitAdsGUIB::ShowAd() {
  engine::Ref<WaitAdsGUIB> self = this;
  OrvExtension::Service<API::Ads::IAds>().ShowFull("ad_break", [self] {
    if (self.alive()) self->Close();
  });
}

}  // namespace game
