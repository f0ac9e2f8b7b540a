/*
 * Applies the ad rules between the game and the ad service. SetUp reads the settings, initialises
 * the service and starts the start-up wait; the service's initialised callback then subscribes the
 * handlers and requests the ads. Those handlers reload ads, count clicks and answer callers, whose
 * callbacks wait in a member until a completion routine takes them out. lastTimeShowFull is shared
 * by interstitials and rewarded videos, so either kind restarts the interval. adsLeaveApp tells
 * OnApplicationPause that the player is coming back from an ad.
 */
#include "api/ads/AdManager.h"

#include <algorithm>
#include <cmath>

#include "api/ads/AdSavedSettings.h"
#include "api/ads/LocalAdOverlay.h"
#include "api/remoteconfig/RemoteValuesService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "orvextension/OrvLogger.h"
#include "orvextension/WallClock.h"

namespace API::Ads {

ENGINE_REGISTER_COMPONENT(AdManager)

using engine::AdErrorCodeName;
using engine::AdErrorInfo;
using engine::AdFormat;
using engine::AdInfo;
using engine::Str;

namespace {
const engine::Color kLogColour(1, 0, 1, 1);
}

float AdManager::RealNow() { return engine::Time::realtimeSinceStartup(); }

// Wall-clock time, because the moment of the last refocus ad is stored and compared in later runs,
// where time since start-up would begin again.
engine::DateTime AdManager::Now() const { return OrvExtension::Service<OrvExtension::IWallClock>().Now(); }

void AdManager::Log(std::string_view content) const {
  if (showLog) OrvExtension::OrvLogger::Log(Str("[Ad Manager] ", content), kLogColour);
}

void AdManager::LogID() const {
  const ApplovinConfigs& ids = AndroidConfigs.Applovin;
  // The key is never written to the log.
  Log(Str("Show full id: ", ids.InterID));
  Log(Str("RV id: ", ids.RewardedID));
  Log(Str("Banner id: ", ids.BannerID));
  Log(Str("AOA id: ", ids.AppOpenAdsID));
}

// --- Start-up -----------------------------------------------------------------------------

void AdManager::SetUp() {
  // Before InitAds, since the click caps and waits used from there on come from RemoteSettings.
  // The scene's values go in as the fallback.
  RemoteSettings = AdSavedSettings::Settings(RemoteSettings);
  InitAds();
  // Runs even when InitAds gave up early, so that aoaShowed still becomes true and a start-up
  // waiting on it can go on without ads.
  WaitAOA();
}

void AdManager::InitAds() {
  Log("InitAds");
  LogID();
  // The interval also counts from start-up: with TimeBetweenShowFull at 20, an interstitial is
  // refused for the first 20 seconds.
  lastTimeShowFull = RealNow();
  // Both early returns leave `service` null or uninitialised and adsInited false, which is why the
  // show methods test them before use.
  if (AndroidConfigs.Applovin.SdkKey.empty()) {
    Log("No SdkKey in AndroidConfigs.Applovin: ads stay off. Set the app's key in the scene");
    return;
  }
  service = engine::AdService::Get();
  if (!service) {
    engine::Log::Error("[Ad Manager] no ad service without a running engine; ads stay off");
    return;
  }
  // The local network's house ads are closed by a finger on their button, headless too
  // (without it a shown ad could never be closed there, and every later one would fail).
  LocalAdOverlay::Ensure();
  // Subscribed before Initialize, so that a completion reported at once is not missed.
  service->OnSdkInitialized.Add(this, [this] { OnAdsInitialized(); });
  service->SetSdkKey(AndroidConfigs.Applovin.SdkKey);
  service->Initialize();
}

// Starts the clock for the first app-open ad. Either the timer or CheckShowFirstAOA ends the wait,
// and firstShowAOACalled is the latch that lets just one of them act. Once the timer has closed
// it, an ad that loads later is kept for a return to the app.
void AdManager::WaitAOA() {
  timeFirstLoadAOA = engine::Time::time();
  if (!gameObject()->activeInHierarchy()) {
    Log("AdManager is inactive: the start-up app-open wait is over at once");
    firstShowAOACalled = true;
    aoaShowed = true;
    return;
  }
  // Real time, so that a paused or slowed game does not hold the loading screen.
  Invoke(
      [this] {
        // A loaded ad has already used the start-up turn, so the timer must not report the wait as
        // over on its behalf.
        if (firstShowAOACalled) return;
        Log("Cant show AOA. Time Over!");
        aoaShowed = true;
        firstShowAOACalled = true;
      },
      RemoteSettings.MaxTimeLoadAOAInStart, true);
}

// The request methods use `service` without a null check; that holds because this callback is
// registered on a service already known to exist. adsInited is set before OnInitilized is raised,
// so its subscribers already see IsAdsInited() as true.
void AdManager::OnAdsInitialized() {
  RequestRewardBasedVideo();
  RequestFull();
  RequestApplovinBanner();
  if (RemoteSettings.IsBannerInStart && !IsHideBanner) Log("IsBannerInStart");
  RequestApplovinAppOpen();
  adsInited = true;
  Log("AdsInited");
  OnInitilized();
}

// --- Remote settings ----------------------------------------------------------------------

void AdManager::OnFirebaseInitComplete() {
  const std::string& key = AndroidConfigs.RemoteConfigKey;
  OnFirebaseInitComplete(OrvExtension::Service<RemoteConfig::IRemoteValues>().GetString(key));
}

void AdManager::OnFirebaseInitComplete(std::string_view remoteText) {
  std::string text(remoteText);
  // Removed before the empty test, so that a text of nothing but carriage returns counts as empty
  // instead of failing to parse.
  std::erase(text, '\r');
  Log("Firebase init complete");
  Log(Str("Key ", AndroidConfigs.RemoteConfigKey, ": ", text));
  if (text.empty()) {
    RemoteSettings = AdSavedSettings::Settings(RemoteSettings);
  } else {
    // Parsed into a fresh record, not into RemoteSettings, so that a failed parse cannot leave the
    // rules half changed. The stored copy is written only after a good parse.
    AdsRemoteSetting parsed;
    if (engine::JsonUtility::FromJson(text, parsed, AndroidConfigs.RemoteConfigKey)) {
      RemoteSettings = parsed;
      AdSavedSettings::SetSettings(parsed);
    } else {
      engine::Log::Warning(Str("[Ad Manager] the remote value '", AndroidConfigs.RemoteConfigKey,
                               "' is not an ad settings record; the settings in force stay. Fix the remote value"));
    }
  }
  // Restarts the interval whichever branch ran: settings that arrive 15 seconds after start-up
  // with an interval of 20 hold the next interstitial until second 35.
  lastTimeShowFull = RealNow();
  // Means that the fetch was handled, not that a remote record was applied: it is also set after
  // empty or unreadable text.
  settingComplete = true;
}

// --- Banner -------------------------------------------------------------------------------

void AdManager::RequestApplovinBanner() {
  if (AdSavedSettings::IsRemovedAds()) {
    Log("RequestCan'tShow");
    return;
  }
  // The click count is not stored, so in a new run only a cap of 0 or less stops the request here.
  if (numClickBanner >= RemoteSettings.MaxClickBanner) {
    Log("RequestCan'tRequest");
    return;
  }
  engine::AdCallbacks& banner = service->Callbacks(AdFormat::Banner);
  banner.OnAdLoaded.Add(this, [](const std::string&, const AdInfo&) {});
  banner.OnAdLoadFailed.Add(this, [this](const std::string&, const AdErrorInfo&) { Log("FailLoadBanner"); });
  banner.OnAdClicked.Add(this, [this](const std::string&, const AdInfo&) {
    adsLeaveApp = true;
    ++numClickBanner;
    // With a cap of 3 the third click hides the banner, and ShowBanner then refuses for the rest
    // of the run unless a new record raises the cap.
    if (numClickBanner >= RemoteSettings.MaxClickBanner) HideBanner();
  });
  banner.OnAdRevenuePaid.Add(this, [](const std::string&, const AdInfo& info) { OnApplovinAdsRevenuePaid(info); });
  const ApplovinConfigs& ids = AndroidConfigs.Applovin;
  // Created after the handlers are in place, so that the outcome of its first load reaches them.
  service->CreateBanner(ids.BannerID, ids.BannerPosition);
  service->SetBannerBackgroundColor(ids.BannerID, BannerBackground(ids.BannerColor));
}

// Reads the purchase, the remote switch and the cap at each call, so a change in any of them takes
// effect at the next request without further notice.
void AdManager::ShowBanner() {
  if (IsCheating) return;
  if (!AdSavedSettings::IsRemovedAds() && RemoteSettings.IsShowBanner) {
    if (numClickBanner >= RemoteSettings.MaxClickBanner) {
      Log("Can't Request Banner");
    } else {
      Log(Str("ShowBanner: ", AndroidConfigs.Applovin.BannerID));
      if (service) service->ShowBanner(AndroidConfigs.Applovin.BannerID);
    }
    return;
  }
  Log("Can't Show Banner");
}

void AdManager::HideBanner() {
  Log("Hide banner");
  if (adsInited && service)
    service->HideBanner(AndroidConfigs.Applovin.BannerID);
  else
    IsHideBanner = true;
}

void AdManager::RemoveAds() {
  // Stored first: ShowBanner, ShowFull and ShowAppOpen read this flag at each call and refuse from
  // here on. Rewarded videos do not consult it and stay available.
  AdSavedSettings::SetIsRemovedAds(true);
  HideBanner();
}

// --- Interstitial -------------------------------------------------------------------------

bool AdManager::IsInterReady() const {
  return service && service->IsAdReady(AdFormat::Interstitial, AndroidConfigs.Applovin.InterID);
}

// Does not tell whether an ad is loaded; IsInterReady does. The time check comes last because it
// writes a log line, which is skipped when an earlier test fails.
bool AdManager::CanShowFull() { return !IsCheating && adsInited && CheckTimeBetweenShowFull(); }

bool AdManager::CanRequestFull() const {
  return numClickFull < RemoteSettings.MaxClickFull && !AdSavedSettings::IsRemovedAds();
}

// Example: last ad at second 100, interval 20. At 112 it logs 8 and returns false; at 120 it logs
// 0 and returns true. The clamp only keeps the logged figure from going negative.
bool AdManager::CheckTimeBetweenShowFull() {
  const float now = RealNow();
  const float left = std::max(lastTimeShowFull + static_cast<float>(RemoteSettings.TimeBetweenShowFull) - now, 0.0f);
  Log(Str("Show full available in ", left, " "));
  return now - lastTimeShowFull >= static_cast<float>(RemoteSettings.TimeBetweenShowFull);
}

void AdManager::ResetTimeShowFull() { lastTimeShowFull = RealNow(); }

// Subscribes the interstitial handlers and starts the first load. Later loads go through LoadInter
// from the handlers, so that nothing is subscribed a second time.
void AdManager::RequestFull() {
  if (!CanRequestFull() || IsInterReady()) return;
  engine::AdCallbacks& inter = service->Callbacks(AdFormat::Interstitial);
  inter.OnAdDisplayed.Add(this, [this](const std::string& unit, const AdInfo& info) {
    lastTimeShowFull = RealNow();
    OnInterShowed();
    OnShowAdsSucess(AdName::Inter, info.Placement);
    Log(Str("AdDisplayed ", unit, " ", info.NetworkName, " ", info.AdFormat, " ", info.AdUnitIdentifier));
  });
  inter.OnAdHidden.Add(this, [this](const std::string&, const AdInfo&) {
    // Restarted at the close as well as at the display, so that watching time does not count: an
    // ad shown at second 100 and closed at 130 allows the next at 150 with an interval of 20.
    lastTimeShowFull = RealNow();
    LoadInter();
    StartCompleteFull();
    // The stored count stops at 3, after which nothing more is written.
    if (AdSavedSettings::NumInterShowed() < 3) AdSavedSettings::SetNumInterShowed(AdSavedSettings::NumInterShowed() + 1);
  });
  inter.OnAdClicked.Add(this, [this](const std::string&, const AdInfo& info) {
    OnClickAds(AdName::Inter, info.Placement);
    adsLeaveApp = true;
    ++numClickFull;
  });
  inter.OnAdLoaded.Add(this, [this](const std::string& unit, const AdInfo& info) {
    // A success ends the run of failures, so the next failure waits 2 seconds again.
    curRetryFull = 0;
    Log(Str("AdLoaded ", unit, " ", info.NetworkName, " ", info.AdFormat, " ", info.AdUnitIdentifier));
  });
  inter.OnAdLoadFailed.Add(this, [this](const std::string&, const AdErrorInfo&) {
    Log("Interstitial AppLovin load failed");
    // Counted before the delay is worked out, so that the first failure has exponent 1, not 0.
    ++curRetryFull;
    // 2, 4, 8, 16, 32, then 64 s for every further failure, in game time.
    const float delay = std::pow(2.0f, static_cast<float>(std::min(6, curRetryFull)));
    Invoke([this] { WaitLoadFull(); }, delay);
  });
  // Answers the caller as a close would, so that play goes on. lastTimeShowFull keeps the value
  // ShowFull gave it, so a failed display still uses up the interval.
  inter.OnAdDisplayFailed.Add(this, [this](const std::string&, const AdErrorInfo& error, const AdInfo&) {
    engine::Log::Error(Str("[Ad Manager] interstitial failed to display: ", error.Message));
    LoadInter();
    StartCompleteFull();
  });
  inter.OnAdRevenuePaid.Add(this, [](const std::string&, const AdInfo& info) { OnApplovinAdsRevenuePaid(info); });
  LoadInter();
}

void AdManager::LoadInter() {
  if (service) service->LoadAd(AdFormat::Interstitial, AndroidConfigs.Applovin.InterID);
}

void AdManager::WaitLoadFull() { LoadInter(); }

// Every path ends in StartCompleteFull: directly when the ad is refused, otherwise from the hidden
// or display-failed handler.
void AdManager::ShowFull(const std::string& location, std::function<void()> callback) {
  OnFullClosed = std::move(callback);
  if (adsInited && !IsCheating && !AdSavedSettings::IsRemovedAds()) {
    // Raised before the interval is checked, so subscribers hear of requests that are then
    // refused. The flag says only whether an ad was loaded.
    OnCallShowAds(AdName::Inter, location, IsInterReady());
    if (CheckTimeBetweenShowFull() && IsInterReady()) {
      adsLeaveApp = true;
      lastTimeShowFull = RealNow();
      Log(Str("Show inter: ", AndroidConfigs.Applovin.InterID));
      // `service` cannot be null here, because IsInterReady is true only with a service.
      service->ShowAd(AdFormat::Interstitial, AndroidConfigs.Applovin.InterID, location);
      return;
    }
  }
  StartCompleteFull();
}

// Takes the callback that is in OnFullClosed after the wait, so a request made during that frame
// replaces the earlier one. A second routine finds it empty and does nothing.
engine::Routine AdManager::CompleteMethodfull() {
  co_await engine::NextFrame();
  // Cleared before the call, so that the callback may ask for the next ad.
  std::function<void()> callback = std::move(OnFullClosed);
  OnFullClosed = nullptr;
  if (callback) callback();
}

// On an inactive object the callback runs before this returns, so a refused ShowFull then calls
// back from inside the caller's own call.
void AdManager::StartCompleteFull() {
  if (gameObject()->activeInHierarchy()) {
    StartCoroutine(CompleteMethodfull());
    return;
  }
  // No routine runs on an inactive object; the caller must still hear back.
  std::function<void()> callback = std::move(OnFullClosed);
  OnFullClosed = nullptr;
  if (callback) callback();
}

// --- Rewarded -----------------------------------------------------------------------------

bool AdManager::IsRewardedReady() const {
  return service && service->IsAdReady(AdFormat::Rewarded, AndroidConfigs.Applovin.RewardedID);
}

// Counts clicks on rewarded ads in this run, not videos watched.
bool AdManager::CanRequestVideo() const { return numClickReward < RemoteSettings.MaxClickVideo; }

void AdManager::RequestRewardBasedVideo() {
  // The handlers are subscribed even when the first load is skipped: a show request loads
  // later, and its ad must still answer the caller.
  SubscribeRewarded();
  if (numClickReward >= RemoteSettings.MaxClickVideo || IsRewardedReady()) return;
  LoadRewarded();
}

// triggerCompleteMethod means that a caller still waits for its result. ShowRewardedVideo sets it,
// and a reward or a failed display clears it before starting the answer.
void AdManager::SubscribeRewarded() {
  engine::AdCallbacks& rewarded = service->Callbacks(AdFormat::Rewarded);
  rewarded.OnAdLoaded.Add(this, [this](const std::string&, const AdInfo&) { currentRetryRewardedVideo = 0; });
  rewarded.OnAdLoadFailed.Add(this, [this](const std::string&, const AdErrorInfo& error) {
    Log(Str("Rewarded ad failed to load with error code: ", AdErrorCodeName(error.Code)));
    // Reloads at once, up to 3 times in a row, so a failed load is followed by at most three more
    // tries. A successful load resets the count.
    if (currentRetryRewardedVideo < maxRetryCount) {
      ++currentRetryRewardedVideo;
      LoadRewarded();
    }
  });
  rewarded.OnAdDisplayFailed.Add(this, [this](const std::string&, const AdErrorInfo& error, const AdInfo&) {
    Log(Str("Rewarded ad failed to display with error code: ", AdErrorCodeName(error.Code)));
    LoadRewarded();
    // No close follows a failed display: answer the caller (no reward) rather than leave it waiting.
    if (triggerCompleteMethod) {
      triggerCompleteMethod = false;
      StartCompleteRewarded(false);
    }
  });
  rewarded.OnAdDisplayed.Add(this, [this](const std::string&, const AdInfo& info) {
    OnVideoShowed();
    OnShowAdsSucess(AdName::Reward, info.Placement);
    // A rewarded video also pushes back the next interstitial.
    lastTimeShowFull = RealNow();
  });
  rewarded.OnAdClicked.Add(this, [this](const std::string&, const AdInfo& info) {
    OnClickAds(AdName::Reward, info.Placement);
    adsLeaveApp = true;
    ++numClickReward;
  });
  rewarded.OnAdHidden.Add(this, [this](const std::string&, const AdInfo&) {
    lastTimeShowFull = RealNow();
    LoadRewarded();
    // Still set at the close means that no reward has come, so the answer is false.
    if (triggerCompleteMethod) StartCompleteRewarded(false);
  });
  rewarded.OnAdReceivedReward.Add(this, [this](const std::string&, const engine::AdReward&, const AdInfo&) {
    // Cleared first, so that a close that follows the reward does not start a second answer.
    triggerCompleteMethod = false;
    LoadRewarded();
    StartCompleteRewarded(true);
    if (AdSavedSettings::NumRewardShowed() < 3) AdSavedSettings::SetNumRewardShowed(AdSavedSettings::NumRewardShowed() + 1);
  });
  rewarded.OnAdRevenuePaid.Add(this, [](const std::string&, const AdInfo& info) { OnApplovinAdsRevenuePaid(info); });
}

void AdManager::LoadRewarded() {
  if (service) service->LoadAd(AdFormat::Rewarded, AndroidConfigs.Applovin.RewardedID);
}

// With cheating on, or with no ad ready, the callback runs before this returns. Otherwise the
// handlers answer it later.
void AdManager::ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback) {
  OnCompleteMethod = std::move(callback);
  triggerCompleteMethod = true;
  const bool ready = IsRewardedReady();
  OnCallShowAds(AdName::Reward, location, ready);
  // Empties the member and the flag before calling, so that the callback may request another video
  // without its new callback being wiped afterwards.
  auto answerNow = [this](bool val) {
    std::function<void(bool)> pending = std::move(OnCompleteMethod);
    OnCompleteMethod = nullptr;
    triggerCompleteMethod = false;
    if (pending) pending(val);
  };
  if (IsCheating) {
    answerNow(true);
  } else if (ready) {
    adsLeaveApp = true;
    Log(Str("Show vd: ", AndroidConfigs.Applovin.RewardedID));
    service->ShowAd(AdFormat::Rewarded, AndroidConfigs.Applovin.RewardedID, location);
  } else {
    // Loads for a later request; this one is refused without waiting for the result.
    LoadRewarded();
    answerNow(false);
  }
}

