/*
 * Passes the screens' requests on to static hooks. A wrapper whose hook is declared here tests it
 * first, because calling an empty std::function throws, and falls back when it is unset. Requests
 * then log, and those with a completion callback for an advert or a purchase still answer it, so
 * the caller is not left waiting. Remote values fall back to fixed defaults, and rewarded videos
 * go straight to BoosterHooks.
 */
#include "game/screens/ScreenHooksB.h"

#include "engine/core/Log.h"
#include "game/data/BoosterData.h"
#include "game/gameplay/boosters/BoosterHooks.h"

namespace game {

void ScreenHooksB::RequestRewardedVideo(const std::string& placement, std::function<void(bool)> onDone) {
  BoosterHooks::RequestRewardedVideo(placement, std::move(onDone));
}

void ScreenHooksB::RequestFull(const std::string& location, std::function<void()> onClosed) {
  if (ShowFull) {
    ShowFull(location, std::move(onClosed));
    return;
  }
  engine::Log::Info(engine::Str("ScreenHooksB: no interstitial is wired for '", location, "'; play goes on"));
  // An interstitial that cannot show counts as closed at once, within this same call. The callback
  // may be empty, so it is tested.
  if (onClosed) onClosed();
}

void ScreenHooksB::RequestBuy(const std::string& productId, std::function<void(bool)> onDone) {
  if (BuyProduct) {
    BuyProduct(productId, std::move(onDone));
    return;
  }
  engine::Log::Warning(engine::Str("ScreenHooksB: no store is wired to buy '", productId,
                                   "'; nothing was bought. Set ScreenHooksB::BuyProduct at start"));
  // Answers false, so a caller that grants on success grants nothing.
  if (onDone) onDone(false);
}

void ScreenHooksB::RequestRestorePurchase() {
  if (RestorePurchase) {
    RestorePurchase();
    return;
  }
  engine::Log::Warning("ScreenHooksB: no store is wired to restore purchases; set ScreenHooksB::RestorePurchase at start");
}

void ScreenHooksB::RequestUseBooster(const std::shared_ptr<BoosterB>& booster, const std::string& placement) {
  if (!booster) {
    engine::Log::Error("ScreenHooksB: a booster button has no booster set; set `booster` in its template");
    return;
  }
  if (UseBooster) {
    UseBooster(booster, placement);
    return;
  }
  // The null test at the top must stay ahead of this line, which reads the booster's ID.
  engine::Log::Warning(engine::Str("ScreenHooksB: no booster manager is wired, so '", booster->ID,
                                   "' does not start. Set ScreenHooksB::UseBooster at start"));
}

void ScreenHooksB::RequestSetUpRewardButton(engine::GameObject* rewardButton, const std::string& id, int price,
                                            std::function<void()> onGetSucess) {
  if (SetUpRewardButton) {
    SetUpRewardButton(rewardButton, id, price, std::move(onGetSucess));
    return;
  }
  // onGetSucess is dropped here without being run, because nothing has been paid.
  engine::Log::Warning(engine::Str("ScreenHooksB: no reward button is wired for '", id,
                                   "'; it cannot pay. Set ScreenHooksB::SetUpRewardButton at start"));
}

bool ScreenHooksB::IsSwapPlayLayout() { return SwapPlayLayout ? SwapPlayLayout() : false; }
// A wired hook's value is returned as it is, with no range check; 2 stands in only when the hook
// is unset.
int ScreenHooksB::GetLevelToRate() { return LevelToRate ? LevelToRate() : 2; }
bool ScreenHooksB::IsUseRate() { return UseRate ? UseRate() : true; }

// Assigning nullptr empties a std::function, so the wrappers take their fallback paths again until
// the hooks are set anew.
void ScreenHooksB::Reset() {
  ShowFull = nullptr;
  BuyProduct = nullptr;
  RestorePurchase = nullptr;
  UseBooster = nullptr;
  SetUpRewardButton = nullptr;
  SwapPlayLayout = nullptr;
  LevelToRate = nullptr;
  UseRate = nullptr;
  OnUpdateBoosterState.Clear();
}

}  // namespace game
