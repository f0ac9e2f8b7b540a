/*
 * Routes each request through a static hook if one is set, and otherwise answers from a local
 * fallback: a refusal for ads, a screen opened by name for gifts, constants for the settings. The
 * hooks are shared by the whole program and keep whatever they captured until they are replaced or
 * Reset clears them.
 */
#include "game/gameplay/boosters/BoosterHooks.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "orvextension/gui/GUIController.h"

namespace game {

namespace {
constexpr float kDefaultFlyDelay = 30.0f;
constexpr float kDefaultFlyDelayIncrease = 30.0f;
constexpr float kDefaultFullAdInterval = 20.0f;
constexpr const char* kGiftScreen = "GiftGUIB";
}  // namespace

void BoosterHooks::RequestRewardedVideo(const std::string& location, RewardedDone done) {
  if (ShowRewardedVideo) {
    ShowRewardedVideo(location, std::move(done));
    return;
  }
  engine::Log::Warning(engine::Str("BoosterHooks: no rewarded video is wired for '", location,
                                   "'; nothing is granted (set BoosterHooks::ShowRewardedVideo at start)"));
  if (done) done(false);
}

bool BoosterHooks::RequestGift(const GiftOffer& offer, std::function<void()> onGet, std::function<void()> onClosed) {
  // Both callbacks are moved into the hook, so its answer is final and the fallback below cannot
  // follow a refusal.
  if (OpenGift) return OpenGift(offer, std::move(onGet), std::move(onClosed));
  auto* gui = OrvExtension::GUI::GUIController::Ins();
  // Checked before Open, so a missing template ends as a plain "no popup" and the caller can carry
  // on.
  if (!gui || !engine::Resources::Exists(gui->resourcePath + kGiftScreen)) {
    engine::Log::Info(engine::Str("BoosterHooks: no gift popup for the offer '", offer.id,
                                  "' (no template 'GiftGUIB' yet); play goes on"));
    return false;
  }
  gui->Open(kGiftScreen);
  OrvExtension::GUI::BaseGUI* popup = nullptr;
  // The opened screen is looked up by name among the live ones, and `popup` stays null if it is
  // not there.
  for (const auto& [name, screen] : gui->InstantiatedGUIs())
    if (name == kGiftScreen) popup = screen.get();
  if (!popup) return false;  // the template had no screen on its root; the manager logged it
  engine::Log::Warning(engine::Str("BoosterHooks: the gift popup opened without the offer '", offer.id,
                                   "' filled in; set BoosterHooks::OpenGift to fill it"));
  // Only `onClosed` is attached; `onGet` is dropped here because an unfilled popup has nothing to
  // take.
  if (onClosed) popup->OnClose(std::move(onClosed));
  return true;
}

// The hook is asked on every call and nothing is cached, so a changed setting shows at the next
// call.
float BoosterHooks::FlyVehicleDelay() { return TimeDelayShowFlyVehicle ? TimeDelayShowFlyVehicle() : kDefaultFlyDelay; }

float BoosterHooks::FlyVehicleDelayIncrease() {
  return TimeDelayShowFlyVehicleIncrease ? TimeDelayShowFlyVehicleIncrease() : kDefaultFlyDelayIncrease;
}

float BoosterHooks::FullAdInterval() { return TimeBetweenShowFull ? TimeBetweenShowFull() : kDefaultFullAdInterval; }

bool BoosterHooks::AdsRemoved() { return IsRemoveAds ? IsRemoveAds() : false; }

void BoosterHooks::Reset() {
  ShowRewardedVideo = nullptr;
  OpenGift = nullptr;
  TimeDelayShowFlyVehicle = nullptr;
  TimeDelayShowFlyVehicleIncrease = nullptr;
  TimeBetweenShowFull = nullptr;
  IsRemoveAds = nullptr;
}

}  // namespace game
