// LocalAdNetwork: the ad service of this platform. It serves house ads of its own: a banner
// strip and full-screen ads that the player closes with a button after a short countdown;
// a rewarded ad pays only when watched to the end. Fill, failure and timing come from a
// settings record (assets/resources/Ads/LocalAdNetwork.json) with a seed, so that a run
// repeats exactly. It only keeps state: drawing is left to a view that reads Showing() and
// VisibleBanner() every frame, so headless runs need nothing more.
// Depends on: engine/core (EngineSystem, DataAsset, Time, Log).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Engine.h"
#include "engine/services/ads/AdService.h"

namespace engine {

// The network's tuning, a plain record so that tests can build one in code.
struct LocalAdNetworkSettings {
  void Reflect(FieldVisitor& v) {
    v("seed", seed);
    v("sdkKey", sdkKey);
    v("countryCode", countryCode);
    v("networkName", networkName);
    v("initDelay", initDelay);
    v("loadDelay", loadDelay);
    v("failureRate", failureRate);
    v("fillRate", fillRate);
    v("displayFailureRate", displayFailureRate);
    v("closeDelay", closeDelay);
    v("rewardedDuration", rewardedDuration);
    v("bannerRefresh", bannerRefresh);
    v("bannerRevenue", bannerRevenue);
    v("interstitialRevenue", interstitialRevenue);
    v("rewardedRevenue", rewardedRevenue);
    v("appOpenRevenue", appOpenRevenue);
    v("pauseAppWhileShowing", pauseAppWhileShowing);
    v("creatives", creatives);
  }

  struct Creative {
    std::string Title;
    std::string Body;
    Color Background = Color(0.1f, 0.4f, 0.8f, 1);
    void Reflect(FieldVisitor& v) {
      v("title", Title);
      v("body", Body);
      v("background", Background);
    }
  };

  int seed = 1;
  // When set, an Initialize with another key still completes but every load fails with
  // InvalidConfiguration, as a mistyped account key would.
  std::string sdkKey;
  std::string countryCode = "US";
  std::string networkName = "HouseAds";
  float initDelay = 0.5f;            // seconds of real time
  float loadDelay = 1.0f;            // from a load request to its answer
  float failureRate = 0.05f;         // loads that fail with a network error (drawn first)
  float fillRate = 0.9f;             // of the other loads, those that get an ad (else NoFill)
  float displayFailureRate = 0.0f;   // shows of a ready ad that fail
  float closeDelay = 5.0f;           // countdown before a full-screen ad can be closed
  float rewardedDuration = 15.0f;    // a rewarded ad pays once shown this long
  float bannerRefresh = 30.0f;       // a shown banner loads a new creative this often; <= 0 never
  double bannerRevenue = 0.0005;     // US dollars per impression
  double interstitialRevenue = 0.01;
  double rewardedRevenue = 0.02;
  double appOpenRevenue = 0.008;
  // A full-screen ad covers the app as another screen does on a phone: the app is told it
  // pauses when the ad shows and resumes when it closes.
  bool pauseAppWhileShowing = true;
  std::vector<Creative> creatives;
};

// The settings as a data asset: the same fields at the top of the file's "fields".
class LocalAdNetworkSettingsAsset : public DataAsset {
 public:
  ENGINE_DATA_ASSET(LocalAdNetworkSettingsAsset)
  void Reflect(FieldVisitor& v) override { Settings.Reflect(v); }
  LocalAdNetworkSettings Settings;
};

class LocalAdNetwork final : public EngineSystem, public AdService {
 public:
  // Reads "Ads/LocalAdNetwork", or logs and uses the built-in values when it cannot.
  LocalAdNetwork();
  explicit LocalAdNetwork(const LocalAdNetworkSettings& settings);

  // The running engine's local network, added when missing. Null without an engine.
  static LocalAdNetwork* Ensure();

  const LocalAdNetworkSettings& Settings() const { return cfg; }

