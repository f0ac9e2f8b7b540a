/*
 * Connects the service interfaces that the game's parts call to the managers that do the work.
 * WireServices provides the adapters, installs the game flow and subscribes the handlers that pass
 * one manager's events to another. The adapters look a manager up at the time of a call and keep
 * no pointer to it, so they need no new wiring when a scene brings its own managers. The one state
 * they share is remoteFetchEnded, which the fetch event sets and IsFetched reads.
 */
#include "game/app/ServiceWiring.h"

#include <memory>
#include <string>
#include <utility>

#include "api/ads/AdManager.h"
#include "api/ads/AdSavedSettings.h"
#include "api/ads/AdsService.h"
#include "api/iap/BaseIAPManager.h"
#include "api/iap/IAPManagerB.h"
#include "api/iap/StoreService.h"
#include "api/remoteconfig/AppRemoteDatas.h"
#include "api/remoteconfig/RemoteConfigHelper.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "game/app/GameFlow.h"
#include "game/appstart/AppManagerB.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/screens/GiftGUIB.h"
#include "game/screens/NameGUI.h"
#include "game/services/Boosters.h"
#include "game/services/GameScreens.h"
#include "orvextension/Services.h"
#include "orvextension/UiService.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/gui/GUIController.h"
#include "orvextension/gui/RateGUI.h"

