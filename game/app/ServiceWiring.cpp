#include "game/app/ServiceWiring.h"

#include <string>
#include <utility>

#include "api/ads/AdManager.h"
#include "api/ads/AdSavedSettings.h"
#include "api/iap/IAPManagerB.h"
#include "api/logevent/AdjustLogger.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/services/ads/AdService.h"
#include "game/appstart/AppStartHooks.h"
#include "game/gameplay/boosters/BoosterHooks.h"

namespace game {
namespace {

using API::Ads::AdManager;

API::LogEvent::AdRevenueInfo RevenueInfo(const engine::AdInfo& a) {
  engine::AdService* service = engine::AdService::Get();
  return {a.NetworkName, a.AdUnitIdentifier, a.Revenue, a.Placement, a.AdFormat,
          service ? service->CountryCode() : std::string()};
}

void WireAds() {
  // Rewarded ads without a manager answer "not watched": nothing is granted.
  BoosterHooks::ShowRewardedVideo = [](const std::string& location, BoosterHooks::RewardedDone done) {
    if (auto* ads = AdManager::Ins()) {
      ads->ShowRewardedVideo(location, std::move(done));
    } else if (done) {
      done(false);
    }
  };
  BoosterHooks::TimeBetweenShowFull = [] {
    auto* ads = AdManager::Ins();
    return ads ? static_cast<float>(ads->RemoteSettings.TimeBetweenShowFull) : 20.0f;
  };
  BoosterHooks::IsRemoveAds = [] { return API::Ads::AdSavedSettings::IsRemovedAds(); };

  AppStartHooks::IsAOASettled = [] {
    auto* ads = AdManager::Ins();
    return !ads || ads->IsAOAShowed();
  };
  AppStartHooks::MaxTimeLoadAOAInStart = [] {
    auto* ads = AdManager::Ins();
    return ads ? static_cast<float>(ads->RemoteSettings.MaxTimeLoadAOAInStart) : AppStartHooks::kDefaultMaxTimeLoadAOAInStart;
  };
  AppStartHooks::ShowBanner = [] {
    if (auto* ads = AdManager::Ins()) ads->ShowBanner();
  };

  IAPManagerB::OnRemoveAds.Add([] {
    if (auto* ads = AdManager::Ins()) ads->RemoveAds();
  });
}

void WireLoggers() {
  API::LogEvent::FirebaseLogger::SubscribeAdEvents = [](API::LogEvent::FirebaseLogger& l) {
    auto* self = &l;
    AdManager::OnCallShowAds.Add(self, [self](const std::string& type, const std::string& placement, bool has) {
      self->OnCallShowRewardedVideoAds(type, placement, has);
    });
    AdManager::OnShowAdsSucess.Add(self, [self](const std::string& type, const std::string& placement) {
      self->OnShowAdsSucess(type, placement);
    });
    AdManager::OnClickAds.Add(self, [self](const std::string& type, const std::string& placement) {
      self->OnClickAds(type, placement);
    });
    AdManager::OnInterShowed.Add(self, [self] { self->OnInterShow(); });
    AdManager::OnVideoShowed.Add(self, [self] { self->OnRewardShow(); });
    AdManager::OnApplovinAdsRevenuePaid.Add(self, [self](const engine::AdInfo& a) { self->OnApplovinAdsRevenuePaid(RevenueInfo(a)); });
  };
  API::LogEvent::AdjustLogger::SubscribeAdEvents = [](API::LogEvent::AdjustLogger& l) {
    auto* self = &l;
    AdManager::OnInitilized.Add(self, [self] { self->OnAdsInitilized(); });
    AdManager::OnApplovinAdsRevenuePaid.Add(self, [self](const engine::AdInfo& a) { self->OnApplovinAdsRevenuePaid(RevenueInfo(a)); });
  };
}

}  // namespace

void WireServices() {
  static bool wired = false;
  if (wired) return;
  wired = true;
  WireAds();
  WireLoggers();
}

}  // namespace game
