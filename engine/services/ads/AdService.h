// AdService: the ad mediation service as the game sees it. One banner and full-screen
// formats (interstitial, rewarded, app-open), each addressed by an ad unit identifier.
// Every callback is raised on the main thread, from a frame, never from inside the call
// that caused it, so that handlers may start routines and read the clocks.
// Depends on: engine/core (Event), engine/math (Color).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/math/Color.h"

namespace engine {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2, AppOpen = 3 };
// "BANNER", "INTER", "REWARDED", "APPOPEN": the format as impression records carry it.
std::string_view AdFormatLabel(AdFormat format);

enum class BannerPosition { TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, BottomLeft = 4, BottomCenter = 5, BottomRight = 6 };

enum class AdErrorCode {
  Unspecified = -1,
  NoFill = 204,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  InvalidAdUnit = -5603,
  NotInitialized = -5606,
  InvalidConfiguration = -5001,
};
// The code's name as logs write it ("NoFill", "NetworkError", ...).
std::string_view AdErrorCodeName(AdErrorCode code);

// What an impression (or a loaded ad) is: the subscribers of revenue events read these.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;  // AdFormatLabel
  std::string NetworkName;
  std::string NetworkPlacement;
  std::string Placement;  // the placement given to Show; empty for loads and banners
  std::string CreativeIdentifier;
  double Revenue = 0;  // US dollars; -1 when unknown
  std::string RevenuePrecision;
};

struct AdErrorInfo {
  AdErrorCode Code = AdErrorCode::Unspecified;
  std::string Message;
  std::string AdLoadFailureInfo;
};

struct AdReward {
  std::string Label;
  int Amount = 0;
};

// One format's callbacks. Events of the service's lifetime: subscribe with an owner so that
// a destroyed manager is never called.
struct AdCallbacks {
  Event<const std::string& /*unit*/, const AdInfo&> OnAdLoaded;
  Event<const std::string& /*unit*/, const AdErrorInfo&> OnAdLoadFailed;
  Event<const std::string& /*unit*/, const AdInfo&> OnAdDisplayed;
  Event<const std::string& /*unit*/, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailed;
  Event<const std::string& /*unit*/, const AdInfo&> OnAdClicked;
  Event<const std::string& /*unit*/, const AdInfo&> OnAdHidden;
  Event<const std::string& /*unit*/, const AdReward&, const AdInfo&> OnAdReceivedReward;  // rewarded only
  Event<const std::string& /*unit*/, const AdInfo&> OnAdRevenuePaid;
};

class AdService {
 public:
  virtual ~AdService() = default;

  // The running engine's service: an engine system that is an AdService (added by the app
  // or a test), else a LocalAdNetwork added to the engine on first use. Null without an engine.
  static AdService* Get();

  // --- Set-up. Initialize answers through OnSdkInitialized, once, in a later frame.
  virtual void SetSdkKey(std::string_view key) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  // The country the service places the player in (two letters, upper case).
  virtual std::string CountryCode() const = 0;
  Event<> OnSdkInitialized;

  // --- Banner: created once per unit; loads itself when created.
  virtual void CreateBanner(std::string_view unit, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(std::string_view unit, const Color& colour) = 0;
  virtual void ShowBanner(std::string_view unit) = 0;
  virtual void HideBanner(std::string_view unit) = 0;

  // --- Full-screen formats (Interstitial, Rewarded, AppOpen). One ad of a unit is held at
  // a time; loading a unit that is loading or ready does nothing. Show with no ready ad, or
  // while another full-screen ad is showing, answers with OnAdDisplayFailed.
  virtual void LoadAd(AdFormat format, std::string_view unit) = 0;
  virtual bool IsAdReady(AdFormat format, std::string_view unit) const = 0;
  virtual void ShowAd(AdFormat format, std::string_view unit, std::string_view placement,
                      std::string_view customData = {}) = 0;

  AdCallbacks& Callbacks(AdFormat format) { return callbacks[static_cast<int>(format)]; }

 private:
  AdCallbacks callbacks[4];
};

}  // namespace engine
