// ScreenHooksB: what the game's screens ask of managers that live outside this folder (ads,
// the store, boosters, remote values). The app wires each hook
// once at start; an unwired hook logs and gives the answer that changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace game {

class BoosterB;

struct ScreenHooksB {
  // An interstitial at `location` (no capping of its own); `onClosed` runs whether or not one showed.
  static inline std::function<void(const std::string& location, std::function<void()> onClosed)> ShowFull;
  // Buys a store product; `onDone(true)` on success.
  static inline std::function<void(const std::string& productId, std::function<void(bool)> onDone)> BuyProduct;
  // Gives back the purchases of this store account (the settings screen's restore button).
  static inline std::function<void()> RestorePurchase;
  // Starts a booster from the booster buttons.
  static inline std::function<void(const std::shared_ptr<BoosterB>& booster, const std::string& placement)> UseBooster;
  // Makes the reward button on `rewardButton` pay `price` (coins or an ad) under `id` and
  // run `onGetSucess` once paid.
  static inline std::function<void(engine::GameObject* rewardButton, const std::string& id, int price,
                                   std::function<void()> onGetSucess)>
      SetUpRewardButton;
  // Remote values; the defaults below stand when unwired.
  static inline std::function<bool()> SwapPlayLayout;
  static inline std::function<int()> LevelToRate;
  static inline std::function<bool()> UseRate;

  // Raised with a booster and whether it is now in use; the booster manager's state event
  // is forwarded here.
  static inline engine::Event<BoosterB*, bool> OnUpdateBoosterState;

  // Callers go through these: they apply the fallbacks. Rewarded videos share the boosters'
  // hook (BoosterHooks::ShowRewardedVideo).
  static void RequestRewardedVideo(const std::string& placement, std::function<void(bool)> onDone);
  static void RequestFull(const std::string& location, std::function<void()> onClosed);
  static void RequestBuy(const std::string& productId, std::function<void(bool)> onDone);
  static void RequestRestorePurchase();
  static void RequestUseBooster(const std::shared_ptr<BoosterB>& booster, const std::string& placement);
  static void RequestSetUpRewardButton(engine::GameObject* rewardButton, const std::string& id, int price,
                                       std::function<void()> onGetSucess);
  static bool IsSwapPlayLayout();
  static int GetLevelToRate();
  static bool IsUseRate();

  // Unwires every hook (tests).
  static void Reset();
};

}  // namespace game
