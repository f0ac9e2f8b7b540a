// IAds: what the game asks of the ads: interstitials and rewarded videos at a location, the
// banner, the start-up app-open ad, the rules' numbers and the remove-ads purchase. The app
// provides the ad manager behind it; the null service shows nothing and grants nothing.
#pragma once

#include <functional>
#include <string>

#include "api/ads/AdManagerConfig.h"
#include "api/ads/AdsRemoteSetting.h"
#include "engine/core/Log.h"
#include "orvextension/Services.h"

namespace API::Ads {

class IAds {
 public:
  class Null;
  virtual ~IAds() = default;
  // An interstitial when the rules allow; `onClosed` runs once, whether or not one showed.
  virtual void ShowFull(const std::string& location, std::function<void()> onClosed) = 0;
  // `onDone(true)` only when the video was watched to the end; answered once.
  virtual void ShowRewardedVideo(const std::string& location, std::function<void(bool)> onDone) = 0;
  virtual void ShowBanner() = 0;
  // The first app-open ad has been shown and hidden, was refused, or its wait ran out.
  virtual bool IsAOASettled() const = 0;
  // The rules in force (TimeBetweenShowFull, MaxTimeLoadAOAInStart, ...).
  virtual AdsRemoteSetting Rules() const = 0;
  // The player bought the removal of forced ads.
  virtual bool IsRemoveAds() const = 0;
  // The remote settings key under which the rules' record arrives.
  virtual std::string RemoteConfigKey() const = 0;
};

// No ads: play goes on at once, nothing is granted, nothing is waited for, and the rules and
// the key are the ones the records ship with.
class IAds::Null : public IAds {
 public:
  void ShowFull(const std::string& location, std::function<void()> onClosed) override {
    engine::Log::Info(engine::Str("[Ad Manager] no ads for the interstitial at '", location, "'; play goes on"));
    if (onClosed) onClosed();
  }
  void ShowRewardedVideo(const std::string& location, std::function<void(bool)> onDone) override {
    engine::Log::Warning(engine::Str("[Ad Manager] no ads for the rewarded video at '", location,
                                     "'; nothing is granted (provide an IAds at start)"));
    if (onDone) onDone(false);
  }
  void ShowBanner() override {}
  bool IsAOASettled() const override { return true; }
  AdsRemoteSetting Rules() const override { return {}; }
  bool IsRemoveAds() const override { return false; }
  std::string RemoteConfigKey() const override { return AdManagerConfig{}.RemoteConfigKey; }
};

}  // namespace API::Ads
