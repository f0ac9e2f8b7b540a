// BoosterHooks: where the boosters and the level pickups reach services that live in other
// folders — the rewarded ad, the gift popup, and the remote and ad settings they read. Each
// hook is a plain std::function that the app sets at start-up; an unset hook falls back to a
// safe answer with a log line, so boosters and pickups work (without ads) on their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"
#include "game/gameplay/boosters/GiftType.h"

namespace game {

// One offer of the gift popup.
struct GiftOffer {
  std::string id;  // the gift's ID, also the ad location of its "get" button
  std::string name;
  std::string desc;
  int price = 0;
  std::shared_ptr<engine::Sprite> avatar;
  bool canBuy = false;
  GiftType giftType = GiftType::Booster;
};

class BoosterHooks {
 public:
  using RewardedDone = std::function<void(bool watched)>;
  // Plays a rewarded ad at `location`; `done(true)` only when it was watched to the end.
  using RewardedHook = std::function<void(const std::string& location, RewardedDone done)>;
  // Opens the gift popup filled with `offer`. `onGet` runs when the gift is taken; `onClosed`
  // (may be empty) once at the popup's next close, taken or not. Answers false when no popup
  // opened, and then neither callback will run.
  using GiftHook = std::function<bool(const GiftOffer& offer, std::function<void()> onGet,
                                      std::function<void()> onClosed)>;

  static inline RewardedHook ShowRewardedVideo;
  static inline GiftHook OpenGift;
  // Remote settings of the fall-help offer, in seconds (30 and 30 when unset).
  static inline std::function<float()> TimeDelayShowFlyVehicle;
  static inline std::function<float()> TimeDelayShowFlyVehicleIncrease;
  // The ad rules' minimum time between full-screen ads, in seconds (20 when unset).
  static inline std::function<float()> TimeBetweenShowFull;
  // Whether the player bought the removal of forced ads (false when unset).
  static inline std::function<bool()> IsRemoveAds;

  // What callers use: the hook when set, else the fallback.
  // Without an ad hook: logged, and `done(false)` at once — nothing is granted.
  static void RequestRewardedVideo(const std::string& location, RewardedDone done);
  // Without a gift hook: opens the "GiftGUIB" template by name when it is authored (unfilled,
  // so nothing can be taken from it; `onClosed` is kept for its close) and answers whether it
  // opened; a missing template is logged and answers false.
  static bool RequestGift(const GiftOffer& offer, std::function<void()> onGet, std::function<void()> onClosed);
  static float FlyVehicleDelay();
  static float FlyVehicleDelayIncrease();
  static float FullAdInterval();
  static bool AdsRemoved();

  // Back to no hooks at all (tests, a fresh start).
  static void Reset();
};

}  // namespace game
