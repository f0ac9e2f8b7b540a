// Fakes of the outside-service interfaces for tests. Each answer left empty falls back to the
// null service's; Provide<S, Fake>() installs one until Services<S>::Reset().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/ads/AdsService.h"
#include "api/iap/StoreService.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "orvextension/Services.h"
#include "orvextension/UiService.h"
#include "orvextension/WallClock.h"

namespace fake_services {

// Installs a new Fake and returns the same shared object, so a test can set or change its answers
// after it is in place.
template <class Service, class Fake>
std::shared_ptr<Fake> Provide() {
  auto fake = std::make_shared<Fake>();
  OrvExtension::Services<Service>::Provide(fake);
  return fake;
}

struct Ads : API::Ads::IAds::Null {
  // A handler set here takes over the callback too: the caller hears back only if the handler
  // calls it.
  std::function<void(const std::string&, std::function<void()>)> full;
  std::function<void(const std::string&, std::function<void(bool)>)> rewarded;
  std::function<void()> banner;
  std::function<bool()> aoaSettled;
  // Optional rather than plain numbers, so that 0 can be given as a real override.
  std::optional<float> maxTimeLoadAOAInStart;
  std::optional<int> timeBetweenShowFull;
  bool removeAds = false;
  std::string remoteConfigKey;

  void ShowFull(const std::string& location, std::function<void()> onClosed) override {
    if (full) full(location, std::move(onClosed));
    else Null::ShowFull(location, std::move(onClosed));
  }
  void ShowRewardedVideo(const std::string& location, std::function<void(bool)> onDone) override {
    if (rewarded) rewarded(location, std::move(onDone));
    else Null::ShowRewardedVideo(location, std::move(onDone));
  }
  // With no handler set the call is swallowed; unlike ShowFull, it does not go on to Null.
  void ShowBanner() override {
    if (banner) banner();
  }
  bool IsAOASettled() const override { return aoaSettled ? aoaSettled() : Null::IsAOASettled(); }
  // Starts from the Null rules and replaces just the fields a test has set, so the others keep
  // their Null values.
  API::Ads::AdsRemoteSetting Rules() const override {
    API::Ads::AdsRemoteSetting rules = Null::Rules();
    if (maxTimeLoadAOAInStart) rules.MaxTimeLoadAOAInStart = *maxTimeLoadAOAInStart;
    if (timeBetweenShowFull) rules.TimeBetweenShowFull = *timeBetweenShowFull;
    return rules;
  }
  // Answers from the field in each case, so the default is false whatever Null would say.
  bool IsRemoveAds() const override { return removeAds; }
  std::string RemoteConfigKey() const override {
    // An empty field means "not set", so this fake cannot be made to return an empty key of its
    // own.
    return remoteConfigKey.empty() ? Null::RemoteConfigKey() : remoteConfigKey;
  }
};

struct Store : API::IAP::IStore::Null {
  std::function<void(const std::string&, std::function<void(bool)>)> buy;
  std::function<void()> restore;
  void Buy(const std::string& productId, std::function<void(bool)> onDone) override {
    if (buy) buy(productId, std::move(onDone));
    else Null::Buy(productId, std::move(onDone));
  }
  void RestorePurchases() override {
    if (restore) restore();
    else Null::RestorePurchases();
  }
};

struct RemoteValues : API::RemoteConfig::IRemoteValues::Null {
  std::function<bool()> fetched;
  std::function<std::string(std::string_view)> text;
  // Returned as it stands, without a fallback: a test that sets nothing gets a default-built
  // record.
  API::RemoteConfig::AppRemoteValues app;
  bool IsFetched() const override { return fetched ? fetched() : Null::IsFetched(); }
  std::string GetString(std::string_view key) const override { return text ? text(key) : Null::GetString(key); }
  API::RemoteConfig::AppRemoteValues App() const override { return app; }
};

struct Ui : OrvExtension::IUiService::Null {
  std::function<void()> click;
  std::function<void()> rateScreen;
  void PlayClickSound() override {
    if (click) click();
  }
  void OpenRateScreen() override {
    if (rateScreen) rateScreen();
    else Null::OpenRateScreen();
  }
};

struct WallClock : OrvExtension::IWallClock::Null {
  // Called on each Now(), so a lambda that reads a test's variable makes the clock follow that
  // variable.
  std::function<engine::DateTime()> now;
  engine::DateTime Now() const override { return now ? now() : Null::Now(); }
};

}  // namespace fake_services
