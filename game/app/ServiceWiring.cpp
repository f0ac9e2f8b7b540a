#include "game/app/ServiceWiring.h"

#include <string>
#include <utility>

#include "api/ads/AdManager.h"
#include "api/ads/AdSavedSettings.h"
#include "api/iap/BaseIAPManager.h"
#include "api/iap/IAPManagerB.h"
#include "api/logevent/AdjustLogger.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/services/ads/AdService.h"
#include "api/remoteconfig/AppRemoteDatas.h"
#include "api/remoteconfig/RemoteConfigHelper.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/core/GameObject.h"
#include "engine/services/analytics/JsonLinesSink.h"
#include "engine/services/web/WebRequest.h"
#include "game/appstart/AppManagerB.h"
#include "game/appstart/AppStartHooks.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/gameplay/boosters/BoosterHooks.h"
#include "game/screens/GiftGUIB.h"
#include "game/screens/RateGUI.h"
#include "game/screens/RewardButtonB.h"
#include "game/screens/ScreenHooksB.h"
#include "orvextension/GameExtensions.h"
#include "orvextension/gui/GUIController.h"

namespace game {
namespace {

using API::Ads::AdManager;
using OrvExtension::GUI::GUIController;

void ShowRewarded(const std::string& location, std::function<void(bool)> done) {
  if (auto* ads = AdManager::Ins()) {
    ads->ShowRewardedVideo(location, std::move(done));
  } else if (done) {
    done(false);
  }
}

API::LogEvent::AdRevenueInfo RevenueInfo(const engine::AdInfo& a) {
  engine::AdService* service = engine::AdService::Get();
  return {a.NetworkName, a.AdUnitIdentifier, a.Revenue, a.Placement, a.AdFormat,
          service ? service->CountryCode() : std::string()};
}

void WireAds() {
  // Rewarded ads without a manager answer "not watched": nothing is granted.
  BoosterHooks::ShowRewardedVideo = ShowRewarded;  // the screens' rewarded videos too
  ScreenHooksB::ShowFull = [](const std::string& location, std::function<void()> closed) {
    if (auto* ads = AdManager::Ins()) {
      ads->ShowFull(location, std::move(closed));
    } else if (closed) {
      closed();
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

void WireScreens() {
  ScreenHooksB::BuyProduct = [](const std::string& product, std::function<void(bool)> done) {
    if (auto* store = API::IAP::BaseIAPManager::Ins()) {
      store->PurchaseButtonClick(product, std::move(done));
    } else if (done) {
      done(false);
    }
  };
  ScreenHooksB::RestorePurchase = [] {
    if (auto* store = API::IAP::BaseIAPManager::Ins()) store->RestoreButtonClick();
  };
  ScreenHooksB::UseBooster = [](const std::shared_ptr<BoosterB>& booster, const std::string& placement) {
    if (auto* boosters = BoosterManagerB::Ins()) boosters->UseBooster(booster, placement);
  };
  BoosterManagerB::OnUpdateBoosterState.Add([](BoosterB* booster, bool on) { ScreenHooksB::OnUpdateBoosterState.Invoke(booster, on); });
  ScreenHooksB::SetUpRewardButton = [](engine::GameObject* go, const std::string& id, int price, std::function<void()> onGet) {
    if (auto* button = go ? go->GetComponent<RewardButtonB>() : nullptr) button->Configure(id, price, std::move(onGet));
  };
  BoosterHooks::OpenGift = [](const GiftOffer& o, std::function<void()> onGet, std::function<void()> onClosed) {
    auto* gift = GUIController::Ins()->Open<GiftGUIB>();
    if (!gift) return false;
    gift->SetUp(o.id, o.name, o.desc, o.price, o.avatar, o.canBuy, o.giftType, std::move(onGet));
    if (onClosed) gift->OnClose(std::move(onClosed));
    return true;
  };
  OrvExtension::GameExtensions::SetRateScreenOpener([] { GUIController::Ins()->Open<OrvExtension::GUI::RateGUI>(); });
  OrvExtension::GUI::RateGUI::OnRate.Add([](int star) {
    if (auto* app = AppManagerB::Ins()) app->OnRate(star);
  });
}

// A fetch that ended, fetched or not: what waits on the remote values waits for this, so
// that an unreachable service holds nothing up for the whole run.
bool remoteFetchEnded = false;

void WireRemoteSettings() {
  using API::RemoteConfig::AppRemoteDatas;
  using API::RemoteConfig::RemoteConfigHelper;
  using API::RemoteConfig::RemoteConfigManager;
  AdManager::RemoteValueReader = [](std::string_view key) { return RemoteConfigHelper::GetString(key); };
  RemoteConfigManager::AdRemoteConfigKey = [] {
    auto* ads = AdManager::Ins();
    return ads ? ads->Configs().RemoteConfigKey : std::string();
  };
  RemoteConfigManager::OnFetchComplete.Add([] {
    remoteFetchEnded = true;
    if (auto* ads = AdManager::Ins()) ads->OnFirebaseInitComplete();
  });
  auto fetched = [] {
    auto* remote = RemoteConfigManager::Ins();
    return !remote || remote->IsFetchedDatas() || remoteFetchEnded;
  };
  AppStartHooks::IsFetchedDatas = fetched;
  API::LogEvent::FirebaseLogger::IsRemoteFetched = fetched;

  ScreenHooksB::UseRate = [] { return AppRemoteDatas::Ins() ? AppRemoteDatas::Ins()->UseRate : true; };
  ScreenHooksB::LevelToRate = [] { return AppRemoteDatas::Ins() ? AppRemoteDatas::Ins()->LevelToRate : 2; };
  ScreenHooksB::SwapPlayLayout = [] { return AppRemoteDatas::Ins() && AppRemoteDatas::Ins()->SwapPlayLayout; };
  BoosterHooks::TimeDelayShowFlyVehicle = [] {
    return AppRemoteDatas::Ins() ? AppRemoteDatas::Ins()->TimeDelayShowFlyVehicle : 30.0f;
  };
  BoosterHooks::TimeDelayShowFlyVehicleIncrease = [] {
    return AppRemoteDatas::Ins() ? AppRemoteDatas::Ins()->TimeDelayShowFlyVehicleIncrease : 30.0f;
  };
}

void WireAnalyticsPost() {
  engine::JsonLinesSink::SetPoster([](const std::string& url, const std::string& type, std::string body,
                                      std::function<void(bool, const std::string&)> done, float timeout) {
    engine::WebRequest::Post(url, type, std::move(body),
                             [done = std::move(done)](const engine::WebResponse& r) {
                               if (done) done(r.ok(), r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
                             },
                             timeout);
  });
}

}  // namespace

void WireServices() {
  static bool wired = false;
  if (wired) return;
  wired = true;
  WireAds();
  WireLoggers();
  WireScreens();
  WireRemoteSettings();
  WireAnalyticsPost();
}

}  // namespace game