namespace game {
namespace {

using API::Ads::AdManager;
using OrvExtension::Services;
using OrvExtension::GUI::GUIController;

// Each service answers through the scene's manager and, while there is none (a scene without
// it, the moments before it is created), through the null service's defaults.

class ManagerAds : public API::Ads::IAds::Null {
 public:
  void ShowFull(const std::string& location, std::function<void()> onClosed) override {
    // The callback is moved into whichever branch runs, so it is handed over once, with or without
    // a manager. The null service must get it too, or it would be lost in a scene without ads.
    if (auto* ads = AdManager::Ins()) ads->ShowFull(location, std::move(onClosed));
    else Null::ShowFull(location, std::move(onClosed));
  }
  void ShowRewardedVideo(const std::string& location, std::function<void(bool)> onDone) override {
    if (auto* ads = AdManager::Ins()) ads->ShowRewardedVideo(location, std::move(onDone));
    else Null::ShowRewardedVideo(location, std::move(onDone));
  }
  void ShowBanner() override {
    if (auto* ads = AdManager::Ins()) ads->ShowBanner();
  }
  bool IsAOASettled() const override {
    auto* ads = AdManager::Ins();
    // No manager counts as settled: code that waits for this must not wait for an ad that nothing
    // in the scene can show.
    return !ads || ads->IsAOAShowed();
  }
  API::Ads::AdsRemoteSetting Rules() const override {
    auto* ads = AdManager::Ins();
    // Answers a copy, so rules that change after a fetch are seen only by asking again.
    return ads ? ads->RemoteSettings : Null::Rules();
  }
  // Read from the saved settings rather than the manager, so the answer does not depend on the
  // scene having one.
  bool IsRemoveAds() const override { return API::Ads::AdSavedSettings::IsRemovedAds(); }
  std::string RemoteConfigKey() const override {
    auto* ads = AdManager::Ins();
    return ads ? ads->Configs().RemoteConfigKey : Null::RemoteConfigKey();
  }
};

class ManagerStore : public API::IAP::IStore::Null {
 public:
  void Buy(const std::string& productId, std::function<void(bool)> onDone) override {
    // The lookup goes through the base class, so this adapter does not depend on which store
    // manager the scene holds.
    if (auto* store = API::IAP::BaseIAPManager::Ins()) store->PurchaseButtonClick(productId, std::move(onDone));
    else Null::Buy(productId, std::move(onDone));
  }
  void RestorePurchases() override {
    if (auto* store = API::IAP::BaseIAPManager::Ins()) store->RestoreButtonClick();
    else Null::RestorePurchases();
  }
};

// A fetch that ended, fetched or not: what waits on the remote values waits for this, so
// that an unreachable service holds nothing up for the whole run.
bool remoteFetchEnded = false;

class ManagerRemoteValues : public API::RemoteConfig::IRemoteValues::Null {
 public:
  bool IsFetched() const override {
    auto* remote = API::RemoteConfig::RemoteConfigManager::Ins();
    // True in three cases: nothing in the scene could fetch, the values are in, or a fetch has
    // ended without them. The flag is not set back, so after the first ended fetch this stays true
    // for the rest of the process, in later scenes too.
    return !remote || remote->IsFetchedDatas() || remoteFetchEnded;
  }
  std::string GetString(std::string_view key) const override {
    return API::RemoteConfig::RemoteConfigHelper::GetString(key);
  }
  API::RemoteConfig::AppRemoteValues App() const override {
    auto* values = API::RemoteConfig::AppRemoteDatas::Ins();
    // Copies only the AppRemoteValues part of the manager, so the caller holds plain values that
    // do not follow later changes.
    return values ? static_cast<const API::RemoteConfig::AppRemoteValues&>(*values) : Null::App();
  }
};

class ManagerBoosters : public IBoosters::Null {
 public:
  void UseBooster(const std::shared_ptr<BoosterB>& booster, const std::string& placement) override {
    if (auto* boosters = BoosterManagerB::Ins()) boosters->UseBooster(booster, placement);
    else Null::UseBooster(booster, placement);
  }
};

class ManagerScreens : public IGameScreens::Null {
 public:
  bool OpenGift(const GiftOffer& o, std::function<void()> onGet, std::function<void()> onClosed) override {
    auto* gift = GUIController::Ins()->Open<GiftGUIB>();
    // On false neither callback has been taken over, so neither will run; the caller has to carry
    // on by itself.
    if (!gift) return false;
    gift->SetUp(o.id, o.name, o.desc, o.price, o.avatar, o.canBuy, o.giftType, std::move(onGet));
    // Hooked up only when there is something to call, so the screen is not given an empty
    // function, which would throw when called.
    if (onClosed) gift->OnClose(std::move(onClosed));
    return true;
  }
  OrvExtension::GUI::BaseGUI* OpenNameScreen() override { return GUIController::Ins()->Open<NameGUI>(); }
};

class GameUi : public OrvExtension::IUiService::Null {
 public:
  void PlayClickSound() override {
    // Without an audio manager the click is simply silent.
    if (auto* audio = OrvExtension::Audio::AudioManager::instance()) audio->PlayButtonClickSFX();
  }
  void OpenRateScreen() override { GUIController::Ins()->Open<OrvExtension::GUI::RateGUI>(); }
};

// Makes new adapters on each call. They hold no state of their own, so replacing them loses
// nothing; the ended fetch is remembered outside the class and survives it.
void ProvideServices() {
  Services<API::Ads::IAds>::Provide(std::make_shared<ManagerAds>());
  Services<API::IAP::IStore>::Provide(std::make_shared<ManagerStore>());
  Services<API::RemoteConfig::IRemoteValues>::Provide(std::make_shared<ManagerRemoteValues>());
  Services<IBoosters>::Provide(std::make_shared<ManagerBoosters>());
  Services<IGameScreens>::Provide(std::make_shared<ManagerScreens>());
  Services<OrvExtension::IUiService>::Provide(std::make_shared<GameUi>());
}

// The managers' events that another manager answers.
void JoinManagers() {
  ::IAPManagerB::OnRemoveAds.Add([] {
    if (auto* ads = AdManager::Ins()) ads->RemoveAds();
  });
  API::RemoteConfig::RemoteConfigManager::OnFetchComplete.Add([] {
    // Set before the ad manager is told, so that whatever asks IsFetched during that call already
    // gets true.
    remoteFetchEnded = true;
    if (auto* ads = AdManager::Ins()) ads->OnFirebaseInitComplete();
  });
  OrvExtension::GUI::RateGUI::OnRate.Add([](int star) {
    if (auto* app = AppManagerB::Ins()) app->OnRate(star);
  });
}

}  // namespace

// Services may be replaced again and again, but event handlers add up: joining twice would answer
// each rating and each fetch twice. So the first part runs on every call and the joining once per
// process.
void WireServices() {
  // Provided again on every call: a test may have put null services back in between.
  ProvideServices();
  // Keeps its own once-only guard, so it can stand before the check of `joined`.
  GameFlow::Install();
  static bool joined = false;
  if (joined) return;
  joined = true;
  JoinManagers();
}

}  // namespace game