// `val` is taken by value, so the routine keeps its own copy across the wait.
engine::Routine AdManager::CompleteMethodRewardedVideo(bool val) {
  lastTimeShowFull = RealNow();
  co_await engine::NextFrame();
  // The first routine to get here answers; a reward and a close both start one.
  std::function<void(bool)> callback = std::move(OnCompleteMethod);
  OnCompleteMethod = nullptr;
  if (callback) callback(val);
}

void AdManager::StartCompleteRewarded(bool val) {
  if (gameObject()->activeInHierarchy()) {
    StartCoroutine(CompleteMethodRewardedVideo(val));
    return;
  }
  // The routine restarts the interval itself; this does the same where no routine runs.
  lastTimeShowFull = RealNow();
  std::function<void(bool)> callback = std::move(OnCompleteMethod);
  OnCompleteMethod = nullptr;
  if (callback) callback(val);
}

// --- App-open -----------------------------------------------------------------------------

void AdManager::RequestApplovinAppOpen() {
  // Loads whatever the rules say. ShowAppOpen applies them when an ad is due, so a remote record
  // that arrives in between still counts.
  engine::AdCallbacks& aoa = service->Callbacks(AdFormat::AppOpen);
  const std::string& unit = AndroidConfigs.Applovin.AppOpenAdsID;
  aoa.OnAdDisplayed.Add(this, [](const std::string&, const AdInfo& info) { OnShowAdsSucess(AdName::AOA, info.Placement); });
  aoa.OnAdDisplayFailed.Add(this, [this](const std::string&, const AdErrorInfo&, const AdInfo&) {
    Log("ShowAOAFailed");
    service->LoadAd(AdFormat::AppOpen, AndroidConfigs.Applovin.AppOpenAdsID);
  });
  aoa.OnAdClicked.Add(this, [](const std::string&, const AdInfo& info) { OnClickAds(AdName::AOA, info.Placement); });
  aoa.OnAdHidden.Add(this, [this](const std::string&, const AdInfo&) {
    service->LoadAd(AdFormat::AppOpen, AndroidConfigs.Applovin.AppOpenAdsID);
    // Set at the close, not at the display, so that whoever waits on IsAOAShowed goes on once the
    // ad has left the screen.
    aoaShowed = true;
    Log("AOA Hidden");
  });
  // Runs for reloads too; the latch in CheckShowFirstAOA lets only the first load through.
  aoa.OnAdLoaded.Add(this, [this](const std::string&, const AdInfo&) { CheckShowFirstAOA(); });
  aoa.OnAdLoadFailed.Add(this, [this](const std::string&, const AdErrorInfo& error) {
    Log(Str("LoadAOAFailed: ", AdErrorCodeName(error.Code), " ", error.AdLoadFailureInfo, " - ", error.Message));
    service->LoadAd(AdFormat::AppOpen, AndroidConfigs.Applovin.AppOpenAdsID);
  });
  aoa.OnAdRevenuePaid.Add(this, [](const std::string&, const AdInfo& info) { OnApplovinAdsRevenuePaid(info); });
  service->LoadAd(AdFormat::AppOpen, unit);
}

