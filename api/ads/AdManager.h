// AdManager: the one place the game talks to the ad service. It keeps one banner,
// interstitial, rewarded and app-open ad loaded, and its rules decide whether a requested ad
// really shows: the interval between full-screen ads, click caps per run, the remove-ads
// purchase, the start-up app-open ad bounded by a wait, and an app-open ad on return to the
// app. The rules' numbers (RemoteSettings) come from the scene, then the stored settings,
// then the remote record. What the service reports goes out through the static events.
// Depends on: engine/services/ads (AdService), orvextension (Singleton, OrvLogger, stored
// settings access).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "api/ads/AdManagerConfig.h"
#include "api/ads/AdName.h"
#include "api/ads/AdsRemoteSetting.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/services/ads/AdService.h"
#include "orvextension/Singleton.h"

namespace API::Ads {

class AdManager : public OrvExtension::Singleton<AdManager> {
 public:
  ENGINE_COMPONENT(AdManager)
  void Reflect(engine::FieldVisitor& v) override {
    v("IsCheating", IsCheating);
    v("showLog", showLog);
    v("AndroidConfigs", AndroidConfigs);
    v("RemoteSettings", RemoteSettings);
  }

  // Developer switch: no banner, interstitial or app-open ad, and every rewarded request
  // succeeds at once without an ad.
  bool IsCheating = false;
  bool showLog = true;
  AdManagerConfig AndroidConfigs;
  AdsRemoteSetting RemoteSettings;
  // A hide was asked for before the service was initialised.
  bool IsHideBanner = false;

  // --- Static events (analytics and attribution subscribe). Ad types are AdName values.
  static inline engine::Event<> OnInterShowed;
  static inline engine::Event<> OnVideoShowed;
  static inline engine::Event<> OnInitilized;
  // (ad type, the caller's location, whether an ad is ready)
  static inline engine::Event<const std::string&, const std::string&, bool> OnCallShowAds;
  // (ad type, the placement the service reports)
  static inline engine::Event<const std::string&, const std::string&> OnShowAdsSucess;
  static inline engine::Event<const std::string&, const std::string&> OnClickAds;
  static inline engine::Event<const engine::AdInfo&> OnApplovinAdsRevenuePaid;

  // --- For the rest of the game (main thread).
  void ShowBanner();
  void HideBanner();
  // Shows an interstitial when the rules allow; `callback` runs once the ad is closed, or one
  // frame later when none is shown. A later request replaces a pending callback.
  void ShowFull(const std::string& location, std::function<void()> callback);
  // `callback` gets true only when the ad was watched to the end; it is answered once.
  void ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback);
  // After the remove-ads purchase: stored for good, and the banner goes at once.
  void RemoveAds();

  bool IsInterReady() const;
  bool IsRewardedReady() const;
  bool CanShowFull();
  bool CanRequestFull() const;
  bool CanRequestVideo() const;
  // Logs the seconds left; true once TimeBetweenShowFull real seconds have passed.
  bool CheckTimeBetweenShowFull();
  void ResetTimeShowFull();

  bool SettingComplete() const { return settingComplete; }
  bool IsAdsInited() const { return adsInited; }
  bool IsAdsLeaveApp() const { return adsLeaveApp; }
  bool IsAOAShowed() const { return aoaShowed; }
  const AdManagerConfig& Configs() const { return AndroidConfigs; }

  // The remote settings fetch completed: applies the text under Configs().RemoteConfigKey.
  // Empty text keeps the stored (or current) settings; text that is not the JSON of
  // AdsRemoteSetting is logged and changes nothing.
  void OnFirebaseInitComplete(std::string_view remoteText);
  // The same, reading the text from the remote values service (IRemoteValues).
  void OnFirebaseInitComplete();

  void OnApplicationPause(bool pause) override;

 protected:
  void SetUp() override;

 private:
  void Log(std::string_view content) const;
  void LogID() const;
  void InitAds();
  void WaitAOA();
  void OnAdsInitialized();

  void RequestApplovinBanner();
  void RequestFull();
  void LoadInter();
  void WaitLoadFull();
  void RequestRewardBasedVideo();
  void SubscribeRewarded();
  void LoadRewarded();
  void RequestApplovinAppOpen();
  void ShowAppOpen(const std::string& location);
  void CheckShowFirstAOA();
  engine::Routine CompleteMethodfull();
  engine::Routine CompleteMethodRewardedVideo(bool val);
  // Starts a completion routine; answers at once when no routine can run here.
  void StartCompleteFull();
  void StartCompleteRewarded(bool val);

  engine::DateTime Now() const;
  static float RealNow();

  engine::AdService* service = nullptr;
  bool settingComplete = false;
  bool adsInited = false;
  bool adsLeaveApp = false;
  float timeFirstLoadAOA = 0;
  int numClickBanner = 0;
  int curRetryFull = 0;
  float lastTimeShowFull = 0;
  int numClickFull = 0;
  std::function<void()> OnFullClosed;
  bool aoaShowed = false;
  bool firstShowAOACalled = false;
  int numClickReward = 0;
  bool triggerCompleteMethod = false;
  int currentRetryRewardedVideo = 0;
  int maxRetryCount = 3;
  std::function<void(bool)> OnCompleteMethod;
};

}  // namespace API::Ads
