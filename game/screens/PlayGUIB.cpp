/*
 * Connects the play screen's buttons and two game-wide events to its handlers, on the first enable
 * only. Pause and shop log an event and then open their screen by name through GUIController. Fly
 * events swap the two control groups, and the first camera drag puts the hint away.
 */
#include "game/screens/PlayGUIB.h"

#include "api/iap/StoreService.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/UITouchPanelB.h"
#include "game/rider/Biker.h"
#include "orvextension/gui/GUIController.h"

namespace game {

ORV_REGISTER_GUI(PlayGUIB)

void PlayGUIB::OnEnable() {
  // The screen is kept for the whole run, so its listeners are made once and never removed.
  if (enabledOnce) return;
  enabledOnce = true;
  isShowing = true;
  isUseRotateCameraTemp = false;

  engine::Ref<PlayGUIB> self = this;
  // One lambda serves the four buttons by taking the handler as a member pointer. A button that is
  // not set is skipped, and a click does nothing once the screen is gone.
  auto bind = [&](const engine::Ref<engine::Button>& button, void (PlayGUIB::*handler)()) {
    if (engine::Button* b = button.get())
      b->onClick.AddListener(this, [self, handler] {
        if (self.alive()) (self.get()->*handler)();
      });
  };
  bind(pauseButton, &PlayGUIB::OnClickPauseButton);
  bind(shopButton, &PlayGUIB::OnClickShopButton);
  bind(toggleAlphaButton, &PlayGUIB::ToggleAlpha);
  bind(removeAdsButton, &PlayGUIB::OnClickRemoveAds);

  Biker::OnToggleFly.Add(this, [this](bool isFly) { ToggleFly(isFly); });
  // Sets the riding layout by hand, so the groups are right before the first fly event arrives.
  ToggleFly(false);
  UITouchPanelB::OnChangeInput.Add(this, [this](engine::Vector2 delta) { OnUseRotate(delta); });

  // Buying is offered elsewhere; the button stays hidden for the run.
  SetRemoveAdsShown(false);
}

void PlayGUIB::OnClickPauseButton() {
  API::LogEvent::FirebaseLogger::LogEvent("click_settings");
  OrvExtension::GUI::GUIController::Ins()->Open("SettingGUIB");
}

void PlayGUIB::OnClickShopButton() {
  API::LogEvent::FirebaseLogger::LogEvent("click_shop");
  OrvExtension::GUI::GUIController::Ins()->Open("ShopGUIB");
}

void PlayGUIB::ToggleAlpha() {
  isShowing = !isShowing;
  engine::CanvasGroup* group = Anim() ? Anim()->group() : nullptr;
  if (!group) {
    engine::Log::Warning("PlayGUIB: no CanvasGroup on the screen's root, so ToggleAlpha has nothing to fade; add one");
    return;
  }
  // Only alpha changes and no object is deactivated, so the toggle button can still take the press
  // that brings the screen back.
  group->alpha = isShowing ? 1.0f : 0.0f;
}

void PlayGUIB::OnClickRemoveAds() {
  engine::Ref<PlayGUIB> self = this;
  OrvExtension::Service<API::IAP::IStore>().Buy("removeads", [self](bool success) {
    // The answer may come after the screen is destroyed, hence the alive test. A failed purchase
    // leaves the button as it was.
    if (success && self.alive()) self->SetRemoveAdsShown(false);
  });
}

void PlayGUIB::SetRemoveAdsShown(bool shown) {
  if (engine::Button* b = removeAdsButton.get()) b->gameObject()->SetActive(shown);
}

void PlayGUIB::ToggleFly(bool isFly) {
  if (engine::GameObject* g = flyGroup.get()) g->SetActive(isFly);
  if (engine::GameObject* g = normalGroup.get()) g->SetActive(!isFly);
}

void PlayGUIB::OnUseRotate(engine::Vector2) {
  if (isUseRotateCameraTemp) return;
  // Set even when no hint is assigned, so later drags return at the first line.
  isUseRotateCameraTemp = true;
  if (engine::GameObject* hint = cameraTutorial.get()) hint->SetActive(false);
}

}  // namespace game
