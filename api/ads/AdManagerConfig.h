// The ad manager's scene values: which remote key holds the ad rules, and the ad service's
// key and ad units.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/services/ads/AdService.h"

namespace API::Ads {

enum class BannerColor { Black = 0, NoColor = 1 };

// The banner's background for `colour`: opaque black, or transparent white.
inline engine::Color BannerBackground(BannerColor colour) {
  return colour == BannerColor::Black ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 0);
}

struct ApplovinConfigs {
  // The app's key for the ad service. It lives in the scene, not in code; empty switches
  // every ad off (the service is never initialised).
  std::string SdkKey;
  std::string AppOpenAdsID = "house-app-open";
  std::string InterID = "house-interstitial";
  std::string BannerID = "house-banner";
  std::string RewardedID = "house-rewarded";
  engine::BannerPosition BannerPosition = engine::BannerPosition::BottomCenter;
  API::Ads::BannerColor BannerColor = API::Ads::BannerColor::NoColor;

  void Reflect(engine::FieldVisitor& v) {
    v("SdkKey", SdkKey);
    v("AppOpenAdsID", AppOpenAdsID);
    v("InterID", InterID);
    v("BannerID", BannerID);
    v("RewardedID", RewardedID);
    v("BannerPosition", BannerPosition);
    v("BannerColor", BannerColor);
  }
};

struct AdManagerConfig {
  std::string RemoteConfigKey = "test_android";
  ApplovinConfigs Applovin;

  void Reflect(engine::FieldVisitor& v) {
    v("RemoteConfigKey", RemoteConfigKey);
    v("Applovin", Applovin);
  }
};

}  // namespace API::Ads
