/*
 * Decides how a reward is paid for and then grants it through Get. The coin total and the price
 * set canBuy, which drives both the visible group and the path a click takes: spend coins, or ask
 * for a rewarded video. Coin events and price changes both run OnChangeCoin, so look and path stay
 * in step.
 */
#include "game/screens/RewardButtonB.h"

#include "api/ads/AdsService.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/DataManagerB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RewardButtonB)

void RewardButtonB::Awake() {
  button = GetComponent<engine::Button>();
  if (engine::Button* b = button.get()) b->onClick.AddListener(this, [this] { OnClick(); });
}

void RewardButtonB::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  // Run once by hand, so the look matches the current total without waiting for a coin change.
  OnChangeCoin(DataManagerB::Coin());
  DataManagerB::OnChangeCoin.Add(this, [this](int coin) { OnChangeCoin(coin); });
}

void RewardButtonB::OnChangeCoin(int /*coin*/) {
  canBuy = DataManagerB::Coin() >= price;
  const bool free = price == 0;
  // At most one group is on. For a price of 50, 60 coins show buyGroup and 40 show adsGroup; a
  // price of 0 shows freeGroup whatever the total.
  if (engine::GameObject* g = freeGroup.get()) g->SetActive(free);
  if (engine::GameObject* g = buyGroup.get()) g->SetActive(!free && canBuy);
  if (engine::GameObject* g = adsGroup.get()) g->SetActive(!free && !canBuy);
}

void RewardButtonB::SetPrice(int value) {
  price = value;
  if (engine::Text* t = priceText.get()) t->SetText(std::to_string(value));
  OnChangeCoin(DataManagerB::Coin());
}

void RewardButtonB::Configure(const std::string& placement, int value, std::function<void()> onGet) {
  id = placement;
  configuredOnGet = std::move(onGet);
  SetPrice(value);
}

void RewardButtonB::Get() {
  OnGetSucess.Invoke();
  // Copied: the callback may configure the button again.
  if (auto onGet = configuredOnGet) onGet();
}

void RewardButtonB::OnClick() {
  if (id.empty()) {
    engine::Log::Error("ID is Empty. Cant use this button.");
    return;
  }
  if (!canBuy) {
    engine::Ref<RewardButtonB> self = this;
    OrvExtension::Service<API::Ads::IAds>().ShowRewardedVideo(id, [self](bool finished) {
      // A video that was not finished grants nothing, and neither does one that ends after the
      // button is destroyed.
      if (finished && self.alive()) self->Get();
    });
    return;
  }
  // The coins and what they buy (a booster's use, an item) are stored together.
  engine::PlayerPrefs::Transaction together;
  // The total can have dropped without an event reaching us (a write from elsewhere).
  if (!DataManagerB::SpendCoin(price)) {
    engine::Log::Warning(engine::Str("RewardButtonB '", id, "': ", price, " coins no longer at hand; nothing granted"));
    // Recomputes canBuy, so if the total is now below the price the next click goes to the video.
    OnChangeCoin(DataManagerB::Coin());
    return;
  }
  // Runs while the transaction is still in scope, so what the callbacks store belongs with the
  // coins just spent.
  Get();
}

bool RewardButtonB::Interactable() const {
  const engine::Button* b = button.get();
  return b && b->interactable();
}

void RewardButtonB::SetInteractable(bool value) {
  if (engine::Button* b = button.get()) b->SetInteractable(value);
}

}  // namespace game