// Example: the wait began at second 2 with a maximum of 10. While the latch is open, an ad loaded
// at 9 may show, and one loaded at 13 is skipped.
void AdManager::CheckShowFirstAOA() {
  const float now = engine::Time::time();
  Log(Str("Check show AOA: Total time Load: ", now - timeFirstLoadAOA, ". Max time load: ",
          RemoteSettings.MaxTimeLoadAOAInStart));
  if (firstShowAOACalled) return;
  // Set before the choice below, so that a skipped ad uses up the start-up turn as well.
  firstShowAOACalled = true;
  if (now > timeFirstLoadAOA + RemoteSettings.MaxTimeLoadAOAInStart) {
    Log("Skip AOA");
  } else if (!RemoteSettings.SkipAOAInFirstTimeLogin || AdSavedSettings::IsSkippedAOA()) {
    ShowAppOpen("first_open");
  } else {
    // The very first start on a device shows none; the next one will.
    AdSavedSettings::SetIsSkippedAOA(true);
  }
}

void AdManager::ShowAppOpen(const std::string& location) {
  Log(Str("Show AOA: ", location));
  if (IsCheating || AdSavedSettings::IsRemovedAds() || !RemoteSettings.IsShowAOA) {
    Log("Cant show aoa (Cheating/RemoveAds/RemoteSettings).");
    // No ad will open and close to settle the start-up wait, so the refusal does it.
    aoaShowed = true;
    return;
  }
  const std::string& unit = AndroidConfigs.Applovin.AppOpenAdsID;
  const bool ready = service && service->IsAdReady(AdFormat::AppOpen, unit);
  OnCallShowAds(AdName::AOA, location, ready);
  if (ready) {
    service->ShowAd(AdFormat::AppOpen, unit, location);
    adsLeaveApp = true;
  }
}

// Called for both leaving and returning; only a return can show an ad. Example: last refocus ad at
// 12:00:00, interval 5. A return at 12:00:03 does nothing, one at 12:00:08 goes on to the
// adsLeaveApp test.
void AdManager::OnApplicationPause(bool pause) {
  if (!RemoteSettings.IsRefocusShowAds) return;
  const engine::DateTime now = Now();
  const engine::DateTime last = AdSavedSettings::LastTimeRefocusShow(now);
  const double elapsed = static_cast<double>(now.Ticks() - last.Ticks()) / engine::DateTime::TicksPerSecond;
  // Leaving ends here, before adsLeaveApp is read, so a flag set by showing an ad survives until
  // the return.
  if (elapsed < RemoteSettings.TimeBetweenRefocusShow || pause) return;
  if (adsLeaveApp) {
    // Coming back from an ad, not from elsewhere.
    adsLeaveApp = false;
    return;
  }
  ShowAppOpen("app_unpause");
  // Stored even if ShowAppOpen refused or had no ad ready, so the interval runs between attempts,
  // not between ads shown.
  AdSavedSettings::SetLastTimeRefocusShow(now);
}

}  // namespace API::Ads