  // --- AdService.
  void SetSdkKey(std::string_view key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized; }
  std::string CountryCode() const override { return cfg.countryCode; }
  void CreateBanner(std::string_view unit, BannerPosition position) override;
  void SetBannerBackgroundColor(std::string_view unit, const Color& colour) override;
  void ShowBanner(std::string_view unit) override;
  void HideBanner(std::string_view unit) override;
  void LoadAd(AdFormat format, std::string_view unit) override;
  bool IsAdReady(AdFormat format, std::string_view unit) const override;
  void ShowAd(AdFormat format, std::string_view unit, std::string_view placement, std::string_view customData = {}) override;

  // --- What a view draws. Valid until the next call into the network or the next frame.
  struct ShowingAd {
    AdFormat format;
    std::string unit;
    AdInfo info;
    const LocalAdNetworkSettings::Creative* creative;  // null when the settings have none
    double elapsed;      // seconds of real time on screen
    bool rewardGranted;  // rewarded: watched to the end
    double shownAt;      // real time it appeared; < 0 until its first frame
  };
  const ShowingAd* Showing() const { return showing ? &*showing : nullptr; }
  // Seconds until the close button appears (0 once it is there).
  float CloseCountdown() const;
  bool CanClose() const { return showing && CloseCountdown() <= 0; }
  // Seconds of a rewarded ad still to watch (0 for other formats or once paid).
  float RewardRemaining() const;

  struct BannerView {
    std::string unit;
    BannerPosition position;
    Color background;
    const LocalAdNetworkSettings::Creative* creative;
  };
  // The banner on screen: shown, holding a loaded creative and not under a full-screen ad.
  // Null otherwise.
  std::optional<BannerView> VisibleBanner() const;

  // --- The player's actions (the view's buttons call these; tests too). Each answers
  // whether it applied; the callbacks they cause arrive in the next frame.
  // Closes the showing ad once its countdown is over (a rewarded ad closed early pays nothing).
  bool Close();
  // Opens the showing ad's (pretend) offer.
  bool Click();
  // Refused while the banner is not on screen (VisibleBanner).
  bool ClickBanner(std::string_view unit);

  // --- Test hooks.
  enum class LoadOutcome { Random, Fill, NoFill, NetworkError };
  // Every load from now on ends so (Random: by the settings' rates).
  void ForceLoadOutcome(LoadOutcome outcome) { forcedLoad = outcome; }
  // Every show from now on fails to display (true) or follows the settings (false).
  void ForceDisplayFailure(bool fail) { forcedDisplayFailure = fail; }
  // Watches the showing ad to the end (a rewarded one pays) and closes it.
  bool Watch();
  // Closes the showing ad at once, countdown or not, without a reward.
  bool Skip();

  // --- EngineSystem.
  void BeginFrame() override;

 private:
  struct Slot {
    AdFormat format;
    std::string unit;
    enum class State { Idle, Loading, Ready } state = State::Idle;
    double due = 0;
    int creative = -1;
  };
  struct Banner {
    std::string unit;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background = Color(0, 0, 0, 1);
    bool visible = false;
    bool loading = false;
    double due = 0;
    int creative = -1;
    double loadedAt = 0;
    bool impressionPaid = false;
  };

  static double Now();
  Slot& SlotFor(AdFormat format, std::string_view unit);
  const Slot* FindSlot(AdFormat format, std::string_view unit) const;
  Banner* FindBanner(std::string_view unit);
  // Draws how a load ends; Fill sets `creative`.
  LoadOutcome DrawLoad(int& creative);
  const LocalAdNetworkSettings::Creative* CreativeAt(int index) const;
  AdInfo InfoFor(AdFormat format, std::string_view unit, std::string_view placement, int creative) const;
  double RevenueOf(AdFormat format) const;
  void Queue(std::function<void()> callback) { queued.push_back(std::move(callback)); }
  void FinishShowing(bool paid);
  void SendPause(bool paused);
  void TickLoads(double now);
  void TickBanners(double now);

  LocalAdNetworkSettings cfg;
  std::mt19937 rng;
  std::string key;
  bool initializing = false;
  bool initialized = false;
  bool keyRejected = false;
  double initDue = 0;
  std::vector<Slot> slots;
  std::vector<Banner> banners;
  std::optional<ShowingAd> showing;
  std::vector<std::function<void()>> queued;
  LoadOutcome forcedLoad = LoadOutcome::Random;
  bool forcedDisplayFailure = false;
};

}  // namespace engine
